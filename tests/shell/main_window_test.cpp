// SPDX-License-Identifier: GPL-3.0-or-later
// The clock window: its size, its place and how it is defended, the focus,
// hiding on a right click, minimising and restoring.
#include "display/caption.h"
#include "shell/shell_state.h"
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;

using MainWindowTest = ProgramTest;

TEST_F(MainWindowTest, WidthFollowsTheCaptionAndTheSystemBox) {
    Simulation& sim = start();
    sim.runFor(200);  // the first housekeeping tick lays the window out
    // " 3:04 PM Thu 7/07/94  " counts 22 + 2; +1 for the system box, +2 on a
    // screen wider than 640 pixels: 27 average characters of 7 pixels.
    EXPECT_EQ(getWindowText(window()), " 3:04 PM Thu 7/07/94  ");
    EXPECT_EQ(getWindowRect(window()).width(), 27 * 7);
    EXPECT_EQ(getWindowRect(window()).right, 1014);
    EXPECT_EQ(getWindowRect(window()).height(), 20);

    sim.doubleClickCaption(window());
    EXPECT_EQ(settings().systemBox, 0);
    EXPECT_EQ(getWindowStyle(window()) & WS_SYSMENU, 0u);
    EXPECT_EQ(getWindowRect(window()).width(), 24 * 7);
    EXPECT_EQ(getWindowRect(window()).right, 1014);

    sim.doubleClickCaption(window());
    EXPECT_EQ(settings().systemBox, 1);
    EXPECT_NE(getWindowStyle(window()) & WS_SYSMENU, 0u);
    EXPECT_EQ(getWindowRect(window()).width(), 27 * 7);
}

// Without the two extra characters the 25 counted leave the caption's 22
// no margin beside the system box: the window takes the caption's own room,
// the text, half a character at either end and the box, still narrower than
// on a wide screen.
TEST_F(MainWindowTest, NarrowScreenGetsNoExtraWidth) {
    Simulation& sim = start({.screenWidth = 640, .screenHeight = 480});
    sim.runFor(200);
    EXPECT_EQ(getWindowRect(window()).width(), 22 * 7 + 7 + 20);
}

// Who moved the window, and whether the move stays.
TEST_F(MainWindowTest, MovesThatStayAndMovesThatAreUndone) {
    enum class By { otherProgram, quickDrag, slowDrag };
    struct Case {
        const char* name;
        std::uint16_t antiCascade, lockLocation;
        By by;
        bool stays;
    };
    const Case cases[] = {
        {"another program, anti-cascade on", 1, 0, By::otherProgram, false},
        {"another program, anti-cascade off", 0, 0, By::otherProgram, true},
        {"a drag, location not locked", 1, 0, By::quickDrag, true},
        {"a drag, location locked", 1, 1, By::quickDrag, false},
        {"a drag, locked but anti-cascade off", 0, 1, By::quickDrag, true},
        // Longer than the three ticks the guard used to last from the press.
        {"a slow drag, location not locked", 1, 0, By::slowDrag, true},
        {"a slow drag, location locked", 1, 1, By::slowDrag, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfiguration([&](Settings& record) {
            record.antiCascade = c.antiCascade;
            record.lockLocation = c.lockLocation;
        });
        Simulation& sim = start();
        sim.runFor(1000);
        const Rect before = getWindowRect(window());
        switch (c.by) {
            case By::otherProgram:
                sim.moveByOtherProgram(window(), Point{before.left - 100, before.top + 50});
                break;
            case By::quickDrag:
                sim.dragCaption(window(), -100, 50);
                break;
            case By::slowDrag:
                // 1.5 s in five steps, the button held all along.
                sim.pressCaption(window());
                for (int step = 0; step < 5; ++step) {
                    sim.runFor(300);
                    sim.dragBy(window(), -20, 10);
                }
                sim.releaseButton();
                break;
        }
        sim.runFor(1000);
        const Rect after = getWindowRect(window());
        if (c.stays) {
            EXPECT_EQ(after.left, before.left - 100);
            EXPECT_EQ(after.top, before.top + 50);
            EXPECT_EQ(settings().xPos, before.right - 100);
            EXPECT_EQ(settings().yPos, before.top + 50);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(settings().xPos, before.right);
        }
        sim.endSession();
        releaseInstanceLock();
    }
}

// The move guard that a press on the caption sets holds while the button is
// down, and runs out three 200-ms ticks after the release: until then even
// another program's move is taken as the person's.
TEST_F(MainWindowTest, TheMoveGuardRunsOutThreeTicksAfterTheRelease) {
    struct Case {
        const char* name;
        std::int64_t heldFor;
        std::int64_t movedAfterRelease;
        bool stays;
    };
    const Case cases[] = {
        {"a quick click, a move at once", 50, 0, true},
        {"a quick click, a move a second later", 50, 1000, false},
        {"a long press, a move at once", 3000, 0, true},
        {"a long press, a move a second later", 3000, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation& sim = start();
        sim.runFor(1000);
        const Rect before = getWindowRect(window());
        sim.pressCaption(window());
        sim.runFor(c.heldFor);
        EXPECT_NE(shell().ownMoveGuard, 0);
        sim.releaseButton();
        sim.runFor(c.movedAfterRelease);
        sim.moveByOtherProgram(window(), Point{before.left - 100, before.top});
        sim.runFor(200);
        EXPECT_EQ(getWindowRect(window()).left, c.stays ? before.left - 100 : before.left);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(MainWindowTest, KeyboardActivationGivesTheFocusBackAClickKeepsIt) {
    Simulation& sim = start();
    sim.runFor(1500);  // past the guard that the first layout's command set
    EXPECT_EQ(shell().clickGuard, 0);
    sim.activateByKeyboard(window());
    // Hidden and shown again without activation: still shown, and the
    // activation did not stand.
    EXPECT_TRUE(isWindowVisible(window()));
    EXPECT_NE(getActiveWindow(), window());

    sim.clickCaption(window());
    EXPECT_EQ(getActiveWindow(), window());
    EXPECT_NE(shell().clickGuard, 0);
    sim.runFor(1000);
    EXPECT_EQ(shell().clickGuard, 0);  // five 200-ms ticks later it has run out
}

TEST_F(MainWindowTest, RightClickHidesForMoreThanSixWholeSeconds) {
    Simulation& sim = start();
    sim.runFor(1000);
    sim.rightClickCaption(window());
    EXPECT_FALSE(isWindowVisible(window()));
    EXPECT_EQ(settings().stayInFront, 0);
    const int raisesWhileHidden = sim.raiseCount(window());
    sim.runFor(6900);
    EXPECT_FALSE(isWindowVisible(window()));
    EXPECT_EQ(sim.raiseCount(window()), raisesWhileHidden);
    sim.runFor(200);  // 7.1 s: seven whole seconds have passed
    EXPECT_TRUE(isWindowVisible(window()));
    EXPECT_EQ(settings().stayInFront, 1);
}

TEST_F(MainWindowTest, MinimiseShowsAnIconAndRestoreRecreatesTheWindowWhereItWas) {
    Simulation& sim = start();
    sim.runFor(1000);
    const Rect before = getWindowRect(window());
    const WindowHandle first = window();
    sim.act([&] { postMessage(first, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    EXPECT_TRUE(isIconic(first));
    EXPECT_EQ(getWindowText(first), "Tickora");
    EXPECT_EQ(profileValue("xPos"), std::to_string(before.right));
    EXPECT_EQ(profileValue("yPos"), std::to_string(before.top));

    sim.runFor(120'000);  // the caption stays the icon's title meanwhile
    EXPECT_EQ(getWindowText(first), "Tickora");
    sim.moveByOtherProgram(first, Point{10, 10});  // the icon is moved

    sim.act([&] { postMessage(first, WM_SYSCOMMAND, SC_RESTORE, 0); });
    EXPECT_FALSE(isWindow(first));
    ASSERT_TRUE(isWindow(window()));
    EXPECT_NE(window(), first);
    EXPECT_FALSE(isIconic(window()));
    EXPECT_EQ(getWindowRect(window()).right, before.right);
    EXPECT_EQ(getWindowRect(window()).top, before.top);
    EXPECT_FALSE(sim.finished());
    sim.runFor(1000);
    EXPECT_EQ(getWindowText(window()), " 3:06 PM Thu 7/07/94  ");
}

TEST_F(MainWindowTest, ClosingWhileMinimisedKeepsTheProfilePlace) {
    Simulation& sim = start();
    sim.runFor(1000);
    sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    setProfileValue("xPos", "333");
    sim.act([&] { settings().xPos = 555; });
    sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(profileValue("xPos"), "333");
}

TEST_F(MainWindowTest, CloseFromTheSystemMenuEndsTheProgram) {
    Simulation& sim = start();
    EXPECT_TRUE(sim.chooseSystemCommand(window(), SC_CLOSE));
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
}

}  // namespace
}  // namespace tickora::test
