// SPDX-License-Identifier: GPL-3.0-or-later
#include "timers/timer_slots.h"

#include "platform/initiative.h"
#include "platform/time/clock.h"
#include "timers/speaker_tones.h"

#include <algorithm>
#include <cstdio>

namespace tickora {
namespace {

bool isCountdown(std::size_t index) { return index >= firstCountdown; }

// Splits whole seconds into the shown hours, minutes and seconds. The hours
// are kept in 8 bits, and a count of 255 shows as 0 like 256 does.
void splitShownValue(TimerSlot& slot, std::int64_t total) {
    // A stopwatch started before the clock was set back has a start in the
    // future: it shows 0 until the clock catches up, never a wrapped count.
    // The 64-bit total is cut to 32 bits only after that, which is far more
    // than the 8-bit hours ever show.
    const auto seconds = static_cast<std::uint32_t>(std::max<std::int64_t>(total, 0) & 0xFFFFFFFF);
    slot.seconds = static_cast<std::uint8_t>(seconds % 60);
    std::uint32_t minutes = seconds / 60;
    std::uint32_t hours = 0;
    if (minutes > 59) {
        hours = minutes / 60;
        minutes %= 60;
    }
    slot.minutes = static_cast<std::uint8_t>(minutes);
    const auto cutHours = static_cast<std::uint8_t>(hours % 256);
    slot.hours = cutHours == 255 ? 0 : cutHours;
}

void finishCountdown(platform::WindowHandle owner, std::size_t index) {
    // The box comes by itself, also when a caption rebuild after a command
    // finds the countdown run out.
    const platform::InitiativeScope ownDoing(platform::Initiative::program);
    TimerSlot& slot = timerSlots()[index];
    slot.running = 0;  // first, so the countdown is reported once
    // Another series may hold the speaker; then this one is silent and that
    // one is left alone when the box closes.
    const bool beeping = slot.beepWhenFinished != 0 &&
                         queueBeepSeries(countdownBeepPitch(slot.beepPitch), countdownBeepLength(slot.beepDuration));
    char text[40];
    std::snprintf(text, sizeof text, "Countdown timer %d finished.", static_cast<int>(index - 1));
    platform::messageBox(owner, text, "Tickora", platform::MB_OK | platform::MB_ICONINFORMATION);
    // Closing the box silences whatever is left of the series.
    if (beeping) {
        endBeepSeries();
    }
}

void appendTwoDigits(std::string& text, unsigned value) {
    char digits[8];
    std::snprintf(digits, sizeof digits, value < 10 ? "0%u" : "%u", value);
    text += digits;
}

}  // namespace

TimerSlots& timerSlots() {
    static TimerSlots slots{};
    return slots;
}

std::string& timerText() {
    static std::string text;
    return text;
}

void initTimerSlots() {
    TimerSlots& slots = timerSlots();
    for (std::size_t index = 0; index < timerCount; ++index) {
        slots[index] = TimerSlot{};
        slots[index].displayTimer = 1;
        slots[index].displaySeconds = 1;
        if (isCountdown(index)) {
            slots[index].beepDuration = 321;
            slots[index].beepPitch = 310;
        }
    }
    timerText().clear();
}

void updateTimers(platform::WindowHandle owner) {
    for (std::size_t index = 0; index < timerCount; ++index) {
        TimerSlot& slot = timerSlots()[index];
        if (slot.running == 0) {
            continue;
        }
        const std::int64_t now = platform::elapsedMilliseconds();
        std::int64_t total = 0;
        if (!isCountdown(index)) {
            total = (now - slot.markTime) / 1000;
        } else {
            total = slot.markTime >= now ? (slot.markTime - now) / 1000 : 0;
            if (total == 0) {
                finishCountdown(owner, index);
            }
        }
        splitShownValue(slot, total);
    }
}

std::optional<std::int64_t> nextTimerChange() {
    constexpr std::int64_t second = 1000;
    // The elapsed clock moves in steps of 10 ms: a countdown's whole seconds
    // change at the first step past each whole second before its end.
    constexpr std::int64_t step = 10;
    const std::int64_t now = platform::elapsedMilliseconds();
    std::optional<std::int64_t> next;
    for (std::size_t index = 0; index < timerCount; ++index) {
        const TimerSlot& slot = timerSlots()[index];
        if (slot.running == 0) {
            continue;
        }
        std::int64_t change = now;
        if (!isCountdown(index)) {
            // Counted whole seconds from the start; one started in the future
            // (the clock set back) shows 0 until a second after its start.
            change = now < slot.markTime ? slot.markTime + second : slot.markTime + ((now - slot.markTime) / second + 1) * second;
        } else if (slot.markTime > now) {
            change = slot.markTime - ((slot.markTime - now) / second) * second + step;
        }
        next = std::min(next.value_or(change), change);
    }
    return next;
}

bool buildTimerText(platform::WindowHandle owner) {
    updateTimers(owner);
    std::string& text = timerText();
    text.clear();
    bool anyDisplayed = false;
    for (std::size_t index = 0; index < timerCount; ++index) {
        const TimerSlot& slot = timerSlots()[index];
        if (slot.running == 0 || slot.displayTimer == 0) {
            continue;
        }
        anyDisplayed = true;
        text += isCountdown(index) ? " C" : " S";
        text += std::to_string(isCountdown(index) ? index - 1 : index + 1);
        text += ' ';
        appendTwoDigits(text, slot.hours);
        text += ':';
        appendTwoDigits(text, slot.minutes);
        if (slot.displaySeconds != 0) {
            text += ':';
            appendTwoDigits(text, slot.seconds);
        }
    }
    return anyDisplayed;
}

}  // namespace tickora
