// SPDX-License-Identifier: GPL-3.0-or-later
// Timers on a real desktop: a stopwatch started by keyboard from the
// Timers dialog counts in the clock's window title.
#include "e2e/desktop_fixture.h"

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

class TimersOnTheDesktopTest : public DesktopTest {};

TEST_P(TimersOnTheDesktopTest, AStopwatchStartedByKeyboardCountsInTheTitle) {
    startClockAt("1994-07-07 15:04:00");
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<WindowId> dialog = openFromSystemMenu(*window, "t", "Timers");
    ASSERT_TRUE(dialog) << programOutput();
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
