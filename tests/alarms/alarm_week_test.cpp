// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated week of 25 alarms with every kind of rule, checked against an
// oracle worked out here from the calendar (std::chrono), not from the
// program's own date arithmetic: every firing it expects happens, at its
// minute, and nothing else fires.
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "support/program_fixture.h"

#include <chrono>
#include <cstring>
#include <set>
#include <tuple>

namespace tickora::test {
namespace {

using namespace platform;
using namespace std::chrono;

struct Firing {
    int alarm;  // 1..25
    int year, month, day, hour, minute;
    auto operator<=>(const Firing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Firing& firing) {
    return out << "alarm " << firing.alarm << " at " << firing.year << "-" << firing.month << "-" << firing.day << " "
               << firing.hour << ":" << firing.minute;
}

void PrintTo(const Firing& firing, std::ostream* out) { *out << firing; }

// The oracle: does the alarm's rule hold on this day at this minute?
bool oracleDue(const AlarmEntry& alarm, const year_month_day& date, int hour, int minute) {
    if (alarm.hour != hour || alarm.minute != minute) {
        return false;
    }
    const weekday today{sys_days{date}};
    if (alarm.dateMode == oneDateMode && alarm.year == static_cast<int>(date.year()) &&
        alarm.month == static_cast<unsigned>(date.month()) && alarm.day == static_cast<unsigned>(date.day())) {
        return true;
    }
    if (alarm.weekdays[today.c_encoding()] == 0) {
        return false;
    }
    if (alarm.everyWeek != 0) {
        return true;
    }
    const unsigned week = (static_cast<unsigned>(date.day()) - 1) / 7;
    if (alarm.weekOfMonth[week] != 0) {
        return true;
    }
    // The periods count from the first day on or after the start date that
    // falls on the same weekday as today.
    const sys_days start{year{alarm.year} / month{alarm.month} / day{alarm.day}};
    const sys_days anchor = start + (today - weekday{start});
    const long distance = std::labs((sys_days{date} - anchor).count());
    const std::pair<std::uint16_t, long> periods[] = {
        {alarm.everyOtherWeek, 14}, {alarm.everyThirdWeek, 21}, {alarm.everyFourthWeek, 28}};
    for (const auto& [chosen, length] : periods) {
        if (chosen != 0 && distance % length == 0) {
            return true;
        }
    }
    return false;
}

// The 25 alarms of the week, one rule or a mix each.
void weekOfAlarms(AlarmTable& table) {
    auto at = [&](int number, int hour, int minute) -> AlarmEntry& {
        AlarmEntry& alarm = table[static_cast<std::size_t>(number - 1)];
        alarm.enabled = 1;
        alarm.hour = static_cast<std::uint8_t>(hour);
        alarm.minute = static_cast<std::uint8_t>(minute);
        std::snprintf(alarm.note, sizeof alarm.note, "alarm %d", number);
        return alarm;
    };
    auto date = [](AlarmEntry& alarm, int y, int m, int d) {
        alarm.year = static_cast<std::uint16_t>(y);
        alarm.month = static_cast<std::uint8_t>(m);
        alarm.day = static_cast<std::uint8_t>(d);
    };
    auto repeating = [&](int number, int hour, int minute, std::initializer_list<int> days) -> AlarmEntry& {
        AlarmEntry& alarm = at(number, hour, minute);
        alarm.dateMode = repeatingMode;
        for (const int weekdayIndex : days) {
            alarm.weekdays[weekdayIndex] = 1;
        }
        return alarm;
    };
    date(at(1, 0, 0), 2026, 12, 13);      // the first minute of the week
    date(at(2, 23, 59), 2026, 12, 19);    // the last
    date(at(3, 12, 30), 2026, 12, 16);
    date(at(4, 12, 30), 2026, 12, 12);    // the day before: never
    date(at(5, 8, 0), 2027, 12, 15);      // a year later: never
    at(6, 9, 0);                          // no date: never
    repeating(7, 7, 30, {1, 3, 5}).everyWeek = 1;
    date(repeating(8, 6, 45, {2}), 2026, 12, 1);
    table[7].everyOtherWeek = 1;          // Tuesday 1 Dec: the 15th
    date(repeating(9, 6, 45, {2}), 2026, 12, 8);
    table[8].everyOtherWeek = 1;          // Tuesday 8 Dec: the 22nd, after the week
    date(repeating(10, 18, 0, {2}), 2026, 1, 6);
    table[9].everyThirdWeek = 1;          // 49 weeks before the 15th: no
    date(repeating(11, 18, 5, {2}), 2026, 11, 24);
    table[10].everyThirdWeek = 1;         // three weeks before the 15th: yes
    date(repeating(12, 18, 10, {4}), 2027, 1, 14);
    table[11].everyFourthWeek = 1;        // four weeks after the 17th, counted back: yes
    repeating(13, 20, 0, {4}).weekOfMonth[2] = 1;   // the third Thursday, the 17th
    repeating(14, 20, 5, {4}).weekOfMonth[0] = 1;   // the first Thursday: never this week
    repeating(15, 21, 0, {0, 6}).everyWeek = 1;     // weekends
    repeating(16, 5, 0, {}).everyWeek = 1;          // no day: never
    AlarmEntry& oneDateWithRules = at(17, 13, 13);  // one date mode, rules left from before
    date(oneDateWithRules, 2026, 12, 18);
    oneDateWithRules.weekdays[3] = 1;
    oneDateWithRules.everyWeek = 1;                 // Wednesdays too
    date(repeating(18, 7, 0, {1, 2, 3, 4, 5}), 2030, 1, 1);
    table[17].weekOfMonth[1] = 1;         // second week: Monday 14 to Friday 18
    repeating(19, 12, 0, {0, 1, 2, 3, 4, 5, 6}).everyWeek = 1;  // every day at noon
    AlarmEntry& disabled = repeating(20, 12, 1, {0, 1, 2, 3, 4, 5, 6});
    disabled.everyWeek = 1;
    disabled.enabled = 0;
    date(at(21, 12, 0), 2026, 12, 14);    // same minute as alarm 19 on the 14th
    repeating(22, 0, 0, {0}).everyWeek = 1;         // Sunday midnight, with alarm 1
    date(repeating(23, 9, 15, {5}), 2026, 12, 4);
    table[22].everyOtherWeek = 1;         // Friday 4 Dec: the 18th
    date(repeating(24, 9, 20, {5}), 2026, 12, 11);
    table[23].everyOtherWeek = 1;         // Friday 11 Dec: not the 18th
    date(repeating(25, 16, 40, {3}), 2026, 12, 16);
    table[24].everyFourthWeek = 1;        // on its own start day
}

class AlarmWeekTest : public ProgramTest {};

TEST_F(AlarmWeekTest, EveryFiringAsTheCalendarSaysAndNoOther) {
    AlarmTable table{};
    setAlarmDefaults(table);
    weekOfAlarms(table);

    std::set<Firing> expected;
    const sys_days first = sys_days{year{2026} / December / day{13}};
    for (int dayIndex = 0; dayIndex < 7; ++dayIndex) {
        const year_month_day date{first + days{dayIndex}};
        for (int minuteOfDay = 0; minuteOfDay < 24 * 60; ++minuteOfDay) {
            for (int number = 1; number <= 25; ++number) {
                AlarmEntry& alarm = table[static_cast<std::size_t>(number - 1)];
                if (alarm.enabled == 1 && oracleDue(alarm, date, minuteOfDay / 60, minuteOfDay % 60)) {
                    expected.insert(Firing{number, static_cast<int>(date.year()),
                                           static_cast<int>(static_cast<unsigned>(date.month())),
                                           static_cast<int>(static_cast<unsigned>(date.day())), minuteOfDay / 60,
                                           minuteOfDay % 60});
                    if (alarm.dateMode == oneDateMode) {
                        alarm.enabled = 0;  // a one-date alarm is used up
                    }
                }
            }
        }
    }

    std::vector<Firing> fired;
    reactToDialogs([&](WindowHandle dialog, const std::string& name) {
        if (name != "ShowAlarmMessage") {
            return;
        }
        const LocalTime now = localTime();
        int number = 0;
        std::sscanf(getDlgItemText(dialog, 101, 100).c_str(), "alarm %d", &number);
        fired.push_back(Firing{number, now.year, now.month, now.day, now.hour, now.minute});
        pressDialogKey(dialog, VK_RETURN);
    });
    writeConfiguration([](Settings&) {}, weekOfAlarms);
    Simulation& sim = start({.start = *parseLocalTime("2026-12-12 23:59:59")});
    sim.runFor(7 * 24 * 3600'000LL);  // to 23:59:59 of the seventh day

    const std::set<Firing> firedSet(fired.begin(), fired.end());
    EXPECT_EQ(firedSet.size(), fired.size()) << "something went off twice in a minute";
    EXPECT_EQ(firedSet, expected);
    EXPECT_GE(expected.size(), 20u) << "the week should be busy";
}

}  // namespace
}  // namespace tickora::test
