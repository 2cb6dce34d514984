// SPDX-License-Identifier: GPL-3.0-or-later
// Move from the system menu, done with the arrow keys, on each desktop:
// under the X11 window managers it is the window manager's own keyboard
// move; on the Wayland desktop, whose move of an X window does not see the
// keys typed into it, the clock moves itself. Either way the arrows move
// the clock, Enter ends the move where it is, Escape takes the clock back
// to where the move began, and the place it ends at is the one saved.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

#include <signal.h>

#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

// Arrow presses after the first one that moved the clock.
constexpr int furtherSteps = 3;

class KeyboardMoveTest : public EveryDesktopTest {
protected:
    // Chosen once the menu has gone (the desktop may have popups of its own).
    bool startMove(WindowId clock) {
        const std::vector<WindowId> popupsBefore = probe().viewablePopups();
        return chooseFromSystemMenu(clock, "m", [&] { return probe().viewablePopups() == popupsBefore; });
    }

    // Presses Left and Down until the move has begun to take them (it
    // starts a moment after the menu closed), then a few more; the place
    // the clock then rests at, or nothing when it did not move.
    std::optional<ScreenRect> moveLeftAndDown(WindowId clock, const ScreenRect& from) {
        bool moving = false;
        for (int attempt = 0; attempt < 10 && !moving; ++attempt) {
            xdotool({"key", "Left", "Down"});
            moving = eventually([&] { return probe().screenRect(clock) != from; }, 300ms);
        }
        if (!moving) {
            return std::nullopt;
        }
        for (int step = 0; step < furtherSteps; ++step) {
            xdotool({"key", "Left", "Down"});
        }
        return placeOnceStill(clock);
    }
};

TEST_P(KeyboardMoveTest, TheArrowsMoveTheClockEnterKeepsThePlaceAndEscapeTakesItBack) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect first = *atFirstPlace;

    ASSERT_TRUE(startMove(*window)) << "Move was not chosen from the menu";
    const std::optional<ScreenRect> moved = moveLeftAndDown(*window, first);
    ASSERT_TRUE(moved) << "the arrows did not move the clock\n" << programOutput();
    EXPECT_LT(moved->left, first.left);
    EXPECT_GT(moved->top, first.top);
    EXPECT_EQ(moved->width, first.width);
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const std::optional<ScreenRect> kept = placeOnceStill(*window);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, *moved) << "Enter did not keep the place";
    // The clock keeps its new place past its own guard against moves by
    // others.
    EXPECT_TRUE(throughout([&] { return probe().screenRect(*window) == kept; }, 1500ms))
        << "the clock left its new place " << kept->left << "," << kept->top << " for "
        << probe().screenRect(*window).value_or(ScreenRect{}).left << ","
        << probe().screenRect(*window).value_or(ScreenRect{}).top << " (first place " << first.left << ","
        << first.top << ")";

    ASSERT_TRUE(startMove(*window)) << "Move was not chosen from the menu a second time";
    ASSERT_TRUE(moveLeftAndDown(*window, *kept)) << "the arrows did not move the clock the second time";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(eventually([&] { return placeOnceStill(*window) == kept; }, slowDesktop))
        << "Escape did not take the clock back to where the move began";

    clock.sendSignal(SIGTERM);
    ASSERT_TRUE(clock.waitForExit(5s)) << programOutput();
    EXPECT_EQ(profileValue(home(), "xPos"), std::to_string(kept->right()));
    EXPECT_EQ(profileValue(home(), "yPos"), std::to_string(kept->top));
}

INSTANTIATE_TEST_SUITE_P(Desktops, KeyboardMoveTest, everyDesktop, windowManagerName);

}  // namespace
}  // namespace tickora::test
