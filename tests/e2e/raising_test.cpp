// SPDX-License-Identifier: GPL-3.0-or-later
// Staying in front where the window manager neither keeps the clock in an
// above state nor publishes the stacking order (weston's for XWayland, or
// no window manager at all): the clock asks the X server for no raise while
// nothing covers it, and a window put over it is answered with a raise,
// after which it is quiet again. The raises are counted as the X server
// receives them.
#include "e2e/desktop_fixture.h"
#include "e2e/raise_counter.h"

#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

using RaisingTest = DesktopTest;

// Fifteen turns of the clock's 200-ms work.
constexpr auto uncoveredSpan = 3s;

TEST_P(RaisingTest, NoRaiseWhileNothingCoversIt) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_TRUE(placeOnceStill(*window));
    RaiseCounter counter(*window);
    ASSERT_TRUE(counter.recording()) << "the X server records no requests (RECORD)";
    std::this_thread::sleep_for(uncoveredSpan);
    EXPECT_EQ(counter.raises(), 0) << "raised itself while nothing covered it";
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(WithoutStackingList, RaisingTest, ::testing::Values(WindowManager::weston), windowManagerName);

// Only a real X server tells a window that it is covered (XWayland does not
// clip its top-level windows against each other, so it sends no such word).
using CoveredTest = DesktopTest;

TEST_P(CoveredTest, AWindowPutOverTheClockIsAnsweredWithARaise) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> place = placeOnceStill(*window);
    ASSERT_TRUE(place);
    RaiseCounter counter(*window);
    ASSERT_TRUE(counter.recording()) << "the X server records no requests (RECORD)";

    const WindowId cover = otherWindow(place->left - 20, place->top - 10, 300, 150);
    EXPECT_TRUE(eventually([&] { return counter.raises() >= 1; }, slowDesktop)) << programOutput();
    EXPECT_TRUE(eventually([&] { return probe().stackedAbove(*window, cover); }, slowDesktop));
    const int afterCover = counter.raises();
    std::this_thread::sleep_for(uncoveredSpan);
    EXPECT_EQ(counter.raises(), afterCover) << "went on raising itself once in front";
}

INSTANTIATE_TEST_SUITE_P(WithoutWindowManager, CoveredTest, ::testing::Values(WindowManager::none),
                         windowManagerName);

}  // namespace
}  // namespace tickora::test
