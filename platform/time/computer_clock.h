// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's own clock: reading the kernel's clocks and setting the wall
// clock, directly or through the desktop's time service. The clock in force
// (clock.h) is this one unless TICKORA_TIME or the simulation says otherwise.
#pragma once

#include "platform/time/clock.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace tickora::platform {

// One of the kernel's clocks now (CLOCK_MONOTONIC, CLOCK_BOOTTIME,
// CLOCK_REALTIME), in milliseconds from that clock's own start.
std::int64_t kernelMilliseconds(clockid_t kernelClock);

// The computer's clock itself, which the system clock source sets:
// clock_settime(CLOCK_REALTIME) when the process may (it holds
// CAP_SYS_TIME), else through the desktop's time service (time_service.h),
// which asks the user to authenticate. No range check here.
SetClockResult setComputerClock(const LocalTime& time);

// The moment a local date and time names, in microseconds since 1970 UTC, by
// the time zone of the process; nothing when the C library cannot say.
std::optional<std::int64_t> utcMicrosecondsOf(const LocalTime& time);

}  // namespace tickora::platform
