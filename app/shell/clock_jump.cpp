// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/clock_jump.h"

#include <cstdlib>

namespace tickora {

using namespace platform;

namespace {

constexpr std::int64_t millisecondsPerMinute = 60'000;

// Two advances count as together when they differ by at most clockToleranceMilliseconds; llabs
// makes the test the same whichever advance is larger.
bool together(std::int64_t advance, std::int64_t otherAdvance) {
    return std::llabs(advance - otherAdvance) <= clockToleranceMilliseconds;
}

}  // namespace

std::int64_t localMinuteNumber(const LocalTime& time) {
    LocalTime minute = time;
    minute.second = 0;
    minute.hundredths = 0;
    return localMilliseconds(minute) / millisecondsPerMinute;
}

ClockJump classifyJump(const ClockReadings& before, const ClockReadings& after) {
    // A difference of 1 or less, including the clock going back, is ordinary; 10:04 to 10:06 gives
    // 2, so a minute was skipped.
    if (localMinuteNumber(after.local) - localMinuteNumber(before.local) <= 1) {
        return ClockJump::none;
    }
    const std::int64_t utcAdvance = after.utc - before.utc;
    const std::int64_t bootAdvance = after.boot - before.boot;
    const std::int64_t monotonicAdvance = after.monotonic - before.monotonic;
    // The set clock is tested first, so a clock set during a sleep reads as clockSet, and the UTC
    // offset is compared only once all three counting clocks agree.
    if (!together(utcAdvance, bootAdvance)) {
        return ClockJump::clockSet;
    }
    if (!together(bootAdvance, monotonicAdvance)) {
        return ClockJump::suspended;
    }
    if (after.utcOffset != before.utcOffset) {
        return ClockJump::offsetChanged;
    }
    return ClockJump::stalled;
}

bool skippedMinutesPassed(ClockJump jump) {
    return jump == ClockJump::suspended || jump == ClockJump::offsetChanged;
}

}  // namespace tickora
