// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a real X desktop getting out of the way of screen
// savers: the X server's own screen saver in the default Auto mode, and the
// Delay mode hiding the clock after a few seconds without input and bringing
// it back as soon as the mouse moves.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

using ScreenSaverDesktopTest = DesktopTest;

TEST_P(ScreenSaverDesktopTest, TheXServersScreenSaverHidesTheClockAndItsEndBringsItBack) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> shown = probe().screenRect(*window);
    ASSERT_TRUE(shown);

    ASSERT_EQ(XvfbSession::run({"xset", "s", "activate"}), 0);
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*window); }, 2000ms));
    EXPECT_TRUE(throughout([&] { return !probe().viewable(*window); }, 1000ms));
    ASSERT_EQ(XvfbSession::run({"xset", "s", "reset"}), 0);
    EXPECT_TRUE(eventually([&] { return probe().viewable(*window) && probe().screenRect(*window) == shown; },
                           2000ms));
    EXPECT_TRUE(clock.running()) << programOutput();
}

TEST_P(ScreenSaverDesktopTest, DelayHidesTheClockAfterTheDelayTimeAndAMouseMoveBringsItBackAtOnce) {
    constexpr std::int16_t delaySeconds = 3;
    const std::optional<ClockInDelayMode> started = startClockInDelayMode(delaySeconds);
    ASSERT_TRUE(started);
    ChildProcess& clock = *started->process;
    const std::optional<WindowId> window = started->window;
    const std::optional<ScreenRect> shown = started->shown;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(xdotool({"mousemove", "200", std::to_string(200 + round)}));
        // Shown for the Delay time after the input, hidden within two
        // seconds after it.
        EXPECT_TRUE(throughout([&] { return probe().viewable(*window); }, 2500ms));
        EXPECT_TRUE(eventually([&] { return !probe().viewable(*window); }, 4000ms));
        ASSERT_TRUE(xdotool({"mousemove_relative", "1", "0"}));
        EXPECT_TRUE(eventually([&] { return probe().viewable(*window) && probe().screenRect(*window) == shown; },
                               500ms));
    }
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ScreenSaverDesktopTest, everyWindowManager, windowManagerName);

}  // namespace
}  // namespace tickora::test
