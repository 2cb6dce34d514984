// SPDX-License-Identifier: GPL-3.0-or-later
// The tick on deadlines: how many timer messages an idle clock takes in each
// mode, the seconds on the whole second, and the events that wake it. The
// whole suite also runs with every timer message delivered
// (TICKORA_EVERY_TICK=1); there the counts are those of the two timers.
#include "display/settings.h"
#include "platform/time/clock.h"
#include "shell/activity_word.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"
#include "timers/timer_slots.h"

#include <functional>
#include <set>

namespace tickora::test {
namespace {

using namespace platform;

using TickDeadlinesTest = ProgramTest;

constexpr std::int64_t tenMinutes = 600'000;
// The clock's two timers, 500 ms and 200 ms, over ten minutes.
constexpr std::uint64_t everyMessageInTenMinutes = tenMinutes / 500 + tenMinutes / 200;

bool outOfSight(WindowHandle window) {
    const Rect place = getWindowRect(window);
    return place.width() == 0 && place.height() == 0;
}

TEST_F(TickDeadlinesTest, TimerMessagesInTenIdleMinutes) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> settings;
        // What is on the desktop or open once the clock runs.
        std::function<void(Simulation&, WindowHandle)> setUp;
        std::uint64_t messages;  // on deadlines
    };
    const auto none = [](Simulation&, WindowHandle) {};
    const auto defaults = [](Settings&) {};
    const Case cases[] = {
        {"default settings: the minute", defaults, none, 10},
        {"seconds shown: each second", [](Settings& record) { record.showSeconds = 1; }, none, 600},
        {"blinking colon: each half second", [](Settings& record) { record.blinkColon = 1; }, none, 1200},
        // A stopwatch started between two seconds changes on its own
        // seconds; the caption's minute comes besides.
        {"a stopwatch shown",
         defaults,
         [](Simulation& sim, WindowHandle) {
             sim.runFor(370);
             sim.act([] {
                 TimerSlot& stopwatch = timerSlots()[0];
                 stopwatch.running = 1;
                 stopwatch.markTime = elapsedMilliseconds();
             });
         },
         610},
        {"the Timers dialog open, nothing running", defaults,
         [](Simulation& sim, WindowHandle window) { sim.chooseSystemCommand(window, timersCommand); }, 10},
        {"Delay mode, hidden after its delay",
         [](Settings& record) {
             record.saverMode = SaverMode::delay;
             record.saverDelaySeconds = 5;
         },
         none, 10},
        {"Auto mode with a screen saver's window up", defaults,
         [](Simulation& sim, WindowHandle) { sim.addForeignWindow("Saver"); }, 10},
        {"minimised", defaults, [](Simulation& sim, WindowHandle window) {
             sim.act([window] { showWindow(window, Show::minimize); });
         }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfiguration(c.settings);
        Simulation& sim = start({.start = *parseLocalTime("1994-07-07 15:04:30")});
        c.setUp(sim, window());
        sim.runFor(30'000);  // to the whole minute, past the first layout and any hiding
        const std::uint64_t before = sim.timerMessages();
        sim.runFor(tenMinutes);
        const std::uint64_t messages = sim.timerMessages() - before;
        if (everyTimerMessage()) {
            EXPECT_NEAR(static_cast<double>(messages), static_cast<double>(everyMessageInTenMinutes), 2.0);
        } else {
            EXPECT_EQ(messages, c.messages);
        }
        sim.endSession();
        releaseInstanceLock();
    }
}

// Started a third of a second past a whole second, the caption still changes
// on each whole second of the wall clock, each second once.
TEST_F(TickDeadlinesTest, SecondsChangeOnTheWholeSecond) {
    writeConfiguration([](Settings& record) { record.showSeconds = 1; });
    LocalTime begin = *parseLocalTime("1994-07-07 15:04:20");
    begin.hundredths = 37;
    Simulation& sim = start({.start = begin});
    // On deadlines the caption is the second's from its first millisecond;
    // with every message it may be up to one 500-ms tick late.
    const std::int64_t lateness = everyTimerMessage() ? 500 : 1;
    std::vector<std::string> seen;
    for (int second = 21; second <= 50; ++second) {
        const std::int64_t wholeSecond = utcMillisecondsOf(*parseLocalTime("1994-07-07 15:04:" + std::to_string(second)));
        sim.runFor(wholeSecond - 1 - clock().utcMilliseconds());
        const std::string before = getWindowText(window());
        sim.runFor(lateness + 1);
        const std::string after = getWindowText(window());
        const std::string expected = " 3:04:" + std::to_string(second) + " PM";
        EXPECT_EQ(after.substr(0, expected.size()), expected) << after;
        if (!everyTimerMessage()) {
            EXPECT_NE(before, after);
        }
        seen.push_back(after);
    }
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
}

// What the ticks read that is not the time wakes them at once: the caption,
// the hiding and the alarms do not wait for the next deadline.
TEST_F(TickDeadlinesTest, EventsWakeTheTickAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Simulation&, WindowHandle)> event;
        std::function<bool(WindowHandle)> seen;
    };
    const Case cases[] = {
        {"the wall clock set by another program",
         [](Simulation& sim, WindowHandle) { sim.setWallClock(*parseLocalTime("1994-07-07 09:30:10")); },
         [](WindowHandle window) { return getWindowText(window).starts_with(" 9:30 AM"); }},
        {"a resume after five minutes asleep", [](Simulation& sim, WindowHandle) { sim.suspendFor(300'000); },
         [](WindowHandle window) { return getWindowText(window).starts_with(" 3:09 PM"); }},
        {"a screen saver's window in Auto mode", [](Simulation& sim, WindowHandle) { sim.addForeignWindow("Saver"); },
         [](WindowHandle window) { return outOfSight(window); }},
        {"the desktop's screen saver in Auto mode",
         [](Simulation& sim, WindowHandle) { sim.setScreenSaverRunning(true); },
         [](WindowHandle window) { return outOfSight(window); }},
        {"seconds switched on", [](Simulation& sim, WindowHandle) { sim.act([] { settings().showSeconds = 1; }); },
         [](WindowHandle window) { return getWindowText(window).starts_with(" 3:04:10 PM"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfiguration([](Settings&) {});
        Simulation& sim = start({.start = *parseLocalTime("1994-07-07 15:04:00")});
        sim.runFor(10'000);
        ASSERT_FALSE(c.seen(window()));
        c.event(sim, window());
        sim.runFor(everyTimerMessage() ? 500 : 0);
        EXPECT_TRUE(c.seen(window())) << getWindowText(window());
        sim.endSession();
        releaseInstanceLock();
    }
}

// The hook's report of input is taken in by the tick it wakes, in Delay
// mode before the delay runs out, so the clock is not hidden while the
// person works elsewhere.
TEST_F(TickDeadlinesTest, InputReportedByTheHookPutsTheDelayOff) {
    writeConfiguration([](Settings& record) {
        record.saverMode = SaverMode::delay;
        record.saverDelaySeconds = 5;
    });
    Simulation& sim = start({.start = *parseLocalTime("1994-07-07 15:04:00")});
    for (int report = 0; report < 10; ++report) {
        sim.runFor(4'000);
        sim.act([] { SETSAVERSECONDS(1); });
    }
    EXPECT_FALSE(outOfSight(window()));
    sim.runFor(7'000);
    EXPECT_TRUE(outOfSight(window()));
}

}  // namespace
}  // namespace tickora::test
