// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/clock_tick.h"

#include "alarms/alarm_schedule.h"
#include "display/caption.h"
#include "display/set_date_time.h"
#include "display/settings.h"
#include "platform/time/clock.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/saver_compatibility.h"
#include "shell/shell_state.h"
#include "timers/hourly_alert.h"
#include "timers/timer_slots.h"
#include "timers/timers_dialog.h"

namespace tickora {

using namespace platform;

namespace {

// Adds 500 ms to a phase; true (and back to 0) when a whole second is full.
bool secondIsFull(std::uint16_t& phase) {
    phase = static_cast<std::uint16_t>(phase + 500);
    if (phase == 1000) {
        phase = 0;
        return true;
    }
    return false;
}

// The 500-ms work: date advance, Delay test, timers, caption, hourly alert.
void clockWork(WindowHandle window) {
    ShellState& state = shell();
    advanceDateAtMidnight();
    state.captionDirty = 0;
    if (settings().saverMode == SaverMode::delay && secondIsFull(state.delayPhase)) {
        delayTest(window);
    }
    const LocalTime now = localTime();
    // The open Timers dialog shows its live count before the timers are
    // brought up to date for the caption.
    if (isWindow(timersDialog())) {
        sendMessage(timersDialog(), showCountMessage, 0, 0);
    }
    // A countdown that finishes here opens its box before the caption is
    // composed again; the ticks under the box then find the timers gone from
    // the text and bring the caption back to the time at once, not at the
    // next minute.
    const bool timersWereShown = !timerText().empty();
    const bool timersDisplayed = buildTimerText(window);
    if ((timersDisplayed && secondIsFull(state.timersPhase)) || (!timersDisplayed && timersWereShown)) {
        state.captionDirty = 1;
    }
    if (now.minute != state.lastCaptionMinute && settings().showSeconds == 0) {
        state.lastCaptionMinute = static_cast<std::uint8_t>(now.minute);
        state.captionDirty = 1;
    }
    if (settings().showSeconds == 1) {
        if (secondIsFull(state.secondsPhase)) {
            state.captionDirty = 1;
        }
    } else if (settings().blinkColon != 0) {
        blinkPhase() = static_cast<std::uint16_t>((blinkPhase() & 0xFF00) | ((blinkPhase() & 0x00FF) ^ 1));
        state.captionDirty = 1;
    }
    if (state.captionDirty != 0) {
        refreshCaption(window);
    }
    checkHourlyAlert(window);
}

// Keeps the window in front of other programs' windows, or lets it go back
// among them; telling the window what it already is costs nothing.
void stayInFront(WindowHandle window, bool inFront) {
    setWindowPos(window, inFront ? ZOrder::topmost : ZOrder::notTopmost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The 200-ms work: guards, the first layout, staying in front.
void housekeeping(WindowHandle window) {
    ShellState& state = shell();
    if (state.clickGuard != 0 && ++state.clickGuard == 6) {
        state.clickGuard = 0;
    }
    // The move guard holds for as long as the person drags the window, and
    // its three ticks count from the release: a drag that takes longer than
    // three ticks is a wanted move as well.
    if (state.ownMoveGuard != 0 && !isDraggedByMouse(window) && ++state.ownMoveGuard == 4) {
        state.ownMoveGuard = 0;
    }
    // While a dialog is up, or another program asked with 6000, the window
    // is not kept in front.
    if (state.displayActive == 0) {
        stayInFront(window, false);
        return;
    }
    if (state.layoutPending == 1) {
        state.layoutPending = 0;
        sendMessage(window, WM_SYSCOMMAND, relayoutCommand, 0);
        return;
    }
    stayInFront(window, settings().stayInFront == 1);
}

}  // namespace

LResult onTimer(WindowHandle window, WParam timer) {
    ShellState& state = shell();
    if (timer == clockTimer) {
        checkForScreenSaver(window);
    }
    scanAlarms(window);
    if (isIconic(window)) {
        return 0;  // while the clock is an icon only the alarm scan runs
    }
    if (state.captionRestorePending != 0) {
        state.captionRestorePending = 0;
        state.lastCaptionMinute = static_cast<std::uint8_t>(state.lastCaptionMinute - 1);
        showCaption(window);
    }
    takeInActivity(window);
    if (hiddenAndIdle()) {
        return 0;  // hidden by Delay with no input since: only the alarm scan runs
    }
    if (state.hiddenByClick != 0) {
        const std::int64_t seconds = (elapsedMilliseconds() - state.hiddenByClickAt) / 1000;
        if (seconds < 0 || seconds <= 6) {
            return 0;
        }
        state.hiddenByClick = 0;
        settings().stayInFront = state.savedStayInFront;
        showWindow(window, Show::showNA);
    }
    if (timer == clockTimer) {
        clockWork(window);
    } else if (timer == housekeepingTimer) {
        housekeeping(window);
    }
    return 0;
}

}  // namespace tickora
