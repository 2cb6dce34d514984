// SPDX-License-Identifier: GPL-3.0-or-later
// Snoozing an alarm's note, in simulation mode: the same alarm goes off
// again after the snooze time with its title marked and its sound; the
// snooze time from the profile; the snoozes listed and cancelled from the
// system menu; a snooze kept over the end of the program, a suspend, a clock
// set and the start of summer time.
#include "alarms/alarm_schedule.h"
#include "alarms/late_alarms.h"
#include "alarms/snooze.h"
#include "alarms/snoozed_alarms_dialog.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"
#include "shell/system_menu.h"
#include "support/alarm_records.h"
#include "support/clock_jumps.h"
#include "support/milliseconds.h"
#include "support/program_fixture.h"
#include "support/time_zone.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace tickora::test {
namespace {

using namespace platform;
namespace choice = alarmSettings;

// A One Date alarm with a note and the short high beeps.
void oneDate(AlarmEntry& alarm, int year, int month, int day, int hourOfDay, int minuteOfHour) {
    setOneDateNote(alarm, year, month, day, hourOfDay, minuteOfHour, "wake up");
    alarm.sound = choice::soundBeep;
    alarm.beepPitch = choice::pitchHi;
    alarm.beepDuration = choice::lengthShort;
}

// Every day at that time, with a note and the beeps.
void daily(AlarmEntry& alarm, int hourOfDay, int minuteOfHour) {
    oneDate(alarm, 0, 0, 0, hourOfDay, minuteOfHour);
    alarm.dateMode = repeatingMode;
    alarm.everyWeek = 1;
    std::fill(std::begin(alarm.weekdays), std::end(alarm.weekdays), std::uint16_t{1});
}

std::string clockText(const LocalTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", time.hour, time.minute);
    return text;
}

class SnoozeTest : public ProgramTest {
protected:
    // Starts the program at `time` with the alarms as `change` sets them.
    // Each note is recorded as "its title at H:MM" as it opens; once it
    // takes clicks, Snooze is clicked on it while snoozes are left, else OK.
    Simulation& startWith(
        const char* time, const std::function<void(AlarmTable&)>& change, int snoozes,
        const std::function<void(Settings&)>& settingsChange = [](Settings&) {}) {
        writeConfiguration(settingsChange, change);
        snoozesLeft_ = snoozes;
        reactToDialogs([this](WindowHandle dialog, const std::string& name) {
            if (name == alarmMessageTemplate) {
                notes_.push_back(getWindowText(dialog) + " at " + clockText(localTime()));
                okPlaces_.push_back(dlgItemRect(dialog, IDOK));
            }
        });
        reactToReadyDialogs([this](WindowHandle dialog, const std::string& name) {
            if (name != alarmMessageTemplate) {
                return;
            }
            if (snoozesLeft_ > 0 && hasDlgItem(dialog, alarmMessage::snooze)) {
                --snoozesLeft_;
                clickDlgItem(dialog, alarmMessage::snooze);
            } else {
                clickDlgItem(dialog, IDOK);
            }
        });
        return restartAt(time);
    }

    Simulation& restartAt(const char* time) { return start({.start = *parseLocalTime(time)}); }

    void runUntil(const char* until) { runUntilLocal(simulation(), until); }

    // The texts of the system menu's items as it opens.
    std::vector<std::string> menuTexts() {
        std::vector<std::string> texts;
        simulation().onMenu([&](MenuState& menu) {
            for (const MenuItem& item : menu.items) {
                texts.push_back((item.flags & MF_SEPARATOR) ? "-" : item.text);
            }
            closeMenu(menu);
        });
        simulation().openSystemMenu(window());
        simulation().onMenu([](MenuState&) {});
        return texts;
    }

    int snoozesLeft_ = 0;
    std::vector<std::string> notes_;
    std::vector<Rect> okPlaces_;  // where each note's OK stands
};

// ---------------------------------------------------------------------------

struct SnoozeTimeCase {
    const char* name;
    std::optional<const char*> profileValue;  // nothing: the key is missing
    int minutes;                              // 0: no Snooze button
};

void PrintTo(const SnoozeTimeCase& row, std::ostream* out) { *out << row.name; }

class SnoozeTimeTest : public SnoozeTest, public testing::WithParamInterface<SnoozeTimeCase> {};

TEST_P(SnoozeTimeTest, TheNoteComesBackAfterTheSnoozeTime) {
    const SnoozeTimeCase& row = GetParam();
    const TimeZoneGuard zone("UTC");
    if (row.profileValue) {
        setProfileValue(snoozeMinutesKey, *row.profileValue);
    }
    startWith("1994-07-07 07:04:50", [](AlarmTable& table) { oneDate(table[2], 1994, 7, 7, 7, 5); }, 1);
    runUntil("1994-07-07 09:10:00");
    ASSERT_FALSE(okPlaces_.empty());
    if (row.minutes == 0) {
        // The note as it always was: OK alone, in the middle.
        EXPECT_EQ(okPlaces_[0].left, 80);
        EXPECT_EQ(notes_, std::vector<std::string>{"Alarm 3 - 7:05  (One Date) at 7:05"});
    } else {
        EXPECT_EQ(okPlaces_[0].left, 56);
        LocalTime again = *parseLocalTime("1994-07-07 07:05:00");
        again = localTimeAt(localMilliseconds(again) + row.minutes * minute);
        EXPECT_EQ(notes_, (std::vector<std::string>{"Alarm 3 - 7:05  (One Date) at 7:05",
                                                    "Alarm 3 - 7:05  (One Date) - snoozed at " + clockText(again)}));
    }
    // A missing key is written with the default; a value the person wrote stays.
    EXPECT_EQ(profileValue(snoozeMinutesKey), row.profileValue.value_or("10"));
}

INSTANTIATE_TEST_SUITE_P(
    Values, SnoozeTimeTest,
    testing::Values(SnoozeTimeCase{"Missing", std::nullopt, 10}, SnoozeTimeCase{"Off", "0", 0},
                    SnoozeTimeCase{"One", "1", 1}, SnoozeTimeCase{"Longest", "120", 120},
                    SnoozeTimeCase{"Five", "5", 5}, SnoozeTimeCase{"Text", "soon", 10},
                    SnoozeTimeCase{"DigitsThenText", "5min", 10}, SnoozeTimeCase{"Negative", "-5", 10},
                    SnoozeTimeCase{"TooLong", "121", 10}, SnoozeTimeCase{"Huge", "99999999999", 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

// Snoozed twice: the same alarm with its sound each time, the title
// marked; the One Date alarm was used up when it first went off, and a new
// date the person gives it meanwhile is not used up by the snooze.
TEST_F(SnoozeTest, RingsAgainWithItsSoundAndMarkedTitleTwice) {
    const TimeZoneGuard zone("UTC");
    Simulation& sim = startWith("1994-07-07 07:04:50",
                                [](AlarmTable& table) { oneDate(table[2], 1994, 7, 7, 7, 5); }, 2);
    runUntil("1994-07-07 07:10:00");
    EXPECT_EQ(nextSnoozeDue(), utcMillisecondsOf(*parseLocalTime("1994-07-07 07:15:00")));
    EXPECT_EQ(alarms()[2].enabled, 0);
    EXPECT_EQ(alarms()[2].year + alarms()[2].month + alarms()[2].day, 0);
    sim.act([] { setOneDateNote(alarms()[2], 1994, 7, 8, 7, 5, "wake up"); });
    runUntil("1994-07-07 07:40:00");
    EXPECT_EQ(notes_, (std::vector<std::string>{"Alarm 3 - 7:05  (One Date) at 7:05",
                                                "Alarm 3 - 7:05  (One Date) - snoozed at 7:15",
                                                "Alarm 3 - 7:05  (One Date) - snoozed at 7:25"}));
    EXPECT_EQ(sim.soundsPlayed().size(), 3u) << "the alarm's beeps each time";
    EXPECT_EQ(alarms()[2].enabled, 1);
    EXPECT_EQ(alarms()[2].day, 8);
    EXPECT_TRUE(snoozedAlarms().empty());
    EXPECT_EQ(nextSnoozeDue(), std::nullopt);
    EXPECT_EQ(profileValue(snoozedKey), "");
}

// The Snooze button keeps to the note's first quiet second like OK.
TEST_F(SnoozeTest, TheButtonTakesNoClickInTheNotesFirstSecond) {
    const TimeZoneGuard zone("UTC");
    Simulation& sim = startWith("1994-07-07 07:04:50",
                                [](AlarmTable& table) { oneDate(table[2], 1994, 7, 7, 7, 5); }, 0);
    reactToReadyDialogs([](WindowHandle, const std::string&) {});
    reactToDialogs([](WindowHandle dialog, const std::string& name) {
        if (name == alarmMessageTemplate) {
            clickDlgItem(dialog, alarmMessage::snooze);
        }
    });
    runUntil("1994-07-07 07:05:00");
    sim.runFor(500);
    ASSERT_NE(openDialog(), noWindow) << "the click in the quiet second closed the note";
    sim.runFor(second);
    sim.act([] { clickDlgItem(openDialog(), alarmMessage::snooze); });
    EXPECT_EQ(openDialog(), noWindow);
    ASSERT_EQ(snoozedAlarms().size(), 1u);
}

// While the Delay mode hides the clock, a snooze waits as its alarm would,
// unless the alarm goes off even then; it goes off when the clock is back.
TEST_F(SnoozeTest, HiddenByDelayASnoozeWaitsUnlessItsAlarmIsMarked) {
    const TimeZoneGuard zone("UTC");
    startWith("1994-07-07 07:04:50",
                                [](AlarmTable& table) {
                                    oneDate(table[2], 1994, 7, 7, 7, 6);
                                    table[2].evenIfSaverActive = 1;
                                    oneDate(table[4], 1994, 7, 7, 7, 5);
                                    table[4].evenIfSaverActive = 0;
                                },
                                2,
                                [](Settings& record) {
                                    record.saverMode = SaverMode::delay;
                                    record.saverDelaySeconds = 60;
                                });
    runUntil("1994-07-07 07:10:00");
    ASSERT_EQ(snoozedAlarms().size(), 2u);
    ASSERT_EQ(shell().hiddenByDelay, 1) << "no input for a minute hides the clock";
    runUntil("1994-07-07 07:20:00");
    const Point cursor = getCursorPos();
    simulation().moveCursor(Point{cursor.x + 1, cursor.y});  // the person is back
    runUntil("1994-07-07 07:25:00");
    EXPECT_EQ(notes_, (std::vector<std::string>{"Alarm 5 - 7:05  (One Date) at 7:05",
                                                "Alarm 3 - 7:06  (One Date) at 7:06",
                                                "Alarm 3 - 7:06  (One Date) - snoozed at 7:16",
                                                "Alarm 5 - 7:05  (One Date) - snoozed at 7:20"}));
}

// ---------------------------------------------------------------------------

// Instead of a jump: the program ends, and starts again at `to`.
constexpr std::optional<Jump> restart = std::nullopt;

struct KeptCase {
    const char* name;
    const char* zone;
    const char* start;
    std::function<void(AlarmTable&)> alarms;
    const char* jumpFrom;  // the program runs to this local time, then
    std::optional<Jump> jump;
    const char* to;     // the local time the jump ends at
    const char* until;  // and runs on to this one
    std::vector<std::string> expected;  // the notes, in order
    const char* lateAlarmsKey = nullptr;  // the profile value; nothing: the key is missing
};

void PrintTo(const KeptCase& row, std::ostream* out) { *out << row.name; }

class SnoozeKeptTest : public SnoozeTest, public testing::WithParamInterface<KeptCase> {};

// Every row snoozes the first note once and lets the second be.
TEST_P(SnoozeKeptTest, GoesOffAtItsTimeOnce) {
    const KeptCase& row = GetParam();
    const TimeZoneGuard zone(row.zone);
    if (row.lateAlarmsKey != nullptr) {
        setProfileValue("LateAlarms", row.lateAlarmsKey);
    }
    Simulation& sim = startWith(row.start, row.alarms, 1);
    runUntil(row.jumpFrom);
    if (row.jump) {
        jumpTo(sim, *row.jump, row.to);
    } else {
        sim.endSession();
        ASSERT_TRUE(sim.finished());
        ASSERT_NE(profileValue(snoozedKey).value_or(""), "") << "kept in the profile";
        restartAt(row.to);
    }
    runUntil(row.until);
    EXPECT_EQ(notes_, row.expected);
}

const char* const firstNote = "Alarm 3 - 7:05  (One Date) at 7:05";
const char* const oneDateStart = "1994-07-07 07:04:50";
void alarmAt705(AlarmTable& table) { oneDate(table[2], 1994, 7, 7, 7, 5); }

INSTANTIATE_TEST_SUITE_P(
    Jumps, SnoozeKeptTest,
    testing::Values(
        KeptCase{"RunningOn", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", Jump::runOn,
                 "1994-07-07 07:06:00", "1994-07-07 07:30:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:15"}},
        // The title keeps the day the alarm went off.
        KeptCase{"OverMidnight", "UTC", "1994-07-07 23:54:50", [](AlarmTable& table) { daily(table[0], 23, 55); },
                 "1994-07-07 23:56:00", Jump::runOn, "1994-07-07 23:56:00", "1994-07-08 00:10:00",
                 {"Alarm 1 - 23:55  7-7-94 at 23:55", "Alarm 1 - 23:55  7-7-94 - snoozed at 0:05"}},
        KeptCase{"SuspendOverIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", Jump::suspend,
                 "1994-07-07 07:40:00", "1994-07-07 07:45:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:40"}},
        KeptCase{"SuspendOverItWithoutLateAlarms", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00",
                 Jump::suspend, "1994-07-07 07:40:00", "1994-07-07 07:45:00", {firstNote}, "0"},
        KeptCase{"SuspendEndingBeforeIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", Jump::suspend,
                 "1994-07-07 07:12:00", "1994-07-07 07:20:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:15"}, "0"},
        // Only the 24 hours up to the wake-up are looked back over.
        KeptCase{"SuspendOverADay", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", Jump::suspend,
                 "1994-07-08 07:15:00", "1994-07-08 07:20:00", {firstNote}},
        KeptCase{"SuspendAlmostADay", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", Jump::suspend,
                 "1994-07-08 07:14:00", "1994-07-08 07:20:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:14"}},
        KeptCase{"ClockSetPastIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", Jump::setClock,
                 "1994-07-07 07:40:00", "1994-07-07 07:45:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:40"}},
        KeptCase{"ClockSetBackBeforeIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:10:00", Jump::setClock,
                 "1994-07-07 06:30:00", "1994-07-07 07:30:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:15"}},
        KeptCase{"ClockSetBackAfterIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:20:00", Jump::setClock,
                 "1994-07-07 07:08:00", "1994-07-07 07:30:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:15"}},
        // Summer time begins at 2:00, which becomes 3:00: snoozed at 1:55
        // for ten minutes, the alarm comes back ten minutes later, at 3:05.
        KeptCase{"SummerTimeBegins", "Europe/Berlin", "2026-03-29 01:54:50",
                 [](AlarmTable& table) { oneDate(table[0], 2026, 3, 29, 1, 55); }, "2026-03-29 01:56:00", Jump::runOn,
                 "2026-03-29 01:56:00", "2026-03-29 03:20:00",
                 {"Alarm 1 - 1:55 (One Date) at 1:55", "Alarm 1 - 1:55 (One Date) - snoozed at 3:05"}},
        KeptCase{"RestartBeforeIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", restart,
                 "1994-07-07 07:10:00", "1994-07-07 07:20:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 7:15"}},
        KeptCase{"RestartAfterIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", restart,
                 "1994-07-07 09:00:00", "1994-07-07 09:05:00",
                 {firstNote, "Alarm 3 - 7:05  (One Date) - snoozed at 9:00"}},
        KeptCase{"RestartAfterItWithoutLateAlarms", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00",
                 restart, "1994-07-07 09:00:00", "1994-07-07 09:05:00", {firstNote}, "0"},
        KeptCase{"RestartADayAfterIt", "UTC", oneDateStart, alarmAt705, "1994-07-07 07:06:00", restart,
                 "1994-07-08 07:16:00", "1994-07-08 07:20:00", {firstNote}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

// Two alarms snoozed: the menu gets its item, the dialog lists both with
// the times they come back, one is cancelled and only the other comes; then
// Cancel all, and the item goes.
TEST_F(SnoozeTest, TheMenuListsTheSnoozesAndCancelsOneOrAll) {
    const TimeZoneGuard zone("UTC");
    Simulation& sim = startWith("1994-07-07 07:04:50",
                                [](AlarmTable& table) {
                                    oneDate(table[2], 1994, 7, 7, 7, 5);
                                    oneDate(table[4], 1994, 7, 7, 7, 6);
                                },
                                2);
    const std::vector<std::string> withoutSnoozes = menuTexts();
    EXPECT_EQ(std::count(withoutSnoozes.begin(), withoutSnoozes.end(), "S&noozed alarms..."), 0);
    runUntil("1994-07-07 07:07:00");
    ASSERT_EQ(notes_.size(), 2u);

    std::vector<std::string> texts = menuTexts();
    const auto alarmsItem = std::find(texts.begin(), texts.end(), "A&larms...");
    ASSERT_NE(alarmsItem, texts.end());
    ASSERT_NE(alarmsItem + 1, texts.end());
    EXPECT_EQ(*(alarmsItem + 1), "S&noozed alarms...");

    // F1 on the item opens its topic instead of the list, as does the list's Help.
    sim.pressF1InMenu(window(), snoozedAlarmsCommand);
    ASSERT_FALSE(sim.documentsOpened().empty());
    EXPECT_EQ(std::filesystem::path(sim.documentsOpened().back()).filename(), "context-1007.html");
    EXPECT_EQ(openDialog(), noWindow);

    auto listed = [] {
        std::vector<std::string> lines;
        const WindowHandle dialog = openDialog();
        for (int line = 0; line < listCount(dialog, snoozeList::list); ++line) {
            lines.push_back(listEntry(dialog, snoozeList::list, line));
        }
        return lines;
    };
    ASSERT_TRUE(sim.chooseSystemCommand(window(), snoozedAlarmsCommand));
    ASSERT_EQ(dialogTemplateName(openDialog()), snoozedAlarmsTemplate);
    EXPECT_EQ(listed(), (std::vector<std::string>{"7:15  Alarm 3 - 7:05  (One Date)",
                                                  "7:16  Alarm 5 - 7:06  (One Date)"}));
    const std::size_t documents = sim.documentsOpened().size();
    sim.act([] { clickDlgItem(openDialog(), snoozeList::help); });
    ASSERT_EQ(sim.documentsOpened().size(), documents + 1);
    EXPECT_EQ(std::filesystem::path(sim.documentsOpened().back()).filename(), "context-1007.html");
    sim.act([] { chooseListEntry(openDialog(), snoozeList::list, 0); });
    sim.act([] { clickDlgItem(openDialog(), snoozeList::cancelOne); });
    EXPECT_EQ(listed(), std::vector<std::string>{"7:16  Alarm 5 - 7:06  (One Date)"});
    sim.act([] { pressDialogKey(openDialog(), VK_ESCAPE); });
    EXPECT_EQ(openDialog(), noWindow);

    // Alarm 5 comes back and is let be; alarm 3 does not come back.
    runUntil("1994-07-07 07:20:00");
    EXPECT_EQ(notes_, (std::vector<std::string>{"Alarm 3 - 7:05  (One Date) at 7:05",
                                                "Alarm 5 - 7:06  (One Date) at 7:06",
                                                "Alarm 5 - 7:06  (One Date) - snoozed at 7:16"}));
    EXPECT_FALSE(sim.chooseSystemCommand(window(), snoozedAlarmsCommand)) << "no item while nothing is snoozed";

    // Snoozed twice more, both cancelled at once.
    sim.act([] {
        snoozeAlarm(0, localTime());
        snoozeAlarm(1, localTime());
    });
    ASSERT_TRUE(sim.chooseSystemCommand(window(), snoozedAlarmsCommand));
    EXPECT_EQ(listed().size(), 2u);
    sim.act([] { clickDlgItem(openDialog(), snoozeList::cancelAll); });
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(isDlgItemEnabled(openDialog(), snoozeList::cancelOne));
    EXPECT_FALSE(isDlgItemEnabled(openDialog(), snoozeList::cancelAll));
    sim.act([] { pressDialogKey(openDialog(), VK_RETURN); });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(profileValue(snoozedKey), "");
}

// While the list is open, a snooze that comes due leaves it at once.
TEST_F(SnoozeTest, TheOpenListFollowsASnoozeGoingOff) {
    const TimeZoneGuard zone("UTC");
    Simulation& sim = startWith("1994-07-07 07:04:50",
                                [](AlarmTable& table) { oneDate(table[2], 1994, 7, 7, 7, 5); }, 1);
    runUntil("1994-07-07 07:14:00");
    ASSERT_TRUE(sim.chooseSystemCommand(window(), snoozedAlarmsCommand));
    const WindowHandle dialog = openDialog();
    EXPECT_EQ(listCount(dialog, snoozeList::list), 1);
    runUntil("1994-07-07 07:15:05");
    EXPECT_EQ(listCount(dialog, snoozeList::list), 0);
    EXPECT_EQ(notes_.size(), 2u);
}

// ---------------------------------------------------------------------------

TEST(SnoozeProfileText, ReadsWhatItWritesAndSkipsWhatIsNotAnEntry) {
    LocalTime july7;
    july7.year = 1994;
    july7.month = 7;
    july7.day = 7;
    const std::vector<Snooze> snoozes = {Snooze{2, 773'565'300'000, july7}, Snooze{24, 773'565'360'000, july7}};
    const std::string text = snoozesProfileText(snoozes);
    EXPECT_EQ(text, "3 773565300 1994-07-07;25 773565360 1994-07-07");
    EXPECT_EQ(snoozesFromProfileText(text), snoozes);

    const struct {
        const char* text;
        std::vector<std::size_t> alarms;  // the alarms read, in order
    } rows[] = {
        {"", {}},
        {"3 773565300 1994-07-07", {2}},
        {"  3   773565300   1994-07-07  ;", {2}},
        {"0 773565300 1994-07-07", {}},
        {"26 773565300 1994-07-07", {}},
        {"3 -60 1994-07-07", {}},
        {"3 77356530x 1994-07-07", {}},
        {"3 99999999999999999999 1994-07-07", {}},
        {"3 773565300 1994-13-07", {}},
        {"3 773565300 94-7-7", {}},
        {"3 773565300", {}},
        {"3 773565300 1994-07-07 extra", {}},
        {"garbage;;4 773565300 1994-07-07;5", {3}},
        {"7 773565300 1994-07-07;2 773565300 1994-07-07", {1, 6}},
    };
    for (const auto& row : rows) {
        std::vector<std::size_t> read;
        for (const Snooze& snooze : snoozesFromProfileText(row.text)) {
            read.push_back(snooze.index);
        }
        EXPECT_EQ(read, row.alarms) << '"' << row.text << '"';
    }
    // A later entry for the same alarm replaces the earlier one.
    const std::vector<Snooze> twice = snoozesFromProfileText("3 773565300 1994-07-07;3 773565360 1994-07-07");
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice[0].dueUtc, 773'565'360'000);
}

TEST(SnoozeDueMoment, FollowsTheLateAlarmsRules) {
    constexpr std::int64_t due = 773'565'300'000;  // 1994-07-07 07:15 UTC
    auto readings = [](std::int64_t utc) {
        ClockReadings clocks;
        clocks.utc = utc;
        return clocks;
    };
    const struct {
        const char* name;
        std::optional<std::int64_t> previousScan;  // nothing: the first scan after start-up
        std::int64_t thisScan;
        ClockJump jump;
        bool lateAlarmsOn;
        bool goesOff;
    } rows[] = {
        {"in its minute", due - 500, due + 100, ClockJump::none, false, true},
        {"in its minute at start-up", std::nullopt, due + 59'000, ClockJump::none, false, true},
        {"a minute late at start-up", std::nullopt, due + minute, ClockJump::none, true, true},
        {"a minute late at start-up, late alarms off", std::nullopt, due + minute, ClockJump::none, false, false},
        {"a day late at start-up", std::nullopt, due + 24 * 60 * minute, ClockJump::none, true, false},
        {"just under a day late", std::nullopt, due + 24 * 60 * minute - 1, ClockJump::none, true, true},
        {"slept over", due - minute, due + 30 * minute, ClockJump::suspended, true, true},
        {"slept over, late alarms off", due - minute, due + 30 * minute, ClockJump::suspended, false, false},
        {"slept after it came", due + minute, due + 30 * minute, ClockJump::suspended, false, true},
        {"clock set past it", due - minute, due + 30 * minute, ClockJump::clockSet, false, true},
        {"came while the clock ran", due + minute, due + 30 * minute, ClockJump::none, false, true},
    };
    for (const auto& row : rows) {
        const std::optional<ClockReadings> previous =
            row.previousScan ? std::optional<ClockReadings>(readings(*row.previousScan)) : std::nullopt;
        EXPECT_EQ(dueMomentGoesOff(due, previous, readings(row.thisScan), row.jump, row.lateAlarmsOn), row.goesOff)
            << row.name;
    }
}

TEST(SnoozeListEntry, ShowsTheTimeAndTheDayWhenItIsNotToday) {
    const TimeZoneGuard zone("UTC");
    LocalTime today = *parseLocalTime("1994-07-07 23:58:00");
    resetProgramState();
    daily(alarms()[0], 23, 55);
    const Snooze tonight{0, utcMillisecondsOf(*parseLocalTime("1994-07-07 23:59:00")), today};
    const Snooze afterMidnight{0, utcMillisecondsOf(*parseLocalTime("1994-07-08 00:05:00")), today};
    EXPECT_EQ(snoozeListEntry(tonight, today), "23:59  Alarm 1 - 23:55  7-7-94");
    EXPECT_EQ(snoozeListEntry(afterMidnight, today), "7-8 0:05  Alarm 1 - 23:55  7-7-94");
}

}  // namespace
}  // namespace tickora::test
