// SPDX-License-Identifier: GPL-3.0-or-later
// The built program, the focus and staying in front on a real X desktop,
// under each window manager: the clock appears without taking the focus,
// leaves the focus where it is when another program activates it or it is
// restored from its icon, takes it when a person clicks it, and stays in
// front of other programs' windows until another program asks it not to.
#include "e2e/desktop_fixture.h"
#include "platform/x11/x11_desktop.h"

#include <algorithm>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

// Every system command, the first layout included, lets an activation of
// the clock stand for five 200-ms ticks, which a busy machine may stretch
// well beyond a second: a generous ceiling for waiting until it is over.
constexpr auto clickGuardCeiling = 15000ms;

// The commands another program sends the clock: stop and start staying in front.
constexpr long displayOff = 6000;
constexpr long displayOn = 6001;

TEST_P(DesktopTest, AppearingDoesNotTakeTheFocusFromAnotherWindow) {
    const WindowId other = otherWindow(100, 100);
    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().hasFocus(other); }));

    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();

    // The first layout hides and shows the window again a moment after it
    // appears; the focus stays where it was through that as well.
    EXPECT_TRUE(throughout([&] { return probe().hasFocus(other); }, 1000ms))
        << "the active window became " << probe().activeWindow().value_or(0) << "; the clock is " << *window;
}

enum class Activation { click, anotherProgram, restoreFromIcon };

struct ActivationCase {
    const char* name;
    Activation how;
    bool clockKeepsFocus;
    // The pointer rests over the clock meanwhile, without a click: that is
    // no reason to keep the focus.
    bool pointerOverClock = false;
};

// Test names and failure messages show the row by its name.
void PrintTo(const ActivationCase& row, std::ostream* out) { *out << row.name; }

class ActivationTest : public DesktopCaseTest<ActivationCase> {
protected:
    // Minimises the clock and restores it as a task list does; the program
    // replaces the window on a restore, so this is the new one.
    std::optional<WindowId> minimiseAndRestore(const ChildProcess& clock, WindowId window) {
        client().iconify(window);
        // Minimised, the program titles its icon "Tickora".
        if (!eventually([&] { return !probe().viewable(window) && probe().title(window) == "Tickora"; })) {
            return std::nullopt;
        }
        client().activate(window);
        std::optional<WindowId> restored;
        eventually([&] {
            restored = probe().findClient(clock.pid(), "Tickora");
            return restored && *restored != window && probe().viewable(*restored);
        });
        if (!restored || *restored == window) {
            ADD_FAILURE() << "the icon " << window << (probe().viewable(window) ? " is shown" : " is not shown")
                          << ", titled \"" << probe().title(window) << "\"; the clock's window now "
                          << restored.value_or(0);
            return std::nullopt;
        }
        return restored;
    }
};

TEST_P(ActivationTest, OnlyAClickMakesTheClockTakeTheFocus) {
    const WindowId other = otherWindow(100, 100);
    const WindowId second = otherWindow(100, 400);
    ChildProcess& clock = startClock();
    std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().hasFocus(other); }));
    if (row().pointerOverClock) {
        const ScreenRect place = probe().screenRect(*window).value();
        ASSERT_TRUE(xdotool({"mousemove", "--window", windowArgument(*window), std::to_string(place.width / 2),
                             std::to_string(place.height / 2)}));
    }

    switch (row().how) {
        case Activation::click: {
            const ScreenRect place = probe().screenRect(*window).value();
            ASSERT_TRUE(clickAt(*window, place.width / 2, place.height / 2, 1));
            break;
        }
        case Activation::anotherProgram: {
            // The window manager moves the focus on such a request, as it
            // does here for a window of another program; for the clock it
            // offers the focus, and the clock declines. The window manager
            // has handled the request once it has handled the next one,
            // which shows on another window. An activation that a window
            // manager forces on the clock would stand while the guard of its
            // first layout runs: the clock is then activated again until it
            // has not kept the focus.
            client().activate(second);
            ASSERT_TRUE(eventually([&] { return probe().hasFocus(second); }, slowDesktop));
            bool marked = false;
            auto windowManagerCaughtUp = [&] {
                marked = !marked;
                client().changeState(second, marked, "_NET_WM_STATE_ABOVE");
                return eventually([&] { return probe().hasState(second, "_NET_WM_STATE_ABOVE") == marked; },
                                  slowDesktop);
            };
            ASSERT_TRUE(eventually([&] {
                client().activate(other);
                if (!eventually([&] { return probe().hasFocus(other); }, slowDesktop)) {
                    return false;
                }
                client().activate(*window);  // as a task switcher does
                return windowManagerCaughtUp() && eventually([&] { return probe().hasFocus(other); }, 1000ms);
            }, clickGuardCeiling)) << "the clock kept every activation\n" << programOutput();
            break;
        }
        case Activation::restoreFromIcon:
            window = minimiseAndRestore(clock, *window);
            ASSERT_TRUE(window) << "the clock did not come back from its icon\n" << programOutput();
            break;
    }

    const WindowId expected = row().clockKeepsFocus ? *window : other;
    EXPECT_TRUE(eventually([&] { return probe().hasFocus(expected); }, 1000ms))
        << "the active window is " << probe().activeWindow().value_or(0) << ", the focus in "
        << probe().focusedTopLevel().value_or(0) << "; the clock is " << *window << ", the other window " << other;
    EXPECT_TRUE(throughout([&] { return probe().hasFocus(expected) && probe().viewable(*window); }, 1500ms))
        << "the active window is " << probe().activeWindow().value_or(0) << ", the focus in "
        << probe().focusedTopLevel().value_or(0) << ", the clock " << (probe().viewable(*window) ? "" : "not ")
        << "shown; the clock is " << *window << ", the other window " << other;

    if (row().clockKeepsFocus) {
        // The focus is the keyboard's: the menu key opens the system menu.
        const std::vector<WindowId> popupsBefore = probe().viewablePopups();
        ASSERT_TRUE(xdotool({"key", "shift+F10"}));
        EXPECT_TRUE(eventually([&] { return probe().viewablePopups().size() > popupsBefore.size(); }, 2000ms))
            << "the keys did not reach the clicked clock";
        ASSERT_TRUE(xdotool({"key", "Escape"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Activations, ActivationTest,
                         ::testing::Combine(everyWindowManager,
                                            ::testing::Values(ActivationCase{"ByAClick", Activation::click, true},
                                                              ActivationCase{"ByAnotherProgram",
                                                                             Activation::anotherProgram, false},
                                                              ActivationCase{"ByAnotherProgramUnderThePointer",
                                                                             Activation::anotherProgram, false, true},
                                                              ActivationCase{"ByARestoreFromTheIcon",
                                                                             Activation::restoreFromIcon, false})),
                         caseAndWindowManagerName<ActivationCase>);

TEST_P(EveryDesktopTest, StaysInFrontOfAFocusedWindowPutOverItAndLeavesItTheFocus) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const ScreenRect place = probe().screenRect(*window).value();
    EXPECT_TRUE(eventually([&] { return probe().hasState(*window, "_NET_WM_STATE_ABOVE"); }, 1000ms))
        << "the clock is not in the window manager's above state";

    // A new window over the clock takes the focus; then the focus goes back
    // and forth between it and another window, each activation raising the
    // window activated: the clock stays in front all along, and the focus
    // where the activations put it.
    const WindowId elsewhere = otherWindow(50, 400);
    const WindowId cover = otherWindow(place.left - 50, 0, 400, 200);
    for (int round = 1; round <= 3; ++round) {
        for (const WindowId activated : {elsewhere, cover}) {
            client().activate(activated);
            ASSERT_TRUE(eventually([&] { return probe().hasFocus(activated); }, 1000ms))
                << "the window manager did not activate " << activated << " in round " << round;
            EXPECT_TRUE(eventually([&] { return probe().stackedAbove(*window, cover); }, 1000ms))
                << "the clock stayed below the window over it in round " << round;
            EXPECT_TRUE(throughout(
                [&] { return probe().stackedAbove(*window, cover) && probe().hasFocus(activated); }, 300ms))
                << "round " << round;
        }
    }
}

TEST_P(DesktopTest, AnotherProgramTakesTheClockOutOfTheFrontAndBack) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const ScreenRect place = probe().screenRect(*window).value();
    const WindowId cover = otherWindow(place.left - 50, 0, 400, 200);
    ASSERT_TRUE(eventually([&] { return probe().stackedAbove(*window, cover); }, 1000ms));

    const std::string command(platform::x11::systemCommandAtomName);
    client().sendClientMessage(*window, command, displayOff);
    EXPECT_TRUE(eventually([&] { return !probe().hasState(*window, "_NET_WM_STATE_ABOVE"); }, 1000ms))
        << "the clock is still in the above state after " << displayOff;
    client().activate(cover);
    EXPECT_TRUE(eventually([&] { return probe().stackedAbove(cover, *window); }, 1000ms))
        << "an activated window did not come over the clock";
    EXPECT_TRUE(throughout([&] { return probe().stackedAbove(cover, *window); }, 600ms))
        << "the clock came back in front by itself";

    client().sendClientMessage(*window, command, displayOn);
    EXPECT_TRUE(eventually([&] { return probe().hasState(*window, "_NET_WM_STATE_ABOVE"); }, 1000ms))
        << "the clock is not in the above state again after " << displayOn;
    EXPECT_TRUE(eventually([&] { return probe().stackedAbove(*window, cover); }, 1000ms))
        << "the clock did not come back in front";
    EXPECT_TRUE(probe().hasFocus(cover)) << "coming back in front took the focus";
}

}  // namespace
}  // namespace tickora::test
