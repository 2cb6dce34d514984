// Timers on a real desktop: a stopwatch started by keyboard from the
// Timers dialog counts in the clock's window title.
#include "e2e/desktop_fixture.h"

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class TimersOnTheDesktopTest : public DesktopTest {
protected:
    std::optional<WindowId> waitForTitled(const std::string& title, std::chrono::milliseconds timeout) {
        std::optional<WindowId> found;
        eventually([&] {
            for (const WindowId window : probe().clients()) {
                if (probe().title(window) == title && probe().viewable(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        }, timeout);
        return found;
    }
    // True when the window shows more than one colour: it was drawn.
    bool drawn(WindowId window) {
        const std::optional<WindowPixels> pixels = probe().capture(window);
        if (!pixels || pixels->pixels.empty()) {
            return false;
        }
        const Rgb first = pixels->pixels.front();
        return pixels->count(first, 0, 0, pixels->width, pixels->height) < pixels->width * pixels->height;
    }
    static void keys(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            xdotool({"key", "--delay", "40", name});
        }
    }
};

TEST_P(TimersOnTheDesktopTest, AStopwatchStartedByKeyboardCountsInTheTitle) {
    startClockAt("1994-07-07 15:04:00");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_TRUE(clickAt(*window, 3, 3, 1));
    ASSERT_TRUE(eventually([&] { return !probe().viewablePopups().empty(); }, 2000ms));
    keys({"t"});
    const std::optional<WindowId> dialog = waitForTitled("Timers", 5000ms);
    ASSERT_TRUE(dialog) << programOutput();
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == dialog; }, 3000ms));
    ASSERT_TRUE(eventually([&] { return drawn(*dialog); }, 2000ms));
    // Stopwatch 1 is selected; Alt+S is "&Start", and the timer runs at
    // once: the caption shows it while the dialog is open, and even Cancel
    // keeps it running.
    keys({"alt+s"});
    EXPECT_TRUE(eventually([&] { return probe().title(*window).starts_with(" S1 00:00:0"); }, 3000ms))
        << "title: " << probe().title(*window) << "\n" << programOutput();
    keys({"Escape"});
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*dialog); }, 2000ms)) << programOutput();
    EXPECT_TRUE(eventually([&] { return probe().title(*window) == " S1 00:00:03"; }, 8000ms))
        << "title: " << probe().title(*window) << "\n" << programOutput();
    EXPECT_TRUE(clock.running());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimersOnTheDesktopTest, everyWindowManager, windowManagerName);

}  // namespace
}  // namespace tickora::test
