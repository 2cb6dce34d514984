// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/clock_tick.h"

#include "alarms/alarm_schedule.h"
#include "alarms/snooze.h"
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

#include <algorithm>
#include <optional>

namespace tickora {

using namespace platform;

namespace {

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t millisecondsPerMinute = 60'000;
constexpr std::int64_t halfSecond = 500;
// The click hiding lasts while fewer than seven whole seconds have passed.
constexpr std::int64_t clickHidingMilliseconds = 7000;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    return value / divisor - ((value % divisor != 0) && ((value < 0) != (divisor < 0)) ? 1 : 0);
}

// The colon shows in the first half of every second of the wall clock.
std::uint16_t colonPhaseNow() {
    return floorDivide(clock().utcMilliseconds(), halfSecond) % 2 == 0 ? 1 : 0;
}

// The 500-ms work: date advance, Delay test, timers, caption, hourly alert.
// Each change of the caption is found from the clocks, not counted in
// ticks, so a tick that comes late or not at all changes nothing.
void clockWork(WindowHandle window) {
    ShellState& state = shell();
    advanceDateAtMidnight();
    state.captionDirty = 0;
    if (settings().saverMode == SaverMode::delay) {
        delayTest(window);
    }
    const LocalTime now = localTime();
    // The open Timers dialog shows its live count before the timers are
    // brought up to date for the caption.
    if (isWindow(timersDialog())) {
        sendMessage(timersDialog(), showCountMessage, 0, 0);
    }
    // A countdown that finishes here opens its box before the caption is
    // composed again; the ticks under the box then find the timers' text
    // changed and bring the caption back to the time at once, not at the
    // next minute.
    buildTimerText(window);
    if (timerText() != state.shownTimerText) {
        state.shownTimerText = timerText();
        state.captionDirty = 1;
    }
    if (now.minute != state.lastCaptionMinute && settings().showSeconds == 0) {
        state.lastCaptionMinute = static_cast<std::uint8_t>(now.minute);
        state.captionDirty = 1;
    }
    const std::int64_t second = floorDivide(clock().utcMilliseconds(), millisecondsPerSecond);
    if (settings().showSeconds == 1) {
        if (second != state.shownSecond) {
            state.captionDirty = 1;
        }
    } else if (settings().blinkColon != 0) {
        const std::uint16_t colon = colonPhaseNow();
        if ((blinkPhase() & 0x00FF) != colon) {
            blinkPhase() = static_cast<std::uint16_t>((blinkPhase() & 0xFF00) | colon);
            state.captionDirty = 1;
        }
    }
    if (state.captionDirty != 0) {
        state.shownSecond = second;
        refreshCaption(window);
    }
    checkHourlyAlert(window);
}

// The steady-clock moments at which the wall clock, or the elapsed clock,
// reads a value (the clocks run alike until someone sets the wall clock,
// which wakes the timers anyway).
std::int64_t steadyAtUtc(std::int64_t utc) { return clock().steadyMilliseconds() + (utc - clock().utcMilliseconds()); }
std::int64_t steadyAtElapsed(std::int64_t elapsed) {
    return clock().steadyMilliseconds() + (elapsed - elapsedMilliseconds());
}

// The first moment at which the clock timer's tick could change anything,
// given what it knows now; what it does not know (input, a command, the
// desktop changing, the clock set) wakes it through the layer.
std::int64_t nextClockWorkAt(WindowHandle window) {
    ShellState& state = shell();
    const std::int64_t utc = clock().utcMilliseconds();
    const auto nextWhole = [&](std::int64_t span) { return steadyAtUtc((floorDivide(utc, span) + 1) * span); };
    // The alarm scan, the caption's minute, the date and the hourly alert;
    // a snoozed alarm is due on a whole minute too, and is woken for anyway.
    std::int64_t next = nextWhole(millisecondsPerMinute);
    if (const std::optional<std::int64_t> snooze = nextSnoozeDue(); snooze && *snooze > utc) {
        next = std::min(next, steadyAtUtc(*snooze));
    }
    if (isIconic(window) || hiddenAndIdle()) {
        return next;
    }
    if (state.captionRestorePending != 0) {
        return clock().steadyMilliseconds();
    }
    if (state.hiddenByClick != 0) {
        return std::min(next, steadyAtElapsed(state.hiddenByClickAt + clickHidingMilliseconds));
    }
    if (settings().showSeconds == 1) {
        next = std::min(next, nextWhole(millisecondsPerSecond));
    } else if (settings().blinkColon != 0) {
        next = std::min(next, nextWhole(halfSecond));
    }
    if (const std::optional<std::int64_t> change = nextTimerChange()) {
        next = std::min(next, steadyAtElapsed(*change));
    }
    const std::int16_t delaySeconds = settings().saverDelaySeconds;
    if (settings().saverMode == SaverMode::delay && delaySeconds > 0 && state.hiddenByDelay == 0) {
        // The Delay test hides the window once more whole seconds than the
        // delay have passed without input.
        next = std::min(next, steadyAtElapsed(state.lastActivityAt + (delaySeconds + 1) * millisecondsPerSecond));
    }
    return next;
}

// Keeps the window in front of other programs' windows, or lets it go back
// among them; telling the window what it already is costs nothing.
void stayInFront(WindowHandle window, bool inFront) {
    setWindowPos(window, inFront ? ZOrder::topmost : ZOrder::notTopmost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The 200-ms work: guards, the first layout, staying in front. True while
// a guard counts its ticks or the layout waits for the next one.
bool housekeeping(WindowHandle window) {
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
    const bool guardsCount = state.clickGuard != 0 || state.ownMoveGuard != 0;
    if (state.displayActive == 0) {
        stayInFront(window, false);
        return guardsCount;  // the layout waits for the dialog, which wakes the ticks as it closes
    }
    if (state.layoutPending == 1) {
        state.layoutPending = 0;
        sendMessage(window, WM_SYSCOMMAND, relayoutCommand, 0);
        return true;
    }
    stayInFront(window, settings().stayInFront == 1);
    return guardsCount;
}

// The steps of one tick, in their order. True when the 200-ms work has
// ticks to count.
bool tickSteps(WindowHandle window, WParam timer) {
    ShellState& state = shell();
    if (timer == clockTimer) {
        checkForScreenSaver(window);
    }
    scanAlarms(window);
    if (isIconic(window)) {
        return false;  // while the clock is an icon only the alarm scan runs
    }
    if (state.captionRestorePending != 0) {
        state.captionRestorePending = 0;
        state.lastCaptionMinute = static_cast<std::uint8_t>(state.lastCaptionMinute - 1);
        showCaption(window);
    }
    takeInActivity(window);
    if (hiddenAndIdle()) {
        return false;  // hidden by Delay with no input since: only the alarm scan runs
    }
    if (state.hiddenByClick != 0) {
        const std::int64_t seconds = (elapsedMilliseconds() - state.hiddenByClickAt) / 1000;
        if (seconds < 0 || seconds <= 6) {
            return false;
        }
        state.hiddenByClick = 0;
        settings().stayInFront = state.savedStayInFront;
        showWindow(window, Show::showNA);
        wakeTimers();  // the 200-ms work keeps it in front again
    }
    if (timer == clockTimer) {
        clockWork(window);
    } else if (timer == housekeepingTimer) {
        return housekeeping(window);
    }
    return false;
}

}  // namespace

LResult onTimer(WindowHandle window, WParam timer) {
    const bool counting = tickSteps(window, timer);
    if (!isWindow(window)) {
        return 0;
    }
    // The layer lets the messages before the next moment that matters go
    // by. The guards and the first layout count the 200-ms ticks
    // themselves, so that timer runs at its pace while one of them is on;
    // otherwise it waits for something to change on the desktop.
    if (timer == clockTimer) {
        holdTimer(window, clockTimer, nextClockWorkAt(window));
    } else if (timer == housekeepingTimer && !counting) {
        holdTimer(window, housekeepingTimer, untilWoken);
    }
    return 0;
}

}  // namespace tickora
