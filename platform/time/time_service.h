// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's time service: systemd-timedated on the system bus, which
// sets the computer's clock for a process that may not do so itself, after
// asking polkit (and so, interactively, the user) for permission.
#pragma once

#include "platform/time/clock.h"

#include <cstdint>

namespace tickora::platform {

// Sets the computer's clock to `utcMicroseconds` (microseconds since 1970
// UTC) through the time service. The service may ask the user to
// authenticate, so the call waits up to timeServiceCallTimeoutMilliseconds;
// the program's window waits meanwhile. An absent bus or service answers at
// once with failed. synchronisationOn means the service refuses while
// automatic time synchronisation (NTP) is on: switchOffTimeSynchronisation,
// then try again.
SetClockResult setClockThroughTimeService(std::int64_t utcMicroseconds);

// Asks the time service to switch automatic time synchronisation off (it may
// ask the user to authenticate); true when it did.
bool switchOffTimeSynchronisation();

// Long enough for a person to read a password prompt and answer it.
inline constexpr int timeServiceCallTimeoutMilliseconds = 2 * 60 * 1000;

}  // namespace tickora::platform
