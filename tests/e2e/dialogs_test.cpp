// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs on a real desktop, used by the keyboard as a person would:
// the system box, the menu letter, Alt and the underlined letter to a field,
// typing, Enter; the caption then shows what was set.
#include "e2e/desktop_fixture.h"

#include <set>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class DialogsOnTheDesktopTest : public DesktopTest {};

TEST_P(DialogsOnTheDesktopTest, SetTheTimeAndDateByKeyboard) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "s", "Time and Date");
    ASSERT_TRUE(dialog) << "no Time and Date dialog\n" << programOutput();

    // Alt+T to the time, Alt+D to the date: each field's text is selected,
    // so typing replaces it. The time form is PM (the clock started at 15:04).
    keys({"alt+t"});
    type("10:30:00");
    keys({"alt+d"});
    type("12-25-2026");
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return probe().title(*window) == "10:30 PM Fri 12/25/26  "; }, 3000ms))
        << "the caption is \"" << probe().title(*window) << "\"\n" << programOutput();
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms));
}

TEST_P(DialogsOnTheDesktopTest, ARefusedDateShowsTheErrorAndTheDialogStays) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::string caption = probe().title(*window);
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "s", "Time and Date");
    ASSERT_TRUE(dialog) << programOutput();

    keys({"alt+d"});
    type("2-30-95");
    keys({"Return"});
    const std::optional<WindowId> box = waitForTitled("Tickora", window);
    ASSERT_TRUE(box) << "no error box\n" << programOutput();
    EXPECT_TRUE(probe().viewable(*dialog));

    // The box goes with Enter; the dialog stays, with the text typed.
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*box); }, 2000ms));
    EXPECT_TRUE(throughout([&] { return probe().viewable(*dialog); }, 500ms));
    // The keys are the dialog's again.
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == dialog; }, 2000ms))
        << "the active window is " << probe().activeWindow().value_or(0) << ", the dialog " << *dialog;
    keys({"Escape"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms));
    EXPECT_EQ(probe().title(*window), caption);
}

// A field enabled after the dialog opened (Countdown From, once a countdown
// is chosen) takes a click and what is typed there: the countdown runs from
// the minutes typed.
TEST_P(DialogsOnTheDesktopTest, AFieldEnabledAfterTheDialogOpenedTakesAClick) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_TRUE(startCountdownByKeyboard(*window, "7")) << programOutput();
    EXPECT_TRUE(eventually([&] { return probe().title(*window).starts_with(" C1 00:06:5"); }, 3000ms))
        << "title: " << probe().title(*window);
}

// Preferences opened from the system box: the dialog is drawn, and a change
// made by the keyboard reaches the caption on OK.
TEST_P(DialogsOnTheDesktopTest, PreferencesChangeTheCaption) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "p", "Preferences");
    ASSERT_TRUE(dialog) << programOutput();

    // The first tab stop is the time list: Down picks "15:00" there.
    keys({"Down", "Return"});
    EXPECT_TRUE(eventually([&] { return probe().title(*window).rfind("15:04", 0) == 0; }, 3000ms))
        << "the caption is \"" << probe().title(*window) << "\"\n" << programOutput();
}

// On a desktop where no program opens documents (no xdg-open, no browser
// on the PATH), Help says so in a message box instead of only on the
// terminal; the box goes with Enter and the clock runs on.
TEST_P(DialogsOnTheDesktopTest, HelpWithoutAViewerShowsABox) {
    const TemporaryDirectory emptyFolder;
    ChildProcess& clock =
        startProgram({TICKORA_PROGRAM}, {{"PATH", emptyFolder.path().string()}, {"BROWSER", std::nullopt}});
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    std::optional<WindowId> box;
    ASSERT_TRUE(chooseFromSystemMenu(*window, "h", [&] {
        box = waitForTitled("Help", window, 0ms);
        return box.has_value();
    })) << "no box titled Help\n"
        << programOutput();
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == box; }, 3000ms));
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*box); }, 2000ms));
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogsOnTheDesktopTest, everyWindowManager, windowManagerName);

}  // namespace
}  // namespace tickora::test
