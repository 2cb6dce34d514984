// SPDX-License-Identifier: GPL-3.0-or-later
// The Timers dialog in the running program: what it shows on opening, Start
// and Stop on the real timers, the refusal, changing the timer, the live
// count, and what OK and Cancel keep.
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "timers/timer_slots.h"
#include "timers/timers_dialog.h"
#include "timers/timers_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;
namespace id = timers;

constexpr char refusal[] =
    "In order to use the countdown timer, you must enter a number to countdown from which is greater than zero.";

// Each test starts the simulated program and opens the dialog through open(). Slots 0 and 1 hold
// the two stopwatches and slots 2 and 3 the two countdowns, as the slot checks below show.
class TimersDialogTest : public TimersTest {
protected:
    // Starts the program and opens the dialog.
    WindowHandle open() {
        startAt("1994-07-07 15:04:00");
        const WindowHandle dialog = openTimers();
        // EXPECT rather than ASSERT, so open() still returns when the dialog fails to open; the
        // test goes on with noWindow and its later checks fail too.
        EXPECT_NE(dialog, noWindow);
        return dialog;
    }

    // Clicks and typing go through the simulation as one program action, not straight at the
    // dialog.
    void act(std::function<void()> action) { simulation().act(std::move(action)); }

    // Keeps the checked controls in the order they were passed, so the result can be compared with
    // an ordered vector. For example, {stopwatch1, stopwatch2, countdown1, countdown2} with only
    // stopwatch1 checked gives {stopwatch1}.
    static std::vector<int> checkedOf(WindowHandle dialog, std::initializer_list<int> controls) {
        std::vector<int> checked;
        for (const int control : controls) {
            if (isDlgButtonChecked(dialog, control) != 0) {
                checked.push_back(control);
            }
        }
        return checked;
    }
};

TEST_F(TimersDialogTest, OpensOnStopwatchOneWithTheCountdownControlsOff) {
    const WindowHandle dialog = open();
    EXPECT_EQ(getWindowText(dialog), "Timers");
    EXPECT_EQ(timersDialog(), dialog);
    EXPECT_EQ(checkedOf(dialog, {stopwatch1, stopwatch2, countdown1, countdown2}), std::vector<int>{stopwatch1});
    EXPECT_EQ(checkedOf(dialog, {id::displayTimer, id::displayTime, id::displayDate, id::displaySeconds,
                                 id::whenFinished}),
              (std::vector<int>{id::displayTimer, id::displaySeconds}));
    EXPECT_TRUE(checkedOf(dialog, {id::pitchHi, id::pitchLow, id::durationLong, id::durationShort}).empty());
    // While a stopwatch is selected, the countdown-only controls are unchecked and disabled.
    for (const int control : {id::countdownFrom, id::countdownFromLabel, id::whenFinished, id::pitchHi, id::pitchLow,
                              id::durationLong, id::durationShort}) {
        EXPECT_FALSE(isDlgItemEnabled(dialog, control)) << control;
    }
    // The field reads hours:minutes; a bare number typed into it is taken as minutes, as "90"
    // becoming "1:30" shows below.
    EXPECT_EQ(getDlgItemText(dialog, id::countdownFrom, 80), "0:00");
    EXPECT_EQ(getDlgItemText(dialog, id::startStop, 80), "&Start");
    EXPECT_EQ(getDlgItemText(dialog, id::currentCount, 80), "00:00:00");

    // Started, it reads Stop at the next opening.
    act([&] {
        clickDlgItem(dialog, id::startStop);
        EXPECT_EQ(getDlgItemText(dialog, id::startStop, 80), "&Stop");
        // Cancel closes the dialog but does not undo the Start, so the reopened dialog reads Stop.
        clickDlgItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(timersDialog(), noTimersDialog);
    const WindowHandle again = openTimers();
    EXPECT_EQ(getDlgItemText(again, id::startStop, 80), "&Stop");
}

TEST_F(TimersDialogTest, StartAndStopActOnTheTimerAtOnce) {
    const WindowHandle dialog = open();
    act([&] { clickDlgItem(dialog, id::startStop); });
    EXPECT_EQ(timerSlots()[0].running, 1);
    // Start reaches the slot at once, stamping the current elapsed time, without waiting for OK.
    EXPECT_EQ(timerSlots()[0].markTime, elapsedMilliseconds());
    simulation().runFor(3'000);
    // The live count follows the selected timer.
    EXPECT_EQ(getDlgItemText(dialog, id::currentCount, 80), "00:00:03");
    act([&] { clickDlgItem(dialog, id::startStop); });
    EXPECT_EQ(timerSlots()[0].running, 0);
    EXPECT_EQ(getDlgItemText(dialog, id::startStop, 80), "&Start");
    simulation().runFor(3'000);
    // Stopping freezes the count at the 3 s that had run; the further 3 s of virtual time add
    // nothing.
    EXPECT_EQ(timerSlots()[0].seconds, 3);  // stopped, the shown value stays
    EXPECT_EQ(getDlgItemText(dialog, id::currentCount, 80), "00:00:03");
}

// A countdown with less than a minute to count is refused, whatever the
// text; stopping one is always possible.
TEST_F(TimersDialogTest, RefusesACountdownUnderOneMinute) {
    const WindowHandle dialog = open();
    // Empty, zero, non-numeric and negative text are all read as under one minute and refused the
    // same way.
    for (const char* typed : {"", "0", "0:00", "abc", "-3"}) {
        SCOPED_TRACE(typed);
        const std::size_t boxes = boxTexts().size();
        act([&] {
            clickDlgItem(dialog, countdown1);
            typeIntoDlgItem(dialog, id::countdownFrom, typed);
            clickDlgItem(dialog, id::startStop);
        });
        // Each refused Start adds exactly one exclamation box, owned by the dialog, and leaves
        // slot 2 stopped and the button on Start.
        ASSERT_EQ(boxTexts().size(), boxes + 1);
        EXPECT_EQ(boxTexts().back(), refusal);
        EXPECT_EQ(simulation().messageBoxes().back().flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(simulation().messageBoxes().back().owner, dialog);
        EXPECT_EQ(timerSlots()[2].running, 0);
        EXPECT_EQ(getDlgItemText(dialog, id::startStop, 80), "&Start");
    }
    act([&] {
        // "0:01" is one minute, so this Start is accepted. The Stop that follows, with the field
        // empty, is not checked and shows no box.
        typeIntoDlgItem(dialog, id::countdownFrom, "0:01");
        clickDlgItem(dialog, id::startStop);
        typeIntoDlgItem(dialog, id::countdownFrom, "");
        clickDlgItem(dialog, id::startStop);
    });
    EXPECT_EQ(timerSlots()[2].running, 0);
    EXPECT_EQ(boxTexts().back(), refusal);
    // Five boxes in all, one for each refused text in the loop.
    EXPECT_EQ(boxTexts().size(), 5u);  // the stop said nothing
}

TEST_F(TimersDialogTest, ChangingTheTimerKeepsEachTimersChoicesInTheCopy) {
    const WindowHandle dialog = open();
    act([&] {
        // Countdown 2 comes up with pitch Hi and a Short duration, stored as 310 and 321.
        clickDlgItem(dialog, countdown2);
        EXPECT_EQ(checkedOf(dialog, {id::pitchHi, id::pitchLow, id::durationLong, id::durationShort}),
                  (std::vector<int>{id::pitchHi, id::durationShort}));
        for (const int control : {id::countdownFrom, id::countdownFromLabel, id::whenFinished, id::pitchHi,
                                  id::pitchLow, id::durationLong, id::durationShort}) {
            EXPECT_TRUE(isDlgItemEnabled(dialog, control)) << control;
        }
        clickDlgItem(dialog, id::pitchLow);
        clickDlgItem(dialog, id::durationLong);
        // Both of these clicks toggle: When Finished goes on and Display Seconds, checked by
        // default, goes off.
        clickDlgItem(dialog, id::whenFinished);
        clickDlgItem(dialog, id::displaySeconds);
        typeIntoDlgItem(dialog, id::countdownFrom, "90");

        // A stopwatch has neither pair, and a click on them changes nothing.
        clickDlgItem(dialog, stopwatch2);
        EXPECT_TRUE(checkedOf(dialog, {id::pitchHi, id::pitchLow, id::durationLong, id::durationShort}).empty());
        EXPECT_FALSE(isDlgItemEnabled(dialog, id::countdownFrom));
        clickDlgItem(dialog, id::pitchHi);
        clickDlgItem(dialog, id::durationLong);
        EXPECT_TRUE(checkedOf(dialog, {id::pitchHi, id::pitchLow, id::durationLong, id::durationShort}).empty());

        // Returning to countdown 2 restores the edits from the work copy, including "90" shown as
        // 1:30.
        clickDlgItem(dialog, countdown2);
        EXPECT_EQ(checkedOf(dialog, {id::pitchHi, id::pitchLow, id::durationLong, id::durationShort}),
                  (std::vector<int>{id::pitchLow, id::durationLong}));
        EXPECT_EQ(checkedOf(dialog, {id::displaySeconds, id::whenFinished}), std::vector<int>{id::whenFinished});
        EXPECT_EQ(getDlgItemText(dialog, id::countdownFrom, 80), "1:30");
    });
    EXPECT_EQ(timerWorkCopy()[1].beepPitch, 0);
    // Nothing reached the timers yet.
    EXPECT_EQ(timerSlots()[3].beepPitch, 310);
    EXPECT_EQ(timerSlots()[3].countFromMinutes, 0);
    act([&] { clickDlgItem(dialog, IDOK); });
    const TimerSlot& countdown = timerSlots()[3];
    // OK stores Low and Long as 311 and 320. The typed 90 minutes is kept as 90 with an hours
    // value of 1.
    EXPECT_EQ(countdown.beepPitch, 311);
    EXPECT_EQ(countdown.beepDuration, 320);
    EXPECT_EQ(countdown.beepWhenFinished, 1);
    EXPECT_EQ(countdown.displaySeconds, 0);
    EXPECT_EQ(countdown.countFromHours, 1);
    EXPECT_EQ(countdown.countFromMinutes, 90);
    EXPECT_EQ(timerSlots()[1].beepPitch, 0);
}

// Display Time and Display Date as left at OK are what the caption uses,
// whichever timer is selected.
TEST_F(TimersDialogTest, OkGivesTheFirstTimerTheDisplayChoicesLeftChecked) {
    const WindowHandle dialog = open();
    act([&] {
        clickDlgItem(dialog, countdown1);
        clickDlgItem(dialog, id::displayTime);
        clickDlgItem(dialog, id::displayDate);
        // This click is on countdown 1's own Display Timer, which was checked, so slot 2 ends at 0
        // while slot 0 keeps its 1.
        clickDlgItem(dialog, id::displayTimer);
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(timerSlots()[0].displayTime, 1);
    EXPECT_EQ(timerSlots()[0].displayDate, 1);
    EXPECT_EQ(timerSlots()[0].displayTimer, 1);  // Display Timer belongs to each timer
    // Slot 2 was selected at OK, so it takes Display Time from the dialog as slot 0 does; slots 1
    // and 3 keep the 0 of their own copies.
    EXPECT_EQ(timerSlots()[2].displayTimer, 0);
    EXPECT_EQ(timerSlots()[2].displayTime, 1);
    // The others received what the selected timer's copy last held.
    EXPECT_EQ(timerSlots()[1].displayTime, 0);
    EXPECT_EQ(timerSlots()[3].displayDate, 0);
}

TEST_F(TimersDialogTest, CancelAfterStartLeavesTheTimerRunningAndDropsTheChoices) {
    const WindowHandle dialog = open();
    act([&] {
        clickDlgItem(dialog, countdown1);
        // "2" means two minutes, so one second after the start the caption reads 00:01:59.
        typeIntoDlgItem(dialog, id::countdownFrom, "2");
        clickDlgItem(dialog, id::displaySeconds);
        clickDlgItem(dialog, id::startStop);
        clickDlgItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(openDialog(), noWindow);
    // After Cancel the countdown keeps running and shows seconds, while its stored count-from
    // minutes stays 0.
    EXPECT_EQ(timerSlots()[2].running, 1);
    EXPECT_EQ(timerSlots()[2].displaySeconds, 1);
    EXPECT_EQ(timerSlots()[2].countFromMinutes, 0);
    simulation().runFor(1'000);
    EXPECT_EQ(getWindowText(window()), " C1 00:01:59");
}

// The live count shows only the selected timer; a countdown that ends
// while the dialog shows it puts its box over the dialog.
TEST_F(TimersDialogTest, LiveCountOfTheSelectedTimerOnly) {
    const WindowHandle dialog = open();
    act([&] {
        clickDlgItem(dialog, stopwatch2);
        clickDlgItem(dialog, id::startStop);
        clickDlgItem(dialog, countdown1);
        typeIntoDlgItem(dialog, id::countdownFrom, "1");
        clickDlgItem(dialog, id::startStop);
        // Stopwatch 1 is selected and was never started, so five seconds later its count still
        // reads zero.
        clickDlgItem(dialog, stopwatch1);
    });
    simulation().runFor(5'000);
    EXPECT_EQ(getDlgItemText(dialog, id::currentCount, 80), "00:00:00");
    act([&] { clickDlgItem(dialog, countdown1); });
    simulation().runFor(600);
    // The one-minute countdown has run 5.6 s by now, leaving 54.4 s, which shows as 00:00:54.
    EXPECT_EQ(getDlgItemText(dialog, id::currentCount, 80), "00:00:54");
    simulation().runFor(55'000);
    // The remaining 55 s carry the countdown past zero, so it finishes once and its box opens over
    // the dialog. Stopwatch 2 keeps running throughout.
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(simulation().messageBoxes().back().owner, dialog);
    EXPECT_EQ(getDlgItemText(dialog, id::currentCount, 80), "00:00:00");
    EXPECT_EQ(timerSlots()[1].running, 1);
}

}  // namespace
}  // namespace tickora::test
