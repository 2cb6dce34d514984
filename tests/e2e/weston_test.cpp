// SPDX-License-Identifier: GPL-3.0-or-later
// The clock under weston, whose window manager for X programs places their
// windows itself (wherever the clock asked to be) and tells them nothing of
// it: the clock knows its real place all the same, and saves it.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

#include <signal.h>


namespace tickora::test {
namespace {

using namespace std::chrono_literals;

using WestonTest = DesktopTest;

// Without Anti-Cascade the place weston chose is the clock's own, and the
// end of the program saves it, not the place the clock asked for. (A click
// on the clock, to see its menu hang from there, ends weston's XWayland
// server in this version, so the menu's place is tested under the other
// desktops and in the layer's own tests.)
TEST_P(WestonTest, TheSavedPlaceIsTheRealOne) {
    ASSERT_TRUE(writeConfiguration(home(), [](Settings& record) { record.antiCascade = 0; }));
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> place = placeOnceStill(*window);
    ASSERT_TRUE(place);
    ASSERT_NE(place->right(), screenWidth() - 10) << "weston put the clock where it asked to be";

    clock.sendSignal(SIGTERM);
    ASSERT_TRUE(clock.waitForExit(5s)) << programOutput();
    EXPECT_EQ(profileValue(home(), "xPos"), std::to_string(place->right()));
    EXPECT_EQ(profileValue(home(), "yPos"), std::to_string(place->top));
}

INSTANTIATE_TEST_SUITE_P(Compositors, WestonTest, ::testing::Values(WindowManager::weston), windowManagerName);

}  // namespace
}  // namespace tickora::test
