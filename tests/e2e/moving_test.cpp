// SPDX-License-Identifier: GPL-3.0-or-later
// The built program dragged by a person on a real X desktop, under each
// window manager: a drag of any length ends where the button is released
// (Lock Location puts the clock back), a drag to a screen edge neither
// resizes, maximises nor tiles the clock, nor can another program maximise
// it or make it full screen, and a session of drags, minimising and
// restoring prints nothing on standard error.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

// Where the pointer goes: by an offset from where it pressed, or to a
// point on an edge of the screen (the other coordinate kept).
enum class Target { offset, topEdge, leftEdge, rightEdge };

struct DragCase {
    const char* name;
    Target target;
    int dx = 0;
    int dy = 0;
    int steps = 0;
    std::chrono::milliseconds duration{};
    std::uint16_t lockLocation = 0;
};

// Test names and failure messages show the row by its name.
void PrintTo(const DragCase& row, std::ostream* out) { *out << row.name; }

// The states a window manager may put the clock into on a drag, none of
// which it should.
constexpr const char* resizingStates[] = {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
                                          "_NET_WM_STATE_FULLSCREEN"};

class DragTest : public DesktopCaseTest<DragCase> {};

TEST_P(DragTest, TheClockEndsWhereTheButtonIsReleasedWithItsSizeUnchanged) {
    ASSERT_TRUE(writeConfiguration(home(), [&](Settings& record) { record.lockLocation = row().lockLocation; }));
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect start = *atFirstPlace;

    const int x = start.left + start.width / 2;
    const int y = start.top + start.height / 2;
    int toX = x + row().dx;
    int toY = y + row().dy;
    switch (row().target) {
        case Target::offset:
            break;
        case Target::topEdge:
            toY = 0;
            break;
        case Target::leftEdge:
            toX = 0;
            break;
        case Target::rightEdge:
            toX = screenWidth() - 1;
            break;
    }
    ASSERT_TRUE(drag(x, y, toX, toY, row().steps, row().duration));
    // Where the window manager leaves the clock: after its last move, which
    // may put a window back inside the screen.
    const std::optional<ScreenRect> still = placeOnceStill(*window);
    ASSERT_TRUE(still) << "the clock did not come to rest after the drag";
    const ScreenRect released = *still;

    auto sizeKept = [&] {
        const std::optional<ScreenRect> now = probe().screenRect(*window);
        return now && now->width == start.width && now->height == start.height;
    };
    EXPECT_TRUE(sizeKept()) << released.width << "x" << released.height << " after the drag, " << start.width << "x"
                            << start.height << " before";
    if (row().lockLocation != 0) {
        EXPECT_TRUE(eventually([&] { return probe().screenRect(*window) == start; }, 1000ms))
            << "a locked clock was not put back";
    } else {
        // The clock followed the pointer a good part of the way: a window
        // manager starts to move it only some steps into the drag.
        EXPECT_GE((std::abs(released.left - start.left) + std::abs(released.top - start.top)) * 3,
                  std::abs(toX - x) + std::abs(toY - y))
            << "the clock went from " << start.left << "," << start.top << " only to " << released.left << ","
            << released.top;
        // Past the three ticks of the move guard, the place is still taken
        // as the person's. At an edge the window manager may yet pull a
        // clock half off the screen back onto it (xfwm4 does), but the clock
        // never goes back to where the drag began.
        // The drag began with a click: the clock keeps the focus, and shown,
        // however long the window manager held the keyboard meanwhile.
        EXPECT_TRUE(throughout(
            [&] {
                const std::optional<ScreenRect> now = probe().screenRect(*window);
                const bool placed = row().target == Target::offset ? now == released : now && *now != start;
                return placed && probe().viewable(*window) && probe().activeWindow() == *window;
            },
            1500ms))
            << "the clock did not stay shown, focused and where it was released, " << released.left << ","
            << released.top
            << "; it is at " << probe().screenRect(*window).value_or(ScreenRect{}).left << ","
            << probe().screenRect(*window).value_or(ScreenRect{}).top;
    }
    for (const char* state : resizingStates) {
        EXPECT_FALSE(probe().hasState(*window, state)) << state;
    }
    EXPECT_TRUE(sizeKept());
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Combine(everyWindowManager,
                       ::testing::Values(DragCase{"Quick", Target::offset, -200, 150, 10, 300ms},
                                         // Longer than three 200-ms ticks from the press.
                                         DragCase{"Slow", Target::offset, -200, 150, 10, 1500ms},
                                         DragCase{"SlowLocked", Target::offset, -200, 150, 10, 1500ms, 1},
                                         DragCase{"ToTheTopEdge", Target::topEdge, -150, 0, 8, 1000ms},
                                         DragCase{"ToTheLeftEdge", Target::leftEdge, 0, 200, 8, 1000ms},
                                         DragCase{"ToTheRightEdge", Target::rightEdge, 0, 200, 8, 1000ms})),
    caseAndWindowManagerName<DragCase>);

struct StateCase {
    const char* name;
    const char* firstState;
    const char* secondState;
};

// Test names and failure messages show the row by its name.
void PrintTo(const StateCase& row, std::ostream* out) { *out << row.name; }

class ResizingStateTest : public DesktopCaseTest<StateCase> {};

// The size hints and the Motif functions leave the window manager nothing
// to resize: asked by another program (a task list, a key of the window
// manager) to maximise the clock or to make it full screen, it declines, or
// grants it for a moment (openbox and xfwm4 now and then make the clock full
// screen) and the clock asks to leave the state at once.
TEST_P(ResizingStateTest, AnotherProgramCannotMakeTheClockBigger) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);

    const WindowId marker = otherWindow(50, 400);
    client().changeState(*window, true, row().firstState, row().secondState);
    // The window manager has handled the request once it has handled the
    // next one, which shows on another window.
    client().changeState(marker, true, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(eventually([&] { return probe().hasState(marker, "_NET_WM_STATE_ABOVE"); }));
    auto asBefore = [&] {
        return probe().screenRect(*window) == atFirstPlace && !probe().hasState(*window, row().firstState) &&
               probe().hasState(*window, "_NET_WM_STATE_ABOVE");
    };
    EXPECT_TRUE(eventually(asBefore, 1000ms))
        << "the clock is now " << probe().screenRect(*window).value_or(ScreenRect{}).width << "x"
        << probe().screenRect(*window).value_or(ScreenRect{}).height;
    EXPECT_TRUE(throughout(asBefore, 500ms));
}

INSTANTIATE_TEST_SUITE_P(
    States, ResizingStateTest,
    ::testing::Combine(everyWindowManager,
                       ::testing::Values(StateCase{"Maximised", "_NET_WM_STATE_MAXIMIZED_VERT",
                                                   "_NET_WM_STATE_MAXIMIZED_HORZ"},
                                         StateCase{"FullScreen", "_NET_WM_STATE_FULLSCREEN", ""})),
    caseAndWindowManagerName<StateCase>);

// Qt complains on standard error of every client message it receives and
// does not know; the clock takes in nothing that is not meant for it.
TEST_P(DesktopTest, ASessionOfDragsMinimisingAndRestoringPrintsNothingOnStandardError) {
    ChildProcess& clock = startClock();
    std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const WindowId other = otherWindow(100, 300);
    client().activate(other);

    for (const std::chrono::milliseconds duration : {200ms, 1000ms}) {
        const ScreenRect place = probe().screenRect(*window).value();
        const int x = place.left + place.width / 2;
        const int y = place.top + place.height / 2;
        ASSERT_TRUE(drag(x, y, x - 100, y + 100, 5, duration));
        // The window manager ends its move before anything else is asked of it.
        ASSERT_TRUE(placeOnceStill(*window));
    }
    client().iconify(*window);
    ASSERT_TRUE(eventually([&] { return !probe().viewable(*window) && probe().title(*window) == "Tickora"; }));
    client().activate(*window);
    ASSERT_TRUE(eventually([&] {
        window = probe().findClient(clock.pid(), "Tickora");
        return window && probe().viewable(*window) && probe().title(*window) != "Tickora";
    })) << "the clock did not come back from its icon\n" << programOutput();
    std::this_thread::sleep_for(500ms);

    EXPECT_TRUE(clock.running());
    EXPECT_EQ(clock.errorOutput(), "");
}

}  // namespace
}  // namespace tickora::test
