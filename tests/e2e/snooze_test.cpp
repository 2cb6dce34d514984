// SPDX-License-Identifier: GPL-3.0-or-later
// Snoozing an alarm's note on a real desktop under each window manager: a
// click on Snooze puts the note away, the system menu's Snoozed Alarms
// lists it, and it comes back, marked, after the snooze time of the
// profile; snoozed again by its letter, it is cancelled from the list by
// the keyboard and does not come back. A key held as the note comes does
// not snooze it.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"
#include "platform/files/profile.h"
#include "support/alarm_records.h"

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class SnoozeOnTheDesktopTest : public DesktopTest {
protected:
    // The note titled `title` once it has come and its Snooze takes clicks.
    struct Note {
        WindowId window = 0;
        ScreenPoint snooze;
    };
    std::optional<Note> waitForNote(const std::string& title, std::chrono::milliseconds timeout) {
        const std::optional<WindowId> note = waitForTitled(title, std::nullopt, timeout);
        if (!note) {
            ADD_FAILURE() << "no note titled \"" << title << "\"\n" << programOutput();
            return std::nullopt;
        }
        const std::optional<ScreenPoint> snooze = waitForEnabledButton(*note, MessageButton::snooze);
        if (!snooze) {
            const std::optional<WindowPixels> pixels = probe().capture(*note);
            ADD_FAILURE() << "Snooze was never drawn enabled: "
                          << (pixels ? saveScreenshot(*pixels, "no-snooze").value_or("") : "no pixels");
            return std::nullopt;
        }
        return Note{*note, *snooze};
    }

    void showScreenshot(WindowId window, const std::string& name) {
        if (const std::optional<WindowPixels> pixels = probe().capture(window)) {
            std::cerr << name << ": " << saveScreenshot(*pixels, name).value_or("") << "\n";
        }
    }
};

// The whole round takes two minutes of the clock's time on the wall clock,
// so it runs under one window manager; the note's buttons and the menu are
// tried under each by the other tests.
class SnoozeRoundOnTheDesktopTest : public SnoozeOnTheDesktopTest {};

TEST_P(SnoozeRoundOnTheDesktopTest, ASnoozedNoteIsListedComesBackAndIsCancelled) {
    ASSERT_TRUE(writeConfiguration(home(), [](Settings&) {},
                                   [](AlarmTable& table) { setOneDateNote(table[2], 1994, 7, 7, 15, 5, "Tea"); }));
    ASSERT_TRUE(platform::writeProfileString(home() / "TICKORA.INI", "Tickora", "SnoozeMinutes", "1"));
    startClockAt("1994-07-07 15:04:57");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();

    // The first note: a click on Snooze puts it away.
    const std::optional<Note> note = waitForNote("Alarm 3 - 15:05  (One Date)", 10000ms);
    ASSERT_TRUE(note);
    showScreenshot(note->window, "note");
    ASSERT_TRUE(clickAt(note->window, note->snooze.x, note->snooze.y, 1));
    ASSERT_TRUE(eventually([&] { return !probe().viewable(note->window); }, 2000ms)) << programOutput();

    // The system menu lists it; the list closes with Escape.
    const std::optional<WindowId> list = openFromSystemMenu(*window, "n", "Snoozed Alarms");
    ASSERT_TRUE(list) << programOutput();
    showScreenshot(*list, "list");
    keys({"Escape"});
    ASSERT_TRUE(eventually([&] { return !probe().viewable(*list); }, 2000ms));

    // Back at 15:06, marked; snoozed again by the keyboard.
    const std::optional<Note> again = waitForNote("Alarm 3 - 15:05  (One Date) - snoozed", 70000ms);
    ASSERT_TRUE(again);
    EXPECT_NE(probe().title(*window).find(" 3:06 PM"), std::string::npos) << probe().title(*window);
    if (!probe().hasFocus(again->window)) {
        ASSERT_TRUE(clickAt(again->window, 4, 4, 1));  // where nothing is: it takes the keyboard
        ASSERT_TRUE(eventually([&] { return probe().hasFocus(again->window); }));
    }
    keys({"alt+s"});
    ASSERT_TRUE(eventually([&] { return !probe().viewable(again->window); }, 2000ms)) << programOutput();

    // Cancelled from the list by the keyboard: its line is chosen as the list opens.
    const std::optional<WindowId> listAgain = openFromSystemMenu(*window, "n", "Snoozed Alarms");
    ASSERT_TRUE(listAgain) << programOutput();
    keys({"alt+c"});
    ASSERT_TRUE(eventually([&] { return profileValue(home(), "Snoozed") == ""; }, 3000ms))
        << "the snooze was not cancelled: " << profileValue(home(), "Snoozed").value_or("(no key)");
    showScreenshot(*listAgain, "list-emptied");
    keys({"Escape"});
    ASSERT_TRUE(eventually([&] { return !probe().viewable(*listAgain); }, 2000ms));
    ASSERT_TRUE(eventually([&] { return probe().title(*window).find(" 3:07 PM") != std::string::npos; }, 70000ms));
    EXPECT_FALSE(waitForTitled("Alarm 3 - 15:05  (One Date) - snoozed", std::nullopt, 3000ms))
        << "the cancelled snooze came back";
    EXPECT_TRUE(clock.running());
}

// Alt+S held down as the note comes, into no window in particular: the note
// takes the keyboard, but neither the held keys nor their repeats snooze it,
// also after its first second, nor their release; Alt+S pressed afresh does.
TEST_P(SnoozeOnTheDesktopTest, AnAltSHeldAsTheNoteComesDoesNotSnoozeIt) {
    ASSERT_TRUE(writeConfiguration(home(), [](Settings&) {},
                                   [](AlarmTable& table) { setOneDateNote(table[2], 1994, 7, 7, 15, 5, "Tea"); }));
    startClockAt("1994-07-07 15:04:55");
    ChildProcess& clock = startClock();
    ASSERT_TRUE(waitForClock(clock)) << programOutput();
    xdotool({"mousemove", "600", "600"});  // the pointer over the bare desktop
    ASSERT_TRUE(xdotool({"keydown", "alt+s"}));
    struct Release {
        ~Release() { xdotool({"keyup", "alt+s"}); }
    } release;
    const std::optional<Note> note = waitForNote("Alarm 3 - 15:05  (One Date)", 10000ms);
    ASSERT_TRUE(note);
    EXPECT_TRUE(eventually([&] { return probe().hasFocus(note->window); }))
        << "the active window is " << probe().activeWindow().value_or(0);
    EXPECT_TRUE(throughout([&] { return probe().viewable(note->window); }, 3000ms)) << "a held Alt+S snoozed it";
    ASSERT_TRUE(xdotool({"keyup", "alt+s"}));
    EXPECT_TRUE(throughout([&] { return probe().viewable(note->window); }, 500ms)) << "the release snoozed it";
    EXPECT_EQ(profileValue(home(), "Snoozed").value_or(""), "");
    keys({"alt+s"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(note->window); }, 2000ms)) << programOutput();
    EXPECT_TRUE(eventually([&] { return profileValue(home(), "Snoozed").value_or("") != ""; }, 2000ms))
        << "Alt+S closed the note without snoozing it";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SnoozeOnTheDesktopTest, everyWindowManager, windowManagerName);
INSTANTIATE_TEST_SUITE_P(OneWindowManager, SnoozeRoundOnTheDesktopTest, ::testing::Values(WindowManager::openbox),
                         windowManagerName);

}  // namespace
}  // namespace tickora::test
