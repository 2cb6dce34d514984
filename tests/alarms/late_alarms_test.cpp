// SPDX-License-Identifier: GPL-3.0-or-later
// Alarms going off late in the running program, in simulation mode: after
// the computer slept over their minute, and after the clocks went on to
// summer time over it; not after someone set the clock, and not with the
// profile's "LateAlarms" at 0. Each alarm once, in the order of its minute,
// before the alarms of the current minute.
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "support/clock_jumps.h"
#include "support/milliseconds.h"
#include "support/program_fixture.h"
#include "support/time_zone.h"

#include <algorithm>
#include <cstring>

namespace tickora::test {
namespace {

using namespace platform;

void setTime(AlarmEntry& alarm, int hourOfDay, int minuteOfHour) {
    alarm.enabled = 1;
    alarm.hour = static_cast<std::uint8_t>(hourOfDay);
    alarm.minute = static_cast<std::uint8_t>(minuteOfHour);
    std::strcpy(alarm.note, "wake up");
}

// Every day at that time.
void daily(AlarmEntry& alarm, int hourOfDay, int minuteOfHour) {
    setTime(alarm, hourOfDay, minuteOfHour);
    alarm.dateMode = repeatingMode;
    alarm.everyWeek = 1;
    std::fill(std::begin(alarm.weekdays), std::end(alarm.weekdays), std::uint16_t{1});
}

void oneDate(AlarmEntry& alarm, int hourOfDay, int minuteOfHour, int year, int month, int day) {
    setTime(alarm, hourOfDay, minuteOfHour);
    alarm.dateMode = oneDateMode;
    alarm.year = static_cast<std::uint16_t>(year);
    alarm.month = static_cast<std::uint8_t>(month);
    alarm.day = static_cast<std::uint8_t>(day);
}

class LateAlarmsTest : public ProgramTest {
protected:
    // Starts the program at `time` with the alarms as `change` sets them;
    // each alarm message is recorded as "its title at H:MM" (the local time
    // it opened) and closed at once.
    Simulation& startWith(const char* time, const std::function<void(AlarmTable&)>& change) {
        writeConfiguration([](Settings&) {}, change);
        reactToDialogs([this](WindowHandle dialog, const std::string& name) {
            if (name != alarmMessageTemplate) {
                return;
            }
            const LocalTime now = localTime();
            opened_.push_back(getWindowText(dialog) + " at " + std::to_string(now.hour) + ":" +
                              (now.minute < 10 ? "0" : "") + std::to_string(now.minute));
            pressDialogKey(dialog, VK_RETURN);
        });
        return start({.start = *parseLocalTime(time)});
    }

    void runUntil(const char* until) { runUntilLocal(simulation(), until); }

    std::vector<std::string> opened_;
};

struct LateCase {
    const char* name;
    const char* zone;
    const char* start;
    std::function<void(AlarmTable&)> alarms;
    const char* jumpFrom;  // the program runs to this local time, then
    Jump jump;
    const char* to;  // the local time the jump ends at
    std::vector<std::string> expected;  // the alarm messages, in order, after a further two minutes
    const char* lateAlarmsKey = nullptr;  // the profile value; nothing: the key is missing
};

void PrintTo(const LateCase& row, std::ostream* out) { *out << row.name; }

class LateAlarmsScenarioTest : public LateAlarmsTest, public testing::WithParamInterface<LateCase> {};

TEST_P(LateAlarmsScenarioTest, GoOffOnceInTheOrderOfTheirMinutes) {
    const LateCase& row = GetParam();
    const TimeZoneGuard zone(row.zone);
    if (row.lateAlarmsKey != nullptr) {
        setProfileValue("LateAlarms", row.lateAlarmsKey);
    }
    Simulation& sim = startWith(row.start, row.alarms);
    runUntil(row.jumpFrom);
    jumpTo(sim, row.jump, row.to);
    sim.runFor(2 * minute);
    EXPECT_EQ(opened_, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, LateAlarmsScenarioTest,
    testing::Values(
        LateCase{"SuspendOverOneAlarm", "UTC", "1994-07-07 06:49:00", [](AlarmTable& table) { daily(table[2], 7, 5); },
                 "1994-07-07 06:50:00", Jump::suspend, "1994-07-07 07:40:00", {"Alarm 3 - 7:05  7-7-94 at 7:40"}},
        // In the order of their minutes, not of their numbers, and before
        // the alarm of the minute it wakes in.
        LateCase{"SuspendOverTwoAlarms", "UTC", "1994-07-07 06:49:00",
                 [](AlarmTable& table) {
                     daily(table[0], 7, 40);
                     daily(table[5], 7, 20);
                     oneDate(table[7], 7, 5, 1994, 7, 7);
                 },
                 "1994-07-07 06:50:00", Jump::suspend, "1994-07-07 07:40:00",
                 {"Alarm 8 - 7:05  (One Date) at 7:40", "Alarm 6 - 7:20  7-7-94 at 7:40",
                  "Alarm 1 - 7:40  7-7-94 at 7:40"}},
        // Thursday to Sunday: the alarm of each morning goes off once.
        LateCase{"RepeatingOverThreeDays", "UTC", "1994-07-07 06:49:00", [](AlarmTable& table) { daily(table[0], 7, 5); },
                 "1994-07-07 06:50:00", Jump::suspend, "1994-07-10 07:40:00", {"Alarm 1 - 7:05  7-10-94 at 7:40"}},
        // Only the 24 hours up to the wake-up are looked at: Thursday's
        // one-date alarm lies 24 h 55 min back.
        LateCase{"OnlyTheLastDay", "UTC", "1994-07-07 06:49:00",
                 [](AlarmTable& table) {
                     oneDate(table[0], 7, 5, 1994, 7, 7);
                     daily(table[1], 7, 5);
                 },
                 "1994-07-07 06:50:00", Jump::suspend, "1994-07-08 08:00:00", {"Alarm 2 - 7:05  7-8-94 at 8:00"}},
        // The title names the day the alarm was due.
        LateCase{"OverMidnight", "UTC", "1994-07-07 23:49:00", [](AlarmTable& table) { daily(table[0], 23, 55); },
                 "1994-07-07 23:50:00", Jump::suspend, "1994-07-08 00:30:00", {"Alarm 1 - 23:55  7-7-94 at 0:30"}},
        LateCase{"SuspendEndsInTheAlarmsMinute", "UTC", "1994-07-07 06:49:00",
                 [](AlarmTable& table) { daily(table[0], 7, 5); }, "1994-07-07 06:50:00", Jump::suspend,
                 "1994-07-07 07:05:30", {"Alarm 1 - 7:05  7-7-94 at 7:05"}},
        // Asleep from 6:05 to 7:05: the minute of the hour is 5 at both ends.
        LateCase{"SuspendOfExactlyAnHourEndsInTheAlarmsMinute", "UTC", "1994-07-07 06:04:00",
                 [](AlarmTable& table) { daily(table[0], 7, 5); }, "1994-07-07 06:05:10", Jump::suspend,
                 "1994-07-07 07:05:10", {"Alarm 1 - 7:05  7-7-94 at 7:05"}},
        LateCase{"SuspendStartsInTheAlarmsMinute", "UTC", "1994-07-07 07:04:00",
                 [](AlarmTable& table) { daily(table[0], 7, 5); }, "1994-07-07 07:05:30", Jump::suspend,
                 "1994-07-07 07:40:00", {"Alarm 1 - 7:05  7-7-94 at 7:05"}},
        LateCase{"ClockSetOverTheAlarm", "UTC", "1994-07-07 06:49:00",
                 [](AlarmTable& table) {
                     daily(table[0], 7, 5);
                     daily(table[1], 7, 40);
                 },
                 "1994-07-07 06:50:00", Jump::setClock, "1994-07-07 07:40:00", {"Alarm 2 - 7:40  7-7-94 at 7:40"}},
        LateCase{"SwitchedOff", "UTC", "1994-07-07 06:49:00",
                 [](AlarmTable& table) {
                     daily(table[0], 7, 5);
                     daily(table[1], 7, 40);
                 },
                 "1994-07-07 06:50:00", Jump::suspend, "1994-07-07 07:40:00", {"Alarm 2 - 7:40  7-7-94 at 7:40"},
                 "0"},
        LateCase{"SwitchedOnExplicitly", "UTC", "1994-07-07 06:49:00", [](AlarmTable& table) { daily(table[0], 7, 5); },
                 "1994-07-07 06:50:00", Jump::suspend, "1994-07-07 07:40:00", {"Alarm 1 - 7:05  7-7-94 at 7:40"}, "1"},
        // Summer time begins: 2:00 becomes 3:00, and the 2:30 alarm goes off at 3:00.
        LateCase{"DaylightSavingBegins", "Europe/Berlin", "2026-03-29 01:58:00",
                 [](AlarmTable& table) {
                     daily(table[0], 2, 30);
                     oneDate(table[1], 2, 45, 2026, 3, 29);
                 },
                 "2026-03-29 01:59:00", Jump::runOn, "2026-03-29 03:00:10",
                 {"Alarm 1 - 2:30  3-29-26 at 3:00", "Alarm 2 - 2:45 (One Date) at 3:00"}},
        // Summer time ends: the hour from 2:00 to 3:00 comes twice, the
        // alarm goes off in the first.
        LateCase{"DaylightSavingEnds", "Europe/Berlin", "2026-10-25 01:58:00",
                 [](AlarmTable& table) { daily(table[0], 2, 30); }, "2026-10-25 01:59:00", Jump::runOn,
                 "2026-10-25 03:10:00", {"Alarm 1 - 2:30  10-25-26 at 2:30"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A One Date alarm that goes off late is used up as at its time: switched
// off, its date cleared, and so saved.
TEST_F(LateAlarmsTest, OneDateAlarmIsUsedUpAndSaved) {
    const TimeZoneGuard zone("UTC");
    Simulation& sim = startWith("1994-07-07 06:49:00",
                                [](AlarmTable& table) { oneDate(table[3], 7, 5, 1994, 7, 7); });
    runUntil("1994-07-07 06:50:00");
    sim.suspendFor(50 * minute);
    sim.runFor(second);
    ASSERT_EQ(opened_, std::vector<std::string>{"Alarm 4 - 7:05  (One Date) at 7:40"});
    EXPECT_EQ(alarms()[3].enabled, 0);
    EXPECT_EQ(alarms()[3].year + alarms()[3].month + alarms()[3].day, 0);
    sim.endSession();
    ASSERT_TRUE(sim.finished());
    const std::vector<char> saved = readFile("TICKORA.CFG");
    ASSERT_EQ(saved.size(), sizeof(Settings) + sizeof(AlarmTable));
    AlarmEntry alarm{};
    std::memcpy(&alarm, saved.data() + sizeof(Settings) + 3 * sizeof(AlarmEntry), sizeof alarm);
    EXPECT_EQ(alarm.enabled, 0);
    EXPECT_EQ(alarm.year + alarm.month + alarm.day, 0);
}

// The switch is on by default and written with the other keys of the
// section at the start; a value the user wrote is kept.
TEST_F(LateAlarmsTest, TheSwitchIsWrittenAtTheStart) {
    start();
    EXPECT_EQ(profileValue("LateAlarms"), "1");
    simulation().endSession();
    setProfileValue("LateAlarms", "0");
    start();
    EXPECT_EQ(profileValue("LateAlarms"), "0");
}

}  // namespace
}  // namespace tickora::test
