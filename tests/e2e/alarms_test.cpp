// SPDX-License-Identifier: GPL-3.0-or-later
// Alarms on a real desktop: the message window of an alarm going off, with
// its caption and note where the program puts it; its beeps on every
// desktop, the Wayland one too; a program started by an
// alarm, with its arguments as typed; an alarm set in the dialog by keyboard
// that then goes off; an alarm in the hour that summer time skips.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"
#include "support/alarm_records.h"
#include "support/time_zone.h"
#include "support/tone_measure.h"
#include "support/wave_bytes.h"

#include <cstring>
#include <fstream>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class AlarmsOnTheDesktopTest : public DesktopTest {};

TEST_P(AlarmsOnTheDesktopTest, TheMessageWindowOpensWithCaptionAndNote) {
    ASSERT_TRUE(writeConfiguration(home(), [](Settings&) {}, [](AlarmTable& table) {
        setOneDateNote(table[2], 1994, 7, 7, 15, 5, "Call <Anna> & $(say hi)");
    }));
    startClockAt("1994-07-07 15:04:57");
    ChildProcess& clock = startClock();
    ASSERT_TRUE(waitForClock(clock)) << programOutput();
    const std::optional<WindowId> message = waitForTitled("Alarm 3 - 15:05  (One Date)", std::nullopt, 8000ms);
    ASSERT_TRUE(message) << "no alarm message\n" << programOutput();
    EXPECT_EQ(probe().screenRect(*message).value_or(ScreenRect{}).left >= 20, true);
    const std::optional<WindowPixels> pixels = probe().capture(*message);
    ASSERT_TRUE(pixels);
    // Its OK takes keys a second after it came by itself.
    ASSERT_TRUE(waitForEnabledOk(*message));
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*message); }, 2000ms));
    EXPECT_TRUE(clock.running());
}

// An alarm with beeps goes off with its note and its sound, on every
// desktop: the sound goes through the real ALSA path into a file.
class AlarmSoundOnTheDesktopTest : public EveryDesktopTest {};

TEST_P(AlarmSoundOnTheDesktopTest, TheNoteComesWithItsBeeps) {
    ASSERT_TRUE(writeConfiguration(home(), [](Settings&) {}, [](AlarmTable& table) {
        setOneDateNote(table[0], 1994, 7, 7, 15, 5, "Beeps");
        table[0].sound = 556;         // beep
        table[0].beepDuration = 525;  // short: ten beeps
        table[0].beepPitch = 505;     // Hi
    }));
    startClockAt("1994-07-07 15:04:57");
    const fs::path capture = home() / "capture.wav";
    ChildProcess& clock =
        startProgram({TICKORA_PROGRAM}, {{"TICKORA_AUDIO_DEVICE", "file:'" + capture.string() + "',wav"}});
    ASSERT_TRUE(waitForClock(clock)) << programOutput();
    const std::optional<WindowId> message = waitForTitled("Alarm 1 - 15:05  (One Date)", std::nullopt, 8000ms);
    ASSERT_TRUE(message) << "no alarm message\n" << programOutput();
    std::size_t tones = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const std::optional<Capture> captured = readCapture(capture);
            tones = captured ? measureTones(samples16(captured->samples), captured->rate).tones.size() : 0;
            return tones >= 10;
        },
        10s))
        << tones << " tones captured\n" << programOutput();
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(Desktops, AlarmSoundOnTheDesktopTest, everyDesktop, windowManagerName);

TEST_P(AlarmsOnTheDesktopTest, ARunProgramAlarmStartsItsProgram) {
    const fs::path folder = home() / "my tools";
    fs::create_directories(folder);
    const fs::path output = home() / "ran.txt";
    std::ofstream(folder / "record") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << output.string() << ".part\"\nmv \""
                                     << output.string() << ".part\" \"" << output.string() << "\"\n";
    fs::permissions(folder / "record", fs::perms::owner_all);
    const std::string commandLine = "\"" + (folder / "record").string() + "\" \"two words\" ;rm";
    ASSERT_LT(commandLine.size(), 128u);
    ASSERT_TRUE(writeConfiguration(home(), [](Settings&) {}, [&](AlarmTable& table) {
        AlarmEntry& alarm = table[0];
        alarm.enabled = 1;
        alarm.hour = 15;
        alarm.minute = 5;
        alarm.year = 1994;
        alarm.month = 7;
        alarm.day = 7;
        alarm.action = 125;
        std::strcpy(alarm.program, commandLine.c_str());
    }));
    startClockAt("1994-07-07 15:04:58");
    ChildProcess& clock = startClock();
    ASSERT_TRUE(waitForClock(clock)) << programOutput();
    ASSERT_TRUE(eventually([&] { return fs::exists(output); }, 8000ms)) << programOutput();
    EXPECT_EQ(fileBytes(output), "two words\n;rm\n");
}

// Set alarm 2 by keyboard to go off a minute later, with a note.
TEST_P(AlarmsOnTheDesktopTest, AnAlarmSetByKeyboardGoesOff) {
    // Half a minute to type the alarm before its minute: a busy machine has
    // taken more than ten seconds for it.
    startClockAt("1994-07-07 15:04:30");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "l", "Alarm Settings");
    ASSERT_TRUE(dialog) << programOutput();
    // The number field has the focus with its text selected.
    type("2");
    keys({"alt+t"});
    type("3:05");
    keys({"Tab", "Down"});  // into the AM-PM group at AM, then down to PM
    keys({"alt+n"});        // the Note button, then its field
    type("Tea");
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms)) << programOutput();
    const std::optional<WindowId> message = waitForTitled("Alarm 2 - 15:05  (One Date)", std::nullopt, 45000ms);
    ASSERT_TRUE(message) << programOutput();
    ASSERT_TRUE(waitForEnabledOk(*message));
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*message); }, 2000ms))
        << "the active window is " << probe().activeWindow().value_or(0) << ", the focus on "
        << probe().focusedTopLevel().value_or(0) << ", the message " << *message << " in "
        << probe().topLevelOf(*message) << ", the clock " << *window;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, AlarmsOnTheDesktopTest, everyWindowManager, windowManagerName);

// The clock's own time keeping does not depend on the window manager: one is enough.
class SummerTimeOnTheDesktopTest : public DesktopTest {};

// The program's clock started just before summer time begins runs through
// the change as the computer's would: at 2:00 it reads 3:00, and the alarm
// set for 2:30 goes off then, late.
TEST_P(SummerTimeOnTheDesktopTest, AnAlarmInTheSkippedHourGoesOffAtThree) {
    const TimeZoneGuard zone("Europe/Berlin");  // the program inherits TZ
    ASSERT_TRUE(writeConfiguration(home(), [](Settings&) {}, [](AlarmTable& table) {
        AlarmEntry& alarm = table[0];
        alarm.enabled = 1;
        alarm.hour = 2;
        alarm.minute = 30;
        alarm.dateMode = 601;  // repeating: every Sunday
        alarm.everyWeek = 1;
        alarm.weekdays[0] = 1;
        std::strcpy(alarm.note, "Summer time");
    }));
    // Ten seconds before the change: room for a slow start (a sanitizer
    // build), since only a clock that ticks before the change sees it.
    startClockAt("2026-03-29 01:59:50");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_NE(probe().title(*window).find("1:59 AM"), std::string::npos)
        << "the clock came up too late to see the change: " << probe().title(*window);
    const std::optional<WindowId> message = waitForTitled("Alarm 1 - 2:30  3-29-26", std::nullopt, 15000ms);
    ASSERT_TRUE(message) << "no alarm message\n" << programOutput();
    ASSERT_TRUE(waitForEnabledOk(*message));
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*message); }, 2000ms));
    // The caption catches up once the message is closed.
    EXPECT_TRUE(eventually([&] { return probe().title(*window).find("3:00 AM Sun 3/29/26") != std::string::npos; },
                           3000ms))
        << probe().title(*window);
}

INSTANTIATE_TEST_SUITE_P(OneWindowManager, SummerTimeOnTheDesktopTest, ::testing::Values(WindowManager::openbox),
                         windowManagerName);

}  // namespace
}  // namespace tickora::test
