// SPDX-License-Identifier: GPL-3.0-or-later
#include "timers/timers_dialog.h"

#include "platform/time/clock.h"
#include "platform/constants.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"
#include "timers/countdown_from_text.h"

#include <cstdio>

namespace tickora {

using namespace platform;
namespace id = timers;

namespace {

constexpr std::uint16_t helpContext = 1006;
// Turns the whole-minute Countdown From value into the countdown's end on the elapsed clock; for
// example, 90 minutes adds 5,400,000 ms to the start time.
constexpr std::int64_t millisecondsPerMinute = 60'000;
constexpr char refusalText[] =
    "In order to use the countdown timer, you must enter a number to countdown from which is greater than zero.";

// One record of dialog state that outlives each opening. The handle is noTimersDialog while
// closed; onInitDialog sets it, and OK and Cancel put it back.
struct DialogState {
    WindowHandle handle = noTimersDialog;
    // Edited settings for all four timers. They are filled at init, updated on each switch of
    // selection, and written to the real timers only by OK.
    TimerSlots working{};
    std::size_t selected = 0;
};

// A function-local static, so the working copy and selection persist between openings until
// resetTimersDialog replaces them.
DialogState& state() {
    static DialogState dialog;
    return dialog;
}

bool isCountdown(std::size_t index) { return index >= firstCountdown; }

TimerSlot& selectedCopy() { return state().working[state().selected]; }

// Copies the settings only, never the shown value, markTime or running, so editing can't disturb a
// timer that is counting.
void copyNineFields(const TimerSlot& from, TimerSlot& to) {
    to.displayTimer = from.displayTimer;
    to.displayTime = from.displayTime;
    to.displayDate = from.displayDate;
    to.displaySeconds = from.displaySeconds;
    to.beepWhenFinished = from.beepWhenFinished;
    to.beepDuration = from.beepDuration;
    to.beepPitch = from.beepPitch;
    to.countFromHours = from.countFromHours;
    to.countFromMinutes = from.countFromMinutes;
}

// The button's checked state, narrowed to the 16-bit fields of TimerSlot.
std::uint16_t checkOf(WindowHandle dialog, int control) {
    return static_cast<std::uint16_t>(isDlgButtonChecked(dialog, control));
}

void showBoxes(WindowHandle dialog, const TimerSlot& slot) {
    checkDlgButton(dialog, id::displayTimer, slot.displayTimer != 0);
    checkDlgButton(dialog, id::displayTime, slot.displayTime != 0);
    checkDlgButton(dialog, id::displayDate, slot.displayDate != 0);
    checkDlgButton(dialog, id::displaySeconds, slot.displaySeconds != 0);
    checkDlgButton(dialog, id::whenFinished, slot.beepWhenFinished != 0);
}

// The counterpart of showBoxes: reads the five check boxes back into a record.
void storeBoxes(WindowHandle dialog, TimerSlot& slot) {
    slot.displayTimer = checkOf(dialog, id::displayTimer);
    slot.displayTime = checkOf(dialog, id::displayTime);
    slot.displayDate = checkOf(dialog, id::displayDate);
    slot.displaySeconds = checkOf(dialog, id::displaySeconds);
    slot.beepWhenFinished = checkOf(dialog, id::whenFinished);
}

void showCountdownFrom(WindowHandle dialog, const TimerSlot& slot) {
    setDlgItemText(dialog, id::countdownFrom, countdownFromText(slot.countFromHours, slot.countFromMinutes));
}

void readCountdownFromInto(WindowHandle dialog, TimerSlot& slot) {
    // The field is read with room for countdownFromLength characters plus the terminator;
    // readCountdownFrom parses it, and totalMinutes holds the whole value in minutes.
    const CountdownFrom value = readCountdownFrom(getDlgItemText(dialog, id::countdownFrom, countdownFromLength + 1));
    slot.countFromHours = value.hours;
    slot.countFromMinutes = value.totalMinutes;
}

// The end-of-countdown beep, its pitch and its length belong to countdowns
// alone, and look so: greyed for a stopwatch, with the field and its label.
void enableCountdownControls(WindowHandle dialog, bool enable) {
    for (const int control : {id::countdownFrom, id::countdownFromLabel, id::whenFinished, id::countdownBeepGroup,
                              id::pitchGroup, id::pitchHi, id::pitchLow, id::durationGroup, id::durationLong,
                              id::durationShort}) {
        enableDlgItem(dialog, control, enable);
    }
}

void labelStartStop(WindowHandle dialog, std::size_t index) {
    // The label follows the real timer, not the working copy, because Start and Stop act on it at
    // once.
    setDlgItemText(dialog, id::startStop, timerSlots()[index].running != 0 ? "&Stop" : "&Start");
}

void appendTwoDigits(std::string& text, unsigned value) {
    char digits[8];
    std::snprintf(digits, sizeof digits, value < 10 ? "0%u" : "%u", value);
    text += digits;
}

// Loads every timer's settings into the working copy and selects Stopwatch 1. The countdown
// controls start greyed because a stopwatch is selected. Returning 1 lets the default focus apply.
LResult onInitDialog(WindowHandle dialog) {
    DialogState& dialogState = state();
    for (std::size_t index = 0; index < timerCount; ++index) {
        copyNineFields(timerSlots()[index], dialogState.working[index]);
    }
    checkRadioButton(dialog, id::stopwatch1, id::countdown2, id::stopwatch1);
    dialogState.selected = 0;
    showBoxes(dialog, dialogState.working[0]);
    showCountdownFrom(dialog, dialogState.working[0]);
    enableCountdownControls(dialog, false);
    // From here the dialog counts as open for anyone who reads timersDialog().
    dialogState.handle = dialog;
    labelStartStop(dialog, 0);
    // The pitch and duration pairs stay unchecked until a countdown is chosen.
    return 1;
}

// The tick asks for the live count; a countdown that finishes here shows its
// box over the dialog.
LResult onShowCount(WindowHandle dialog) {
    // This is the real timer, not the copy. While it is stopped, the count field keeps whatever it
    // last showed.
    const TimerSlot& slot = timerSlots()[state().selected];
    if (slot.running == 0) {
        return 1;
    }
    // Recomputes every running timer, not only the selected one, so a countdown that ends here
    // shows its finish box owned by this dialog.
    updateTimers(dialog);
    std::string text;
    appendTwoDigits(text, slot.hours);
    text += ':';
    appendTwoDigits(text, slot.minutes);
    text += ':';
    appendTwoDigits(text, slot.seconds);
    setDlgItemText(dialog, id::currentCount, text);
    return 1;
}

// The controls still show the previous timer, so they are stored into its copy before the
// selection changes; otherwise its edits would be lost.
void onTimerChoice(WindowHandle dialog, int chosen) {
    DialogState& dialogState = state();
    storeBoxes(dialog, selectedCopy());
    readCountdownFromInto(dialog, selectedCopy());
    checkRadioButton(dialog, id::stopwatch1, id::countdown2, chosen);
    // The offset from stopwatch1 is the timer index; for example, stopwatch1 + 2 selects index 2,
    // Countdown 1.
    dialogState.selected = static_cast<std::size_t>(chosen - id::stopwatch1);
    const TimerSlot& copy = selectedCopy();
    // A stopwatch's 0 is outside both pairs and so clears them.
    checkRadioButton(dialog, id::pitchHi, id::pitchLow, copy.beepPitch);
    // The stored beep value is itself passed as the control id to check, so a countdown's saved
    // choice rechecks its own button.
    checkRadioButton(dialog, id::durationLong, id::durationShort, copy.beepDuration);
    showBoxes(dialog, copy);
    showCountdownFrom(dialog, copy);
    // Zeros until the next showCountMessage refreshes the count of a running timer.
    setDlgItemText(dialog, id::currentCount, "00:00:00");
    enableCountdownControls(dialog, isCountdown(dialogState.selected));
    labelStartStop(dialog, dialogState.selected);
}

// Reads Countdown From first, so a just-typed value starts the countdown without OK. That value
// lands only in the working copy.
void onStartStop(WindowHandle dialog) {
    const std::size_t index = state().selected;
    TimerSlot& copy = selectedCopy();
    TimerSlot& slot = timerSlots()[index];
    readCountdownFromInto(dialog, copy);
    // Refuses only when starting a countdown of under one minute. Stopping is always allowed, and
    // a stopwatch needs no value.
    if (isCountdown(index) && slot.running == 0 && copy.countFromMinutes < 1) {
        messageBox(dialog, refusalText, "Tickora", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (slot.running != 0) {
        slot.running = 0;  // the shown value stays as it was
        setDlgItemText(dialog, id::startStop, "&Start");
        return;
    }
    slot.running = 1;
    const std::int64_t now = elapsedMilliseconds();
    // A stopwatch restarts from the current time, so its earlier count is lost. A countdown's mark
    // is its end; for example, 2 minutes gives now + 120,000.
    slot.markTime = isCountdown(index) ? now + copy.countFromMinutes * millisecondsPerMinute : now;
    setDlgItemText(dialog, id::startStop, "&Stop");
}

// Pitch and duration belong to countdowns; for a stopwatch a click on them
// changes nothing.
void onBeepChoice(WindowHandle dialog, int first, int last, int chosen, std::uint16_t TimerSlot::*field) {
    // The member pointer picks beepPitch or beepDuration, and the clicked control's id becomes the
    // stored value.
    if (!isCountdown(state().selected)) {
        return;
    }
    selectedCopy().*field = static_cast<std::uint16_t>(chosen);
    checkRadioButton(dialog, first, last, chosen);
}

// Copies every timer's working settings into the real timers, then overwrites the selected timer
// with the controls themselves, because its copy lacks edits made since the last switch.
LResult onOk(WindowHandle dialog) {
    DialogState& dialogState = state();
    TimerSlots& slots = timerSlots();
    const TimerSlot& selected = selectedCopy();
    for (std::size_t index = 0; index < timerCount; ++index) {
        const TimerSlot& copy = dialogState.working[index];
        TimerSlot& slot = slots[index];
        slot.displayTimer = copy.displayTimer;
        slot.displaySeconds = copy.displaySeconds;
        slot.beepWhenFinished = copy.beepWhenFinished;
        slot.beepDuration = copy.beepDuration;
        slot.beepPitch = copy.beepPitch;
        slot.countFromHours = copy.countFromHours;
        slot.countFromMinutes = copy.countFromMinutes;
        // The caption's time and date choices are made common to all records.
        slot.displayTime = selected.displayTime;
        slot.displayDate = selected.displayDate;
    }
    // Also writes displayTime and displayDate of the selected real slot straight from the
    // controls.
    storeBoxes(dialog, slots[dialogState.selected]);
    // The caption consults the first timer's choices, whichever is selected.
    slots[0].displayTime = checkOf(dialog, id::displayTime);
    slots[0].displayDate = checkOf(dialog, id::displayDate);
    readCountdownFromInto(dialog, slots[dialogState.selected]);
    // Marks the dialog closed before it ends.
    dialogState.handle = noTimersDialog;
    endDialog(dialog, 1);
    return 1;
}

// Returns 1 for the commands handled here and 0 for any other, so the default handling applies.
LResult onCommand(WindowHandle dialog, WParam wParam) {
    const int control = commandId(wParam);
    switch (control) {
        // The four timer radio buttons.
        case id::stopwatch1:
        case id::stopwatch1 + 1:
        case id::stopwatch1 + 2:
        case id::countdown2:
            onTimerChoice(dialog, control);
            return 1;
        case id::startStop:
            onStartStop(dialog);
            return 1;
        case id::pitchHi:
        case id::pitchLow:
            onBeepChoice(dialog, id::pitchHi, id::pitchLow, control, &TimerSlot::beepPitch);
            return 1;
        case id::durationLong:
        case id::durationShort:
            onBeepChoice(dialog, id::durationLong, id::durationShort, control, &TimerSlot::beepDuration);
            return 1;
        case id::help:
            winHelp(dialog, shell().helpPath, HelpCommand::context, helpContext);
            return 1;
        case IDOK:
            return onOk(dialog);
        case IDCANCEL:
            // The working copy is dropped; Start and Stop stay in effect.
            endDialog(dialog, 0);
            // Cancel discards the working edits but keeps them in state(), so the next opening
            // recopies over them in onInitDialog.
            state().handle = noTimersDialog;
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// References into the single state record, so callers can read or change the live dialog state.
WindowHandle& timersDialog() { return state().handle; }
TimerSlots& timerWorkCopy() { return state().working; }
std::size_t& selectedTimer() { return state().selected; }

// Restores the initial state: no dialog open, working copy zeroed, Stopwatch 1 selected.
void resetTimersDialog() { state() = DialogState{}; }

// Sends init, commands and the tick's count request to their handlers. Any other message returns 0
// for default processing, and lParam is not used.
LResult TIMERS(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog(dialog);
        case WM_COMMAND:
            return onCommand(dialog, wParam);
        case showCountMessage:
            return onShowCount(dialog);
        default:
            return 0;
    }
}

}  // namespace tickora
