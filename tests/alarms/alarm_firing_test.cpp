// SPDX-License-Identifier: GPL-3.0-or-later
// Alarms going off in the running program, in simulation mode: when, how
// often, with which title and note, what a One Date alarm leaves behind,
// the start-up reminders, and the program an alarm starts.
#include "alarms/alarm_firing.h"
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"
#include "support/current_directory.h"
#include "support/program_fixture.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace tickora::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// An alarm message that opened: when (virtual milliseconds) and its texts.
struct Opened {
    std::int64_t at = 0;
    std::string title;
    std::string note;
};

class AlarmFiringTest : public ProgramTest {
protected:
    // Starts the program with the alarms as `change` sets them; alarm
    // messages are recorded and, unless `leaveOpen`, closed at once.
    Simulation& startWith(const char* time, const std::function<void(AlarmTable&)>& change, bool leaveOpen = false) {
        writeConfiguration([](Settings&) {}, change);
        watch(leaveOpen);
        return start({.start = *parseLocalTime(time)});
    }

    // The person closes each note as soon as its OK takes keys.
    void watch(bool leaveOpen) {
        reactToDialogs([this](WindowHandle dialog, const std::string& name) {
            if (name == alarmMessageTemplate) {
                opened_.push_back(Opened{simulation().now(), getWindowText(dialog),
                                         getDlgItemText(dialog, alarmMessage::note, 200)});
            }
        });
        reactToReadyDialogs([leaveOpen](WindowHandle dialog, const std::string& name) {
            if (name == alarmMessageTemplate && !leaveOpen) {
                pressDialogKey(dialog, VK_RETURN);
            }
        });
    }

    static void noteAlarm(AlarmEntry& alarm, int hour, int minute, const char* note) {
        alarm.enabled = 1;
        alarm.hour = static_cast<std::uint8_t>(hour);
        alarm.minute = static_cast<std::uint8_t>(minute);
        std::strcpy(alarm.note, note);
    }

    static void onDate(AlarmEntry& alarm, int year, int month, int day) {
        alarm.year = static_cast<std::uint16_t>(year);
        alarm.month = static_cast<std::uint8_t>(month);
        alarm.day = static_cast<std::uint8_t>(day);
    }

    std::vector<Opened> opened_;
};

// Once, within 200 ms of its minute, and not again in that minute.
TEST_F(AlarmFiringTest, GoesOffOnceAtItsMinute) {
    Simulation& sim = startWith("1994-07-07 07:04:30", [](AlarmTable& table) {
        noteAlarm(table[2], 7, 5, "Coffee");
        onDate(table[2], 1994, 7, 7);
    });
    sim.runFor(29'000);
    EXPECT_TRUE(opened_.empty());
    sim.runFor(31'000);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_GE(opened_[0].at, 30'000);
    EXPECT_LE(opened_[0].at, 30'200);
    EXPECT_EQ(opened_[0].title, "Alarm 3 - 7:05  (One Date)");
    EXPECT_EQ(opened_[0].note, "Coffee");
    // A One Date alarm is used up: off, and without its date.
    EXPECT_EQ(alarms()[2].enabled, 0);
    EXPECT_EQ(alarms()[2].month + alarms()[2].day + alarms()[2].year, 0);
    sim.runFor(24 * 3600'000);
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(AlarmFiringTest, TitleFormats) {
    struct Case {
        const char* name;
        std::function<void(AlarmEntry&)> set;
        std::size_t index;
        const char* today;
        const char* title;
    };
    const Case cases[] = {
        {"one date, minute below 10", [](AlarmEntry& a) { noteAlarm(a, 7, 5, ""); }, 2, "1994-07-07",
         "Alarm 3 - 7:05  (One Date)"},
        {"one date, evening", [](AlarmEntry& a) { noteAlarm(a, 19, 45, ""); }, 2, "1994-07-07",
         "Alarm 3 - 19:45 (One Date)"},
        {"one date, midnight typed as 12 AM", [](AlarmEntry& a) {
             noteAlarm(a, 12, 0, "");
             a.timeEntryForm = 118;
         }, 0, "1994-07-07", "Alarm 1 - 0:00  (One Date)"},
        {"repeating", [](AlarmEntry& a) {
             noteAlarm(a, 7, 5, "");
             a.dateMode = repeatingMode;
         }, 11, "1994-06-14", "Alarm 12 - 7:05  6-14-94"},
        {"repeating after 1999", [](AlarmEntry& a) {
             noteAlarm(a, 10, 30, "");
             a.dateMode = repeatingMode;
         }, 8, "2026-02-16", "Alarm 9 - 10:30  2-16-26"},
        {"repeating in 2005", [](AlarmEntry& a) {
             noteAlarm(a, 10, 30, "");
             a.dateMode = repeatingMode;
         }, 8, "2005-02-16", "Alarm 9 - 10:30  2-16-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmTable table{};
        setAlarmDefaults(table);
        c.set(table[c.index]);
        alarms() = table;
        installClock(makeOffsetClock(*parseLocalTime(std::string(c.today) + " 12:00:00")));
        const LocalTime today = localTime();
        EXPECT_EQ(alarmTitle(c.index, today.month, today.day, today.year), c.title);
    }
}

// Two alarms in one minute: the second opens over the first, which is
// still open.
TEST_F(AlarmFiringTest, TwoInOneMinuteBothOpen) {
    Simulation& sim = startWith(
        "1994-07-07 07:04:59",
        [](AlarmTable& table) {
            for (const std::size_t index : {4u, 9u}) {
                noteAlarm(table[index], 7, 5, index == 4 ? "first" : "second");
                table[index].dateMode = repeatingMode;
                table[index].weekdays[4] = 1;
                table[index].everyWeek = 1;
            }
        },
        true);
    sim.runFor(2'000);
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].note, "first");
    EXPECT_EQ(opened_[1].note, "second");
    EXPECT_NE(openDialog(), noWindow);
    sim.runFor(unbiddenQuietMilliseconds);  // the second note takes keys a second after it came
    sim.act([] { pressDialogKey(openDialog(), VK_RETURN); });
    EXPECT_NE(openDialog(), noWindow) << "the first is still open";
    sim.act([] { pressDialogKey(openDialog(), VK_RETURN); });
    EXPECT_EQ(openDialog(), noWindow);
    sim.runFor(60'000);
    EXPECT_EQ(opened_.size(), 2u);
}

// The clock set back over the alarm's minute does not make it go off again
// in that minute.
TEST_F(AlarmFiringTest, TheClockSetBackDoesNotRepeatTheMinute) {
    Simulation& sim = startWith("1994-07-07 07:04:50", [](AlarmTable& table) {
        noteAlarm(table[0], 7, 5, "once");
        table[0].dateMode = repeatingMode;
        table[0].weekdays[4] = 1;
        table[0].everyWeek = 1;
    });
    sim.runFor(70'000);  // 7:06:00
    ASSERT_EQ(opened_.size(), 1u);
    sim.act([] { (void)clock().setLocalTime(*parseLocalTime("1994-07-07 07:05:10")); });
    sim.runFor(60'000);
    EXPECT_EQ(opened_.size(), 1u);
    // A week later it goes off again.
    sim.act([] { (void)clock().setLocalTime(*parseLocalTime("1994-07-14 07:04:58")); });
    sim.runFor(5'000);
    EXPECT_EQ(opened_.size(), 2u);
}

// Hidden by the Delay mode, only alarms marked to go off even then do.
TEST_F(AlarmFiringTest, HiddenByDelayOnlyTheMarkedOnes) {
    Simulation& sim = startWith("1994-07-07 07:04:58", [](AlarmTable& table) {
        for (const std::size_t index : {0u, 1u}) {
            noteAlarm(table[index], 7, 5, index == 0 ? "marked" : "plain");
            onDate(table[index], 1994, 7, 7);
            table[index].evenIfSaverActive = index == 0 ? 1 : 0;
        }
    });
    sim.act([] { shell().hiddenByDelay = 1; });
    sim.runFor(5'000);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].note, "marked");
}

// At the start on the alarm's day: reminded at once whatever the time; a
// One Date alarm keeps its date and still goes off at its time.
TEST_F(AlarmFiringTest, RemindedAtStartup) {
    Simulation& sim = startWith("1994-07-07 06:00:00", [](AlarmTable& table) {
        noteAlarm(table[0], 7, 5, "reminded");
        onDate(table[0], 1994, 7, 7);
        table[0].remindOnStartup = 1;
        noteAlarm(table[1], 7, 5, "switched off");
        onDate(table[1], 1994, 7, 7);
        table[1].remindOnStartup = 1;
        table[1].enabled = 0;
        noteAlarm(table[2], 7, 5, "another day");
        onDate(table[2], 1994, 7, 8);
        table[2].remindOnStartup = 1;
    });
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].note, "reminded");
    sim.runFor(unbiddenQuietMilliseconds);  // the person closes the reminder
    EXPECT_EQ(alarms()[0].remindOnStartup, 0);
    EXPECT_EQ(alarms()[0].enabled, 1);
    EXPECT_EQ(alarms()[0].day, 7);
    sim.runFor(66 * 60'000);
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[1].note, "reminded");
    EXPECT_EQ(opened_[1].at / 1000, 65 * 60);
}

// A Run Program alarm starts its program without a shell, from its folder;
// no message opens.
TEST_F(AlarmFiringTest, RunsItsProgram) {
    const CurrentDirectoryGuard keep;  // the clock moves into the program's folder
    const fs::path folder = file("my tools");
    fs::create_directories(folder);
    const fs::path output = file("ran.txt");
    std::ofstream(folder / "record") << "#!/bin/sh\n{ pwd; for w in \"$@\"; do printf '%s\\n' \"$w\"; done; } > \""
                                     << output.string() << ".part\"\nmv \"" << output.string() << ".part\" \""
                                     << output.string() << "\"\n";
    fs::permissions(folder / "record", fs::perms::owner_all);
    const std::string commandLine = "\"" + (folder / "record").string() + "\" one \"two words\" $(reboot)";
    ASSERT_LT(commandLine.size(), 128u);
    Simulation& sim = startWith("1994-07-07 07:04:59", [&](AlarmTable& table) {
        noteAlarm(table[0], 7, 5, "");
        onDate(table[0], 1994, 7, 7);
        table[0].action = 125;
        std::strcpy(table[0].program, commandLine.c_str());
    });
    sim.runFor(2'000);
    EXPECT_TRUE(opened_.empty());
    for (int tries = 0; tries < 300 && !fs::exists(output); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream stream(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{fs::canonical(folder).string(), "one", "two words", "$(reboot)"}));
}

}  // namespace
}  // namespace tickora::test
