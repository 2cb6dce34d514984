// SPDX-License-Identifier: GPL-3.0-or-later
// Screen-saver compatibility of the whole program in simulation mode: the
// Delay mode hiding the clock after the Delay time without input and
// bringing it back on input, the Auto mode following a screen saver through
// the detection library, and the activity word between program and hook.
#include "platform/time/clock.h"
#include "shell/activity_word.h"
#include "shell/shell_state.h"
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;

using ScreenSaverTest = ProgramTest;

constexpr std::int64_t tickStep = 100;  // finer than either timer

// Sized 0 x 0. The window is moved to 0, 0 as well, but Anti-Cascade (on by
// default) then puts the empty window back at the clock's corner.
bool outOfSight(WindowHandle window) {
    const Rect place = getWindowRect(window);
    return place.width() == 0 && place.height() == 0;
}

// Runs in small steps until the clock is out of sight (or back in sight
// when `wanted` is false); the virtual time it happened, or nothing.
std::optional<std::int64_t> runUntilHidden(Simulation& sim, WindowHandle window, std::int64_t limit,
                                           bool wanted = true) {
    for (std::int64_t waited = 0; waited <= limit; waited += tickStep) {
        if (outOfSight(window) == wanted) {
            return elapsedMilliseconds();
        }
        sim.runFor(tickStep);
    }
    return std::nullopt;
}

// The program in Delay mode with this Delay time and seconds shown.
class DelayModeTest : public ProgramTest {
protected:
    // Without Anti-Cascade the clock stays where another program puts it.
    Simulation& startDelay(std::int16_t delaySeconds, std::uint16_t antiCascade = 1) {
        writeConfiguration([&](Settings& record) {
            record.saverMode = SaverMode::delay;
            record.saverDelaySeconds = delaySeconds;
            record.showSeconds = 1;
            record.antiCascade = antiCascade;
        });
        Simulation& sim = start();
        sim.runFor(1000);
        return sim;
    }

    // Moves the mouse by one pixel and lets the next tick take it in.
    void nudgeMouse(Simulation& sim) {
        const Point now = getCursorPos();
        sim.moveCursor(Point{now.x + 1, now.y});
        sim.runFor(200);
    }
};

TEST_F(DelayModeTest, HidesAtTheFirstTestAboveTheDelayTimeAndStaysHiddenWithoutInput) {
    Simulation& sim = startDelay(296);
    const Rect shown = getWindowRect(window());
    nudgeMouse(sim);
    const std::int64_t lastInput = shell().lastActivityAt;

    const std::optional<std::int64_t> hiddenAt = runUntilHidden(sim, window(), 300'000);
    ASSERT_TRUE(hiddenAt);
    EXPECT_GE(*hiddenAt - lastInput, 297'000);
    EXPECT_LE(*hiddenAt - lastInput, 298'000);
    EXPECT_TRUE(outOfSight(window()));
    EXPECT_EQ(shell().hiddenByDelay, 1);
    EXPECT_EQ(CURRENTSAVERSECONDS.load(), 2);

    // Hidden and idle: the caption (seconds shown) is not refreshed.
    const std::string caption = getWindowText(window());
    sim.runFor(10'000);
    EXPECT_TRUE(outOfSight(window()));
    EXPECT_EQ(getWindowText(window()), caption);
    EXPECT_NE(shown, getWindowRect(window()));
}

TEST_F(DelayModeTest, OnePixelOfMouseMovementBringsTheClockBackAtTheNextTick) {
    // The second place is the left edge of the screen, where the saved
    // rectangle's left is 0.
    for (const Point place : {Point{600, 40}, Point{0, 40}}) {
        SCOPED_TRACE(place.x);
        Simulation& sim = startDelay(5, 0);
        sim.moveByOtherProgram(window(), place);
        const Rect shown = getWindowRect(window());
        ASSERT_EQ(shown.left, place.x);
        ASSERT_TRUE(runUntilHidden(sim, window(), 10'000));

        const Point cursor = getCursorPos();
        sim.moveCursor(Point{cursor.x, cursor.y + 1});
        sim.runFor(200);  // the next tick of either timer
        EXPECT_EQ(getWindowRect(window()), shown);
        EXPECT_TRUE(isWindowVisible(window()));
        EXPECT_EQ(shell().hiddenByDelay, 0);
        EXPECT_EQ(CURRENTSAVERSECONDS.load(), 0);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(DelayModeTest, AReportOfTheHookBringsTheClockBackWithinASecond) {
    Simulation& sim = startDelay(5);
    const Rect shown = getWindowRect(window());
    const std::optional<std::int64_t> hiddenAt = runUntilHidden(sim, window(), 10'000);
    ASSERT_TRUE(hiddenAt);
    sim.runFor(2'200 - (elapsedMilliseconds() - *hiddenAt));
    // The hook's report wakes the tick: the clock is back at once on
    // deadlines, at the next 500-ms tick when every timer message comes.
    sim.act([] { SETSAVERSECONDS(1); });
    if (!everyTimerMessage()) {
        EXPECT_EQ(CURRENTSAVERSECONDS.load(), 0);  // taken in at once
        EXPECT_FALSE(outOfSight(window()));
    }
    sim.runFor(500);
    EXPECT_EQ(CURRENTSAVERSECONDS.load(), 0);
    EXPECT_FALSE(outOfSight(window()));
    EXPECT_EQ(getWindowRect(window()), shown);
}

// Typing into a window the X server does not see (a native window of a
// Wayland session) reaches the program only through the desktop's idle
// source, which reports it once a second while it goes on.
TEST_F(DelayModeTest, InputSeenOnlyByTheDesktopsIdleSourceKeepsTheClockShownAndBringsItBack) {
    Simulation& sim = startDelay(5);
    const Rect shown = getWindowRect(window());
    constexpr std::int64_t reportEvery = 1'000;
    for (std::int64_t typed = 0; typed < 20'000; typed += reportEvery) {
        sim.act([&sim] { sim.reportDesktopInput(); });
        sim.runFor(reportEvery);
        ASSERT_FALSE(outOfSight(window())) << "hidden after " << typed << " ms of typing";
    }
    const std::int64_t stoppedAt = elapsedMilliseconds();
    const std::optional<std::int64_t> hiddenAt = runUntilHidden(sim, window(), 10'000);
    ASSERT_TRUE(hiddenAt);
    EXPECT_GE(*hiddenAt - stoppedAt, 5'000);

    sim.act([&sim] { sim.reportDesktopInput(); });
    EXPECT_TRUE(runUntilHidden(sim, window(), 1'500, false));
    EXPECT_EQ(getWindowRect(window()), shown);
}

TEST_F(DelayModeTest, ADelayTimeOfZeroOrLessNeverHides) {
    for (const std::int16_t delaySeconds : {0, -5}) {
        SCOPED_TRACE(delaySeconds);
        Simulation& sim = startDelay(delaySeconds);
        EXPECT_FALSE(runUntilHidden(sim, window(), 1'000'000));
        EXPECT_EQ(CURRENTSAVERSECONDS.load(), 0);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(ScreenSaverTest, TheHookReportIsTakenInInEveryMode) {
    for (const std::uint16_t mode : {SaverMode::automatic, SaverMode::delay, SaverMode::none}) {
        SCOPED_TRACE(mode);
        writeConfiguration([&](Settings& record) { record.saverMode = mode; });
        Simulation& sim = start();
        sim.runFor(5'000);
        const std::int64_t reportedAt = elapsedMilliseconds();
        sim.act([] { SETSAVERSECONDS(1); });
        sim.runFor(200);  // the tick it wakes, or the next of either timer, takes it in
        EXPECT_EQ(CURRENTSAVERSECONDS.load(), 0);
        EXPECT_GE(shell().lastActivityAt, reportedAt);
        EXPECT_LE(shell().lastActivityAt, reportedAt + 200);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(ScreenSaverTest, AutoModeFollowsAScreenSaverAndNoneLeavesTheClockAlone) {
    struct Case {
        std::uint16_t mode;
        bool hides;
    };
    for (const Case c : {Case{SaverMode::automatic, true}, Case{SaverMode::none, false},
                         Case{SaverMode::delay, false}}) {
        SCOPED_TRACE(c.mode);
        writeConfiguration([&](Settings& record) {
            record.saverMode = c.mode;
            record.saverDelaySeconds = 0;
        });
        Simulation& sim = start();
        sim.runFor(1'000);
        const Rect shown = getWindowRect(window());
        const WindowHandle saver = sim.addForeignWindow("Saver");
        sim.runFor(500);
        EXPECT_EQ(outOfSight(window()), c.hides);
        sim.runFor(5'000);
        EXPECT_EQ(outOfSight(window()), c.hides);
        sim.removeForeignWindow(saver);
        sim.runFor(500);
        EXPECT_EQ(getWindowRect(window()), shown);
        EXPECT_TRUE(isWindowVisible(window()));
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(ScreenSaverTest, TheDesktopsOwnScreenSaverCountsInAutoMode) {
    writeConfiguration([](Settings&) {});
    Simulation& sim = start();
    sim.runFor(1'000);
    const Rect shown = getWindowRect(window());
    sim.setScreenSaverRunning(true);
    sim.runFor(500);
    EXPECT_TRUE(outOfSight(window()));
    sim.setScreenSaverRunning(false);
    sim.runFor(500);
    EXPECT_EQ(getWindowRect(window()), shown);
}

}  // namespace
}  // namespace tickora::test
