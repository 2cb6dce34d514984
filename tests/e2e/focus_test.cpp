// The built program and the focus on a real X desktop (Xvfb and openbox):
// the clock appears without taking the focus, gives it back when another
// program activates it, keeps it when a person clicks it, and stays in
// front of other programs' windows.
#include "e2e/desktop_fixture.h"

#include <algorithm>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

// Every system command, the first layout included, lets an activation of
// the clock stand for five 200-ms ticks; after that the clock gives an
// activation it did not ask for back at once.
constexpr auto clickGuardTime = 1200ms;

std::size_t stackingIndex(const std::vector<DesktopProbe::WindowId>& stacking, DesktopProbe::WindowId window) {
    return static_cast<std::size_t>(std::find(stacking.begin(), stacking.end(), window) - stacking.begin());
}

TEST_F(DesktopTest, AppearingDoesNotTakeTheFocusFromAnotherWindow) {
    const WindowId other = otherWindow(100, 100);
    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == other; }));

    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();

    // The first layout hides and shows the window again a moment after it
    // appears; the focus stays where it was through that as well.
    EXPECT_TRUE(throughout([&] { return probe().activeWindow() == other; }, 1000ms))
        << "the active window became " << probe().activeWindow().value_or(0) << "; the clock is " << *window;
}

struct ActivationCase {
    const char* name;
    bool byClick;  // a person's click on the caption, or another program's request
    bool clockKeepsFocus;
};

// Test names and failure messages show the row by its name.
void PrintTo(const ActivationCase& row, std::ostream* out) { *out << row.name; }

class ActivationTest : public DesktopTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, OnlyAClickMakesTheClockKeepTheFocus) {
    const WindowId other = otherWindow(100, 100);
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    client().activate(other);
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == other; }));
    std::this_thread::sleep_for(clickGuardTime);

    probe().watchRootProperties();
    if (GetParam().byClick) {
        const ScreenRect place = probe().screenRect(*window).value();
        ASSERT_TRUE(clickAt(*window, place.width / 2, place.height / 2, 1));
    } else {
        client().activate(*window);  // as a task switcher does
    }
    ASSERT_TRUE(probe().waitForRootPropertyChange("_NET_ACTIVE_WINDOW", 1000ms))
        << "the window manager did not act on the activation";

    const WindowId expected = GetParam().clockKeepsFocus ? *window : other;
    EXPECT_TRUE(eventually([&] { return probe().activeWindow() == expected; }, 1000ms))
        << "the active window is " << probe().activeWindow().value_or(0) << "; the clock is " << *window
        << ", the other window " << other;
    EXPECT_TRUE(throughout([&] { return probe().activeWindow() == expected && probe().viewable(*window); }, 500ms));
}

auto caseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Activations, ActivationTest,
                         ::testing::Values(ActivationCase{"ByAnotherProgram", false, false},
                                           ActivationCase{"ByAClick", true, true}),
                         caseName);

TEST_F(DesktopTest, ComesBackInFrontOfWindowsPutOverIt) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const ScreenRect place = probe().screenRect(*window).value();
    // The focus elsewhere, so that the window manager puts the new window
    // on top rather than under the focused clock.
    const WindowId focused = otherWindow(50, 400);
    client().activate(focused);
    ASSERT_TRUE(eventually([&] { return probe().activeWindow() == focused; }));

    // A new window over the clock, and then the same window raised again and
    // again by activating it, each time as soon as the clock is back on top:
    // within a second the clock is back in front every time.
    const WindowId cover = otherWindow(place.left - 50, 0, 400, 200);
    auto clockOnTop = [&] {
        const std::vector<WindowId> stacking = probe().stackingBottomToTop();
        return stackingIndex(stacking, *window) < stacking.size() &&
               stackingIndex(stacking, *window) > stackingIndex(stacking, cover);
    };
    ASSERT_TRUE(eventually(clockOnTop, 1000ms)) << "the clock stayed below a window mapped over it";
    probe().watchRootProperties();
    for (int round = 1; round <= 5; ++round) {
        client().activate(cover);
        ASSERT_TRUE(probe().waitForRootPropertyChange("_NET_CLIENT_LIST_STACKING", 1000ms))
            << "the window manager did not raise the activated window";
        ASSERT_TRUE(eventually(clockOnTop, 1000ms)) << "the clock stayed below after activation " << round;
    }
}

}  // namespace
}  // namespace tickora::test
