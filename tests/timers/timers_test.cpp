// SPDX-License-Identifier: GPL-3.0-or-later
// The stopwatches and countdowns in the running program, in simulation
// mode: started from the Timers dialog as a person would, read in the
// caption, finishing with their box, and the clock moved under them.
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"
#include "timers/timers_fixture.h"
#include "support/time_zone.h"
#include "timers/timer_slots.h"

#include <cstring>

namespace tickora::test {
namespace {

using namespace platform;

// A countdown from one minute shows 59 seconds as soon as any time has
// passed, and finishes once, at the first update with under a second left.
TEST_F(TimersTest, CountdownFromOneMinuteFinishesOnceAtTheLastSecond) {
    Simulation& sim = startAt("1994-07-07 15:04:00");
    startTimers({{countdown1, "1"}});
    const std::int64_t startedAt = sim.now();
    EXPECT_EQ(getWindowText(window()), " C1 00:01:00");  // no time has passed yet
    sim.runFor(500);
    EXPECT_EQ(getWindowText(window()), " C1 00:00:59");
    sim.runFor(58'000);
    EXPECT_TRUE(finished_.empty());
    sim.runFor(62'000);
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(finished_[0].text, "Countdown timer 1 finished.");
    // Updates come every 500 ms: the first with under 1000 ms left.
    EXPECT_GT(finished_[0].at - startedAt, 59'000);
    EXPECT_LE(finished_[0].at - startedAt, 59'500);
    const Simulation::ShownBox& box = sim.messageBoxes().back();
    EXPECT_EQ(box.title, "Tickora");
    EXPECT_EQ(box.flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(box.owner, window());
    EXPECT_EQ(timerSlots()[2].running, 0);
    EXPECT_EQ(timerSlots()[2].hours + timerSlots()[2].minutes + timerSlots()[2].seconds, 0);
    // With no timer left the clock comes back.
    EXPECT_EQ(getWindowText(window()), " 3:06 PM Thu 7/07/94  ");
}

// The first box is still up (its OK is quiet for a second) when the next
// update comes and finishes Countdown 2, whose box opens over it.
TEST_F(TimersTest, TwoCountdownsEndingInOneUpdateReportCountdownOneFirst) {
    Simulation& sim = startAt("1994-07-07 15:04:00");
    startTimers({{countdown2, "1"}, {countdown1, "1"}});
    sim.runFor(62'000);
    ASSERT_EQ(finished_.size(), 2u);
    EXPECT_EQ(finished_[0].text, "Countdown timer 1 finished.");
    EXPECT_EQ(finished_[1].text, "Countdown timer 2 finished.");
    EXPECT_GT(finished_[1].at, finished_[0].at);
    EXPECT_LE(finished_[1].at - finished_[0].at, 500);
}

// The tick does no timer work while the clock is an icon; restoring it
// re-creates the window, whose caption finishes the countdown.
TEST_F(TimersTest, MinimisedClockFinishesTheCountdownAtRestore) {
    Simulation& sim = startAt("1994-07-07 15:04:00");
    startTimers({{countdown1, "1"}});
    sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    sim.runFor(120'000);
    EXPECT_TRUE(finished_.empty());
    sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_RESTORE, 0); });
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(finished_[0].text, "Countdown timer 1 finished.");
    sim.runFor(5'000);
    EXPECT_EQ(finished_.size(), 1u);
    EXPECT_EQ(getWindowText(window()), " 3:06 PM Thu 7/07/94  ");
}

// The clock set forward moves a running stopwatch with it. Its hours are
// kept in 8 bits, with 255 shown as 0 like 256.
TEST_F(TimersTest, StopwatchHoursPast255And256) {
    struct Case {
        const char* date;
        const char* time;
        const char* caption;
    };
    // Started on 7-07-1994 at 15:04:00.
    const Case cases[] = {
        {"7-17-1994", "14:04:00", " S1 239:00:00"},
        {"7-18-1994", "06:03:59", " S1 254:59:59"},
        {"7-18-1994", "06:04:00", " S1 00:00:00"},   // 255 hours
        {"7-18-1994", "07:04:07", " S1 00:00:07"},   // 256 hours
        {"7-18-1994", "08:04:00", " S1 01:00:00"},   // 257 hours
        {"8-17-1994", "15:04:00", " S1 216:00:00"},  // 984 hours, past 24.8 days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Simulation& sim = startAt("1994-07-07 15:04:00");
        startTimers({{stopwatch1, nullptr}});
        setClock(c.date, c.time);
        sim.runFor(600);
        EXPECT_EQ(getWindowText(window()), c.caption);
        sim.endSession();
        releaseInstanceLock();
    }
}

// A stopwatch whose start lies ahead of the clock (set back while it runs)
// shows 0 until the clock catches up, then counts on from there.
TEST_F(TimersTest, StopwatchAfterTheClockWasSetBackShowsZeroUntilItCatchesUp) {
    Simulation& sim = startAt("1994-07-07 15:04:00");
    startTimers({{stopwatch1, nullptr}});
    sim.runFor(10'000);
    EXPECT_EQ(getWindowText(window()), " S1 00:00:10");
    setClock("7-07-1994", "14:54:00");  // ten minutes before the start
    sim.runFor(600);
    EXPECT_EQ(getWindowText(window()), " S1 00:00:00");
    sim.runFor(9 * 60'000);
    EXPECT_EQ(getWindowText(window()), " S1 00:00:00");
    sim.runFor(70'000);
    EXPECT_EQ(getWindowText(window()), " S1 00:00:10");
}

// A stopwatch shows the time that really passed: a change of daylight
// saving time does not move it, a suspend counts.
TEST_F(TimersTest, StopwatchCountsRealTimeThroughDaylightSavingAndSuspend) {
    struct Case {
        const char* name;
        const char* zone;
        const char* start;
        std::int64_t runBefore;  // milliseconds awake, then
        std::int64_t suspended;  // milliseconds asleep, then another 600 ms awake
        const char* caption;
    };
    const Case cases[] = {
        {"summer time begins", "Europe/Berlin", "2026-03-29 01:50:00", 20 * 60'000, 0, " S1 00:20:00"},
        {"summer time ends", "Europe/Berlin", "2026-10-25 01:50:00", 80 * 60'000, 0, " S1 01:20:00"},
        {"suspended", "UTC", "1994-07-07 15:04:00", 60'000, 30 * 60'000, " S1 00:31:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeZoneGuard zone(c.zone);
        Simulation& sim = startAt(c.start);
        startTimers({{stopwatch1, nullptr}});
        sim.runFor(c.runBefore);
        sim.suspendFor(c.suspended);
        sim.runFor(600);
        EXPECT_EQ(getWindowText(window()), c.caption);
        sim.endSession();
        releaseInstanceLock();
    }
}

// Only the first timer's Display Time and Display Date count; Display
// Seconds belongs to each timer.
TEST_F(TimersTest, CaptionWithTheTimerChoices) {
    struct Case {
        const char* name;
        std::vector<int> clicked;  // boxes clicked on the first timer before OK
        const char* caption;
    };
    const Case cases[] = {
        {"the defaults: the timer alone", {}, "< S1 00:00:02>"},
        {"Display Time", {timers::displayTime}, "< 3:04 PM S1 00:00:02>"},
        {"Display Date", {timers::displayDate}, "< Thu 7/07/94   S1 00:00:02>"},
        {"both", {timers::displayTime, timers::displayDate}, "< 3:04 PM Thu 7/07/94   S1 00:00:02>"},
        {"without seconds", {timers::displaySeconds}, "< S1 00:00>"},
        {"Display Timer off: neither clock nor timer", {timers::displayTimer}, "<>"},
        {"Display Timer off, Display Time on", {timers::displayTimer, timers::displayTime}, "< 3:04 PM>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfiguration([](Settings& record) {
            std::strcpy(record.leftSpace, "<");
            std::strcpy(record.rightSpace, ">");
        });
        Simulation& sim = start({.start = *parseLocalTime("1994-07-07 15:04:00")});
        sim.chooseSystemCommand(window(), timersCommand);
        const WindowHandle dialog = openDialog();
        sim.act([&] {
            for (const int box : c.clicked) {
                clickDlgItem(dialog, box);
            }
            clickDlgItem(dialog, timers::startStop);
            clickDlgItem(dialog, IDOK);
        });
        sim.runFor(2'100);
        EXPECT_EQ(getWindowText(window()), c.caption);
        sim.endSession();
        releaseInstanceLock();
    }
}

// The end-of-countdown beep series sounds while the box is open and is cut
// off when it closes.
TEST_F(TimersTest, FinishBeepsUntilTheBoxCloses) {
    Simulation& sim = startAt("1994-07-07 15:04:00");
    closeFinishBoxes_ = false;
    sim.chooseSystemCommand(window(), timersCommand);
    const WindowHandle dialog = openDialog();
    sim.act([&] {
        clickDlgItem(dialog, countdown1);
        typeIntoDlgItem(dialog, timers::countdownFrom, "1");
        clickDlgItem(dialog, timers::whenFinished);
        clickDlgItem(dialog, timers::pitchLow);
        clickDlgItem(dialog, timers::durationLong);
        clickDlgItem(dialog, timers::startStop);
        clickDlgItem(dialog, IDOK);
    });
    sim.runFor(60'000);
    ASSERT_EQ(finished_.size(), 1u);
    ASSERT_NE(sim.topMessageBox(), nullptr);
    sim.runFor(2'000);
    EXPECT_EQ(sim.audioOutputsOpen(), 1);
    const std::int64_t openFor = sim.now() - finished_[0].at;
    sim.act([&] { pressMessageBoxButton(*sim.topMessageBox(), IDOK); });
    EXPECT_EQ(sim.audioOutputsOpen(), 0);
    const std::vector<Simulation::PlayedSound> sounds = sim.soundsPlayed();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0].cutOff);
    const Measurement measured = measurePlayed(sounds[0]);
    // The long low series (far longer than the box was open) up to the
    // close: a 300-Hz tone and a rest every 453.125 ms, the last one cut.
    const double cycleMs = 42 * 1000.0 / 128 + 2000.0 / 16;
    ASSERT_EQ(measured.tones.size(), static_cast<std::size_t>(static_cast<double>(openFor) / cycleMs) + 1);
    for (const MeasuredTone& tone : measured.tones) {
        EXPECT_NEAR(tone.hertz, 300, 3);
    }
}

}  // namespace
}  // namespace tickora::test
