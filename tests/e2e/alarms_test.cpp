// SPDX-License-Identifier: GPL-3.0-or-later
// Alarms on a real desktop: the message window of an alarm going off, with
// its caption and note where the program puts it, and closed from its title
// bar; its beeps on every desktop, the Wayland one too; a program started by
// an alarm, with its arguments as typed; an alarm set in the dialog by
// keyboard that then goes off; an alarm in the hour that summer time skips.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"
#include "e2e/text_ink.h"
#include "support/alarm_records.h"
#include "support/time_zone.h"
#include "support/tone_measure.h"
#include "support/wave_bytes.h"

#include <csignal>
#include <cstring>
#include <fstream>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class AlarmsOnTheDesktopTest : public DesktopTest {};

// The note is put with its frame's top left corner at (20, 50), as the
// program moves a top-level window (frame included), and shows its text as
// typed: neither its tags taken for markup nor the "&" for a mnemonic mark.
// (The toolkit guesses markup from the first tag alone, so the note begins
// with one it knows.) The text is compared with the same text drawn by the
// toolkit in a window of the test's own, pixel by pixel.
TEST_P(AlarmsOnTheDesktopTest, TheMessageWindowOpensWithCaptionAndNote) {
    constexpr char note[] = "<b>Call</b> <Anna> & $(say hi)";
    constexpr ScreenPoint notePlace{20, 50};
    const std::optional<NoteOnTheScreen> arrived = startClockForNote(note);
    ASSERT_TRUE(arrived);
    const WindowId message = arrived->note;

    // The window manager tells of its frame, then puts the window in it.
    std::optional<FrameExtents> frame;
    std::optional<ScreenRect> place;
    eventually([&] {
        frame = probe().frameExtents(message);
        place = probe().screenRect(message);
        return frame && place && place->left == notePlace.x + frame->left && place->top == notePlace.y + frame->top;
    }, slowDesktop);
    ASSERT_TRUE(frame) << "the window manager did not tell of the frame";
    ASSERT_TRUE(place);
    EXPECT_EQ(place->left - frame->left, notePlace.x) << "the frame's left side is " << frame->left << " wide";
    EXPECT_EQ(place->top - frame->top, notePlace.y) << "the frame's top is " << frame->top << " high";
    // The frame window itself, as the X server has it.
    const std::optional<ScreenRect> outer = probe().screenRect(probe().topLevelOf(message));
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->left, notePlace.x);
    EXPECT_EQ(outer->top, notePlace.y);

    std::optional<WindowPixels> shown;
    ASSERT_TRUE(eventually([&] {
        shown = probe().capture(message);
        return shown && messageDrawn(*shown);
    }, slowDesktop));
    std::cerr << "the note: " << saveScreenshot(*shown, "note").value_or("") << "\n";
    // Its OK takes keys a second after it came by itself.
    ASSERT_TRUE(waitForEnabledOk(message));
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(message); }, 2000ms));
    EXPECT_TRUE(arrived->clock->running());

    ChildProcess& sample = startProgram({TICKORA_TEXT_SAMPLE_WINDOW, note});
    const std::optional<WindowId> sampleWindow = waitForWindow(sample, "TextSample");
    ASSERT_TRUE(sampleWindow) << programOutput();
    std::optional<TextInk> expected;
    std::optional<WindowPixels> samplePixels;
    ASSERT_TRUE(eventually([&] {
        samplePixels = probe().capture(*sampleWindow);
        expected = samplePixels ? inkOf(*samplePixels) : std::nullopt;
        return expected.has_value();
    }, slowDesktop));
    std::cerr << "the text drawn by the toolkit: " << saveScreenshot(*samplePixels, "sample").value_or("") << "\n";
    // The same pixels, as the same font on the same server draws them.
    constexpr int tolerance = 0;
    const std::optional<InkMatch> found = findInk(*shown, *expected, tolerance);
    ASSERT_TRUE(found) << "the note does not show \"" << note << "\" as the toolkit draws it";
    // Nothing more in the text's line beyond it.
    EXPECT_EQ(darkPixelsIn(*shown, found->topLeft.x + expected->width, found->topLeft.y, shown->width,
                           found->topLeft.y + expected->height), 0);
}

// Closing the note from its title bar answers it as Cancel does: the
// window manager's close (its button, or a task list's request) ends it,
// and the clock runs on with the One Date alarm used up. A close request
// in the note's first second, while its buttons are quiet, is let go as a
// click on them is: it may be a click meant for what was there before.
TEST_P(AlarmsOnTheDesktopTest, TheTitleBarsCloseAnswersTheNote) {
    const std::optional<NoteOnTheScreen> arrived =
        startClockForNote("Tea", [](Settings& record) { record.showSeconds = 1; });
    ASSERT_TRUE(arrived);
    ChildProcess& clock = *arrived->clock;
    const WindowId window = arrived->window;
    const WindowId message = arrived->note;
    client().sendDeleteWindow(message);
    const std::optional<WindowPixels> quiet = probe().capture(message);
    ASSERT_TRUE(quiet);
    ASSERT_FALSE(enabledOk(*quiet)) << "the request came after the quiet second";
    EXPECT_TRUE(throughout([&] { return probe().viewable(message); }, 1500ms))
        << "a close request in the first second closed the note";

    ASSERT_TRUE(waitForEnabledOk(message));
    client().requestClose(message);
    EXPECT_TRUE(eventually([&] { return !probe().viewable(message); }, slowDesktop)) << programOutput();
    const std::string shownAtClose = probe().title(window);
    EXPECT_TRUE(eventually([&] { return probe().title(window) != shownAtClose; }, slowDesktop))
        << "the clock stopped at \"" << shownAtClose << "\"";
    EXPECT_TRUE(clock.running());

    clock.sendSignal(SIGTERM);
    ASSERT_TRUE(clock.waitForExit(5s)) << programOutput();
    const std::optional<AlarmTable> written = writtenAlarms(home());
    ASSERT_TRUE(written);
    const AlarmEntry& alarm = (*written)[2];
    EXPECT_EQ(alarm.enabled, 0);
    EXPECT_EQ(alarm.year, 0);
    EXPECT_EQ(alarm.month, 0);
    EXPECT_EQ(alarm.day, 0);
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
