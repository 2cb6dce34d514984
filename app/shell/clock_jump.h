// SPDX-License-Identifier: GPL-3.0-or-later
// Why the local time jumped between two scans of the alarms. The kernel
// keeps two counting clocks besides the wall clock: the boot-time clock
// counts the time the computer was suspended, the monotonic one does not.
// So a suspend shows as the wall clock (in UTC) and the boot-time clock
// moving on together, past the monotonic clock; a change of daylight saving
// time as the wall clock running on normally while its offset from UTC
// changes; and the user or the network setting the clock as the wall clock
// moving apart from the boot-time clock.
#pragma once

#include "platform/time/clock.h"

#include <cstdint>

namespace tickora {

enum class ClockJump {
    none,           // the local minute moved on by one at most, or went back
    suspended,      // the computer slept over the skipped minutes
    offsetChanged,  // the offset from UTC changed (daylight saving time began) and UTC ran on normally
    stalled,        // every clock moved on alike: the program did not get to run for a while
    clockSet,       // UTC moved apart from the boot-time clock: someone set the clock
};

// How far two clocks may drift apart between two scans and still count as
// moving together: the kernel moves UTC and the boot-time clock by the same
// sleep on waking, and a time server may step the clock by a little after.
// A jump that skips a minute is always larger than this.
inline constexpr std::int64_t clockToleranceMilliseconds = 5'000;

// The local minute as a count of minutes since 1970 by calendar arithmetic,
// in which every minute of the day exists (also those daylight saving skips).
std::int64_t localMinuteNumber(const platform::LocalTime& time);

// What happened between the scan that read `before` and the one that read
// `after`: none unless at least one whole local minute was skipped.
ClockJump classifyJump(const platform::ClockReadings& before, const platform::ClockReadings& after);

// Whether alarms due in the minutes a jump skipped go off late: when the
// computer slept over them or the clocks went on to summer time. Not when
// the clock was set, nor when the program merely did not get to run (a
// jump neither a sleep nor the time zone explains keeps the scan's rule:
// only the current minute counts).
bool skippedMinutesPassed(ClockJump jump);

}  // namespace tickora
