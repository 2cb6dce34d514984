// SPDX-License-Identifier: GPL-3.0-or-later
// The two stopwatches and two countdowns.
//
// Each timer is one TimerSlot record, in memory only: every start of the
// program begins with the initial values. Shown values are never counted
// tick by tick; every update recomputes them from the elapsed-milliseconds
// clock and the value stored at the start, so a late update loses no time.
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tickora {

struct TimerSlot {
    std::uint16_t displayTimer;     // the timer's entry is part of timerText while it runs
    std::uint16_t displayTime;      // the time stays in the caption (first record's value counts)
    std::uint16_t displayDate;      // the date stays in the caption (first record's value counts)
    std::uint16_t displaySeconds;   // the entry shows seconds
    std::uint16_t beepWhenFinished; // countdowns: beep series at the end
    std::uint16_t beepDuration;     // 320 Long, 321 Short
    std::uint16_t beepPitch;        // 310 Hi, 311 Low
    std::int16_t countFromHours;
    std::int16_t countFromMinutes;  // the whole "Countdown From" value in minutes
    std::uint8_t hours;             // shown value
    std::uint8_t minutes;
    std::uint8_t seconds;
    // Elapsed-milliseconds clock value: a stopwatch's start, a countdown's end.
    // 64-bit like the clock itself, so a timer survives 24.8 days of uptime.
    std::int64_t markTime;
    std::uint16_t running;
};

// Index 0 "Stopwatch 1", 1 "Stopwatch 2", 2 "Countdown 1", 3 "Countdown 2".
inline constexpr std::size_t timerCount = 4;
inline constexpr std::size_t firstCountdown = 2;
using TimerSlots = std::array<TimerSlot, timerCount>;

// The process-wide timers and the caption text of the running ones.
TimerSlots& timerSlots();
std::string& timerText();

// Initial values: every timer displayed, with seconds; countdowns beep short
// and high when asked to; everything else zero.
void initTimerSlots();

// Recomputes the shown value of every running timer and finishes any
// countdown that has reached zero; the finish message is owned by `owner`.
void updateTimers(platform::WindowHandle owner);

// Updates the timers, rebuilds timerText, and tells whether a running timer
// is displayed.
bool buildTimerText(platform::WindowHandle owner);

// The elapsed-milliseconds clock's value at which a running timer's shown
// value next changes (or a countdown ends); nothing while none runs.
std::optional<std::int64_t> nextTimerChange();

}  // namespace tickora
