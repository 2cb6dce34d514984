// The dialogs on a real desktop, used by the keyboard as a person would:
// the system box, the menu letter, Alt and the underlined letter to a field,
// typing, Enter; the caption then shows what was set.
#include "e2e/desktop_fixture.h"

#include <set>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class DialogsOnTheDesktopTest : public DesktopTest {
protected:
    // A window of the clock's titled `title`, other than `except`, once it
    // is on the screen.
    std::optional<WindowId> waitForTitled(const std::string& title, std::optional<WindowId> except = std::nullopt) {
        std::optional<WindowId> found;
        eventually([&] {
            for (const WindowId window : probe().clients()) {
                if (window != except && probe().title(window) == title && probe().viewable(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        }, 5000ms);
        return found;
    }

    // Opens the system menu with a click on the system box and chooses the
    // item by its underlined letter; the dialog that opens.
    std::optional<WindowId> openByMenuLetter(WindowId clock, const char* letter, const std::string& caption) {
        if (!clickAt(clock, 3, 3, 1)) {
            return std::nullopt;
        }
        if (!eventually([&] { return !probe().viewablePopups().empty(); }, 2000ms)) {
            return std::nullopt;
        }
        xdotool({"key", letter});
        const std::optional<WindowId> dialog = waitForTitled(caption);
        // Keys go where the focus is: wait until the dialog has it.
        if (dialog && !eventually([&] { return probe().activeWindow() == dialog; }, 3000ms)) {
            return std::nullopt;
        }
        return dialog;
    }

    // Keys to the window that has the focus, one after another.
    static void keys(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            xdotool({"key", "--delay", "40", name});
        }
    }
    static void type(const std::string& text) { xdotool({"type", "--delay", "30", text}); }

    // True when the window shows more than one colour: it was drawn.
    bool drawn(WindowId window) {
        const std::optional<WindowPixels> pixels = probe().capture(window);
        if (!pixels || pixels->pixels.empty()) {
            return false;
        }
        const Rgb first = pixels->pixels.front();
        return pixels->count(first, 0, 0, pixels->width, pixels->height) < pixels->width * pixels->height;
    }
};

TEST_P(DialogsOnTheDesktopTest, SetTheTimeAndDateByKeyboard) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openByMenuLetter(*window, "s", "Time and Date");
    ASSERT_TRUE(dialog) << "no Time and Date dialog\n" << programOutput();
    EXPECT_TRUE(eventually([&] { return drawn(*dialog); }, 2000ms));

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
    const std::optional<WindowId> dialog = openByMenuLetter(*window, "s", "Time and Date");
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
    keys({"Escape"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms));
    EXPECT_EQ(probe().title(*window), caption);
}

// Preferences opened from the system box: the dialog is drawn, and a change
// made by the keyboard reaches the caption on OK.
TEST_P(DialogsOnTheDesktopTest, PreferencesChangeTheCaption) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openByMenuLetter(*window, "p", "Preferences");
    ASSERT_TRUE(dialog) << programOutput();
    EXPECT_TRUE(eventually([&] { return drawn(*dialog); }, 2000ms));

    // The first tab stop is the time list: Down picks "15:00" there.
    keys({"Down", "Return"});
    EXPECT_TRUE(eventually([&] { return probe().title(*window).rfind("15:04", 0) == 0; }, 3000ms))
        << "the caption is \"" << probe().title(*window) << "\"\n" << programOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogsOnTheDesktopTest, everyWindowManager, windowManagerName);

}  // namespace
}  // namespace tickora::test
