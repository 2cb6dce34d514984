// SPDX-License-Identifier: GPL-3.0-or-later
// The screen-saver detection library against the layer in simulation mode:
// every row of the table of screen savers with its condition, the lock
// screen's last word, the guard, the hidden state and the saved rectangle,
// and the black fill over the old place. The program runs in mode None, so
// only the test calls the library.
#include "noctiva/noctiva.h"
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;

using OtherWindow = Simulation::OtherWindow;

// Sized 0 x 0. The library moves the window to 0, 0 as well, but the clock's
// Anti-Cascade then puts the empty window back at its own corner.
bool outOfSight(WindowHandle window) {
    const Rect place = getWindowRect(window);
    return place.width() == 0 && place.height() == 0;
}

class CheckSaverTest : public ProgramTest {
protected:
    void SetUp() override {
        writeConfiguration([](Settings& record) { record.saverMode = SaverMode::none; });
        start().runFor(1'000);
        shown_ = getWindowRect(window());
    }

    void TearDown() override {
        // The library's state lives as long as the process: every test
        // leaves it with the window shown.
        for (const WindowHandle other : others_) {
            simulation().removeForeignWindow(other);
        }
        simulation().setScreenSaverRunning(false);
        EXPECT_EQ(check(), 0);
    }

    std::int16_t check(std::uint16_t guard = noctiva::checkSaverGuard) {
        std::int16_t result = -1;
        simulation().act([&] { result = CHECKSAVER(static_cast<std::uint16_t>(window()), guard); });
        return result;
    }

    WindowHandle add(const OtherWindow& other) {
        others_.push_back(simulation().addForeignWindow(other));
        return others_.back();
    }

    Rect shown_;
    std::vector<WindowHandle> others_;
};

TEST_F(CheckSaverTest, TheVersionAndTheExitRoutine) {
    EXPECT_EQ(GETNOCTIVALIBVERSION(), 100);
    EXPECT_EQ(WEP(0), 1);
}

// One row per condition of the table; `active` names the window made the
// desktop's active one (an index into windows, or -1).
struct TableCase {
    const char* name;
    std::vector<OtherWindow> windows;
    int active;
    bool seen;
};

class CheckSaverTableTest : public CheckSaverTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(CheckSaverTableTest, SeenHidesOnceAndTheSavedRectangleComesBackExactly) {
    const TableCase& c = GetParam();
    std::vector<WindowHandle> handles;
    for (const OtherWindow& other : c.windows) {
        handles.push_back(add(other));
    }
    simulation().activateForeignWindow(c.active >= 0 ? handles[static_cast<std::size_t>(c.active)] : noWindow);

    EXPECT_EQ(check(), c.seen ? 1 : 0);
    EXPECT_EQ(outOfSight(window()), c.seen);
    // Later calls while it runs neither take the rectangle again nor move.
    simulation().moveByOtherProgram(window(), Point{10, 10});
    const Rect whileRunning = getWindowRect(window());
    EXPECT_EQ(check(), c.seen ? 1 : 0);
    EXPECT_EQ(check(), c.seen ? 1 : 0);
    EXPECT_EQ(getWindowRect(window()), whileRunning);

    for (const WindowHandle handle : handles) {
        simulation().removeForeignWindow(handle);
    }
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(getWindowRect(window()), c.seen ? shown_ : whileRunning);
    EXPECT_TRUE(isWindowVisible(window()));
}

const Rect idleWildPlace{100, 100, 300, 200};
// Covers the point (left edge of "IdleWild", its bottom - 3) when on top.
const Rect overIdleWildPoint{90, 190, 150, 260};
const Rect besideIdleWildPoint{400, 400, 500, 500};

INSTANTIATE_TEST_SUITE_P(
    Table, CheckSaverTableTest,
    ::testing::Values(
        TableCase{"nothing", {}, -1, false},
        TableCase{"FireWork maximised", {{"FireWork", {0, 0, 1024, 768}, true}}, -1, true},
        TableCase{"FireWork not maximised", {{"FireWork"}}, -1, false},
        TableCase{"Saver", {{"Saver"}}, -1, true},
        TableCase{"Sleep active", {{"Sleep"}}, 0, true},
        TableCase{"Sleep not active", {{"Sleep"}, {"Other"}}, 1, false},
        TableCase{"WindowsScreenSaverClass", {{"WindowsScreenSaverClass"}}, -1, true},
        TableCase{"ScrnSaveClass", {{"ScrnSaveClass"}}, -1, true},
        TableCase{"BlankerClass active", {{"BlankerClass"}}, 0, true},
        TableCase{"BlankerClass not active", {{"BlankerClass"}, {"Other"}}, 1, false},
        TableCase{"blankerclass active: case matters", {{"blankerclass"}}, 0, false},
        TableCase{"IWBKG at the IdleWild point", {{"IdleWild", idleWildPlace}, {"IWBKG", overIdleWildPoint}}, -1,
                  true},
        TableCase{"IWBKG beside the IdleWild point", {{"IdleWild", idleWildPlace}, {"IWBKG", besideIdleWildPoint}},
                  -1, false},
        TableCase{"IWBKG without IdleWild", {{"IWBKG", overIdleWildPoint}}, -1, false},
        TableCase{"shadesBlackWindow", {{"shadesBlackWindow"}}, -1, true},
        TableCase{"Display", {{"Display"}}, -1, true},
        TableCase{"LockScreen", {{"LockScreen"}}, -1, true},
        TableCase{"Saver with a minimised LockScreen", {{"Saver"}, {"LockScreen", {}, false, true}}, -1, false},
        TableCase{"a minimised Saver still counts", {{"Saver", {}, false, true}}, -1, true},
        TableCase{"a class not in the table", {{"Screensaver"}}, 0, false}),
    [](const ::testing::TestParamInfo<TableCase>& info) {
        std::string name;
        for (const char character : std::string(info.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
        }
        return name;
    });

TEST_F(CheckSaverTest, AWrongGuardChangesNothingEvenWhileAScreenSaverRuns) {
    const WindowHandle saver = add({"Saver"});
    for (const std::uint16_t wrong : {std::uint16_t{0}, std::uint16_t(noctiva::checkSaverGuard + 1),
                                      std::uint16_t(noctiva::checkSaverGuard ^ 0x8000)}) {
        EXPECT_EQ(check(wrong), 0);
        EXPECT_EQ(getWindowRect(window()), shown_);
    }
    ASSERT_EQ(check(), 1);
    simulation().removeForeignWindow(saver);
    EXPECT_EQ(check(0), 0);
    EXPECT_TRUE(outOfSight(window()));  // not restored either
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(getWindowRect(window()), shown_);
}

TEST_F(CheckSaverTest, AMinimisedLockScreenBringsAHiddenClockBack) {
    add({"Saver"});
    ASSERT_EQ(check(), 1);
    const WindowHandle lock = add({"LockScreen", {}, false, true});
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(getWindowRect(window()), shown_);
    simulation().removeForeignWindow(lock);
    EXPECT_EQ(check(), 1);
}

TEST_F(CheckSaverTest, TheDesktopsScreenSaverCountsAfterTheTableAndBeforeTheLockScreen) {
    simulation().setScreenSaverRunning(true);
    EXPECT_EQ(check(), 1);
    add({"LockScreen", {}, false, true});
    EXPECT_EQ(check(), 0);
}

TEST_F(CheckSaverTest, SleepIsPaintedBlackOverTheOldPlace) {
    const WindowHandle sleep = add({"Sleep", {0, 0, 1024, 768}});
    simulation().activateForeignWindow(sleep);
    ASSERT_EQ(check(), 1);
    ASSERT_EQ(simulation().blackFills().size(), 1u);
    EXPECT_EQ(simulation().blackFills()[0].window, sleep);
    EXPECT_EQ(simulation().blackFills()[0].rect,
              (Rect{shown_.left - 5, shown_.top - 5, shown_.right + 5, shown_.bottom + 3}));
    // Another screen saver hides the clock without painting anything.
    simulation().removeForeignWindow(sleep);
    ASSERT_EQ(check(), 0);
    add({"Saver"});
    ASSERT_EQ(check(), 1);
    EXPECT_EQ(simulation().blackFills().size(), 1u);
}

}  // namespace
}  // namespace tickora::test
