// SPDX-License-Identifier: GPL-3.0-or-later
// The clock tick: how often the caption changes, the first layout, staying
// in front, and the timers in the caption.
#include "display/caption.h"
#include "shell/shell_state.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"
#include "timers/timer_slots.h"

#include <set>

namespace tickora::test {
namespace {

using namespace platform;

using ClockTickTest = ProgramTest;

// Runs `seconds` in 100-ms steps and collects every caption seen.
std::vector<std::string> captionsOver(Simulation& sim, WindowHandle window, int seconds) {
    // Starts with the caption already shown, so a span with no change gives one entry and each
    // change adds one more.
    std::vector<std::string> captions{getWindowText(window)};
    // Ten 100-ms steps per second, so 10 seconds is 100 steps and a caption changing every 500 ms
    // is seen at each change.
    for (int step = 0; step < seconds * 10; ++step) {
        sim.runFor(100);
        if (getWindowText(window) != captions.back()) {
            captions.push_back(getWindowText(window));
        }
    }
    return captions;
}

TEST_F(ClockTickTest, CaptionRefreshRates) {
    struct Case {
        const char* name;
        std::uint16_t showSeconds, blinkColon;
        std::size_t changesIn10Seconds;
    };
    // Counts include the first caption: seconds over 10 seconds give 10 changes plus one, 11; a
    // colon blinking every 500 ms gives 20 plus one, 21; with seconds shown the blink setting
    // changes nothing.
    const Case cases[] = {
        {"minutes only: nothing changes within the minute", 0, 0, 1},
        {"seconds: once a second", 1, 0, 11},
        {"blinking colon: every 500 ms", 0, 1, 21},
        {"seconds never blink", 1, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfiguration([&](Settings& record) {
            record.showSeconds = c.showSeconds;
            record.blinkColon = c.blinkColon;
        });
        Simulation& sim = start({.start = *parseLocalTime("1994-07-07 15:04:20")});
        // One second is run before counting, so the counted span starts after the first
        // housekeeping tick.
        sim.runFor(1000);
        const std::vector<std::string> captions = captionsOver(sim, window(), 10);
        EXPECT_EQ(captions.size(), c.changesIn10Seconds);
        // Only when the colon blinks: of the first two captions, exactly one has the colon.
        if (c.blinkColon && !c.showSeconds) {
            EXPECT_EQ(captions[0].find(':') == std::string::npos, captions[1].find(':') != std::string::npos);
        }
        // Each case starts the program again in this one test, so the session is ended and the
        // instance lock given back before the next case.
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(ClockTickTest, CaptionFollowsTheMinute) {
    // Two seconds before midnight: after 2.5 seconds the hour, the weekday and the date have all
    // moved in one caption.
    Simulation& sim = start({.start = *parseLocalTime("1994-07-07 23:59:58")});
    EXPECT_EQ(getWindowText(window()), "11:59 PM Thu 7/07/94  ");
    sim.runFor(2500);
    EXPECT_EQ(getWindowText(window()), "12:00 AM Fri 7/08/94  ");
}

TEST_F(ClockTickTest, FirstHousekeepingTickLaysOutOnceThenStaysInFront) {
    Simulation& sim = start();
    // The layout waits for the first 200-ms tick and happens once; being put in front only starts
    // after it.
    EXPECT_EQ(shell().layoutPending, 1);
    sim.runFor(200);
    EXPECT_EQ(shell().layoutPending, 0);
    EXPECT_EQ(sim.raiseCount(window()), 0);
    EXPECT_FALSE(sim.isTopmost(window()));
    sim.runFor(1000);
    EXPECT_TRUE(sim.isTopmost(window()));
    // Five raises in the following second, one per 200-ms tick.
    EXPECT_EQ(sim.raiseCount(window()), 5);
    // Each tick asks again; the window is told of the state only once.
    sim.runFor(60'000);
    EXPECT_EQ(sim.topmostChanges(window()), 1);
}

TEST_F(ClockTickTest, OtherProgramsCanTakeTheClockOutOfTheFront) {
    Simulation& sim = start();
    sim.runFor(1000);
    // For each command, whether the clock is in front a second later and how many raises that
    // second held: five when in front, none when not; the two toggles show it flips each way.
    const struct {
        std::uintptr_t command;
        bool inFront;
        int raisesPerSecond;
    } steps[] = {{displayOffCommand, false, 0},
                 {displayOnCommand, true, 5},
                 {displayToggleCommand, false, 0},
                 {displayToggleCommand, true, 5}};
    for (const auto& step : steps) {
        sim.act([&] { sendMessage(window(), WM_SYSCOMMAND, step.command, 0); });
        const int before = sim.raiseCount(window());
        sim.runFor(1000);
        EXPECT_EQ(sim.isTopmost(window()), step.inFront) << "after command " << step.command;
        EXPECT_EQ(sim.raiseCount(window()) - before, step.raisesPerSecond) << "after command " << step.command;
    }
    // Releasing the mouse button in the caption also brings it back.
    sim.act([&] { sendMessage(window(), WM_SYSCOMMAND, displayOffCommand, 0); });
    sim.runFor(200);
    EXPECT_FALSE(sim.isTopmost(window()));
    // A click in the caption is enough to bring the clock back in front while it was out of it.
    sim.clickCaption(window());
    const int before = sim.raiseCount(window());
    sim.runFor(1000);
    EXPECT_TRUE(sim.isTopmost(window()));
    EXPECT_EQ(sim.raiseCount(window()) - before, 5);
}

TEST_F(ClockTickTest, StayInFrontOffNeverRaises) {
    writeConfiguration([](Settings& record) { record.stayInFront = 0; });
    Simulation& sim = start();
    sim.runFor(5000);
    EXPECT_EQ(sim.raiseCount(window()), 0);
    EXPECT_FALSE(sim.isTopmost(window()));
    EXPECT_EQ(sim.topmostChanges(window()), 0);
}

TEST_F(ClockTickTest, RunningStopwatchReplacesTheClockAndCountsEachSecond) {
    writeConfiguration([](Settings& record) {
        std::strcpy(record.leftSpace, "<");
        std::strcpy(record.rightSpace, ">");
    });
    Simulation& sim = start();
    sim.runFor(1000);
    // Slot 0 is started by hand with its mark at the current elapsed time; 3.1 seconds later the
    // caption shows three whole seconds, framed by the extra text on each side.
    sim.act([] {
        timerSlots()[0].running = 1;
        timerSlots()[0].markTime = elapsedMilliseconds();
    });
    sim.runFor(3100);
    EXPECT_EQ(getWindowText(window()), "< S1 00:00:03>");
    // An hour more shows as 01:00:03, so hours are counted too.
    sim.runFor(3600'000);
    EXPECT_EQ(getWindowText(window()), "< S1 01:00:03>");
}

TEST_F(ClockTickTest, MinimisedClockLeavesItsCaptionAlone) {
    writeConfiguration([](Settings& record) { record.showSeconds = 1; });
    Simulation& sim = start();
    sim.runFor(1000);
    // Once minimised, the caption stays the program's name for ten seconds even with seconds
    // shown, and no raise is made.
    sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    const int raises = sim.raiseCount(window());
    sim.runFor(10'000);
    EXPECT_EQ(getWindowText(window()), "Tickora");
    EXPECT_EQ(sim.raiseCount(window()), raises);
}

}  // namespace
}  // namespace tickora::test
