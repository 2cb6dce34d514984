// SPDX-License-Identifier: GPL-3.0-or-later
// The clock on a Wayland desktop (headless mutter with its XWayland) where
// the person works in native Wayland windows: input that reaches only the
// compositor, never the X server, counts as activity for the Delay mode;
// and the clock says nothing on its terminal meanwhile.
#include "e2e/clock_home.h"
#include "e2e/compositor_input.h"
#include "e2e/desktop_fixture.h"

#include <cstdlib>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

using WaylandSessionTest = DesktopTest;

constexpr unsigned keysymA = 0x61;

TEST_P(WaylandSessionTest, InputThatOnlyTheCompositorSeesKeepsTheClockShownInDelayModeAndBringsItBack) {
    constexpr std::int16_t delaySeconds = 3;
    const std::optional<ClockInDelayMode> started = startClockInDelayMode(delaySeconds);
    ASSERT_TRUE(started);
    ChildProcess& clock = *started->process;
    const std::optional<WindowId> window = started->window;
    const std::optional<ScreenRect> shown = started->shown;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(bus);
    CompositorInput input(bus);
    ASSERT_EQ(input.error(), "");

    // Typing, a key a second, for well past the Delay time: never hidden.
    for (int second = 0; second < 3 * delaySeconds; ++second) {
        ASSERT_TRUE(input.typeKey(keysymA)) << input.error();
        ASSERT_TRUE(throughout([&] { return probe().viewable(*window); }, 1000ms))
            << "hidden after " << second << " s of typing\n" << programOutput();
    }
    // Quiet: hidden once the Delay time is over; a move of the pointer
    // over no X window brings it back to its place.
    EXPECT_TRUE(eventually([&] { return !probe().viewable(*window); }, 2 * delaySeconds * 1000ms));
    ASSERT_TRUE(input.movePointer(5, 5)) << input.error();
    EXPECT_TRUE(eventually([&] { return probe().viewable(*window) && probe().screenRect(*window) == shown; },
                           slowDesktop));
    EXPECT_TRUE(clock.running()) << programOutput();
    EXPECT_EQ(clock.errorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandSessionTest, ::testing::Values(WindowManager::mutter),
                         windowManagerName);

}  // namespace
}  // namespace tickora::test
