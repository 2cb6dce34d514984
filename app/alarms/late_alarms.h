// SPDX-License-Identifier: GPL-3.0-or-later
// Alarms that go off late: those due in minutes the local time skipped
// because the computer was suspended over them, or because daylight saving
// time began (2:00 became 3:00). Each scan of the alarms first looks at the
// clocks (shell/clock_jump.h); after such a jump the alarms due in the
// skipped minutes are queued, and the scan lets them go off before it tests
// the current minute. A clock set by the user or the network queues nothing.
// Profile key "LateAlarms" (1 on, the default; 0 off).
#pragma once

#include "platform/time/clock.h"
#include "shell/clock_jump.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tickora {

struct LateAlarm {
    std::size_t index = 0;     // 0..24
    platform::LocalTime dueAt;  // the skipped minute it was due in
};

// The enabled alarms due (isAlarmDueAt) in a local minute strictly between
// the minute of `lastScanned` and that of `now`, looking back no further
// than the 24 hours up to `now`: each alarm once, in the order of the
// minutes and, within one minute, of the alarms' numbers.
std::vector<LateAlarm> findLateAlarms(const platform::LocalTime& lastScanned, const platform::LocalTime& now);

// At the start of every scan: reads the clocks and keeps them for the next
// scan. When the minutes skipped since the last scan really passed and late
// alarms are on, queues the alarms due in them. Returns the jump seen.
ClockJump noticeClockJump();

// Whether something due at one moment of the wall clock (a snoozed alarm),
// which the scan now finds come, goes off. Late by less than a minute it
// always does. Later than that, the alarms' rules hold: it goes off when the
// clock was not running at its moment (found at the first scan after
// start-up) or the computer slept over it only while late alarms are on,
// never when the moment lies 24 hours or more back; when the clock was set
// past it, or the moment came while the clock ran (waiting for the Delay
// mode to let it show), it goes off.
bool dueMomentGoesOff(std::int64_t dueUtcMilliseconds, const std::optional<platform::ClockReadings>& previousScan,
                      const platform::ClockReadings& thisScan, ClockJump jump, bool lateAlarmsOn);

// The same for the current scan, after noticeClockJump.
bool dueMomentGoesOffNow(std::int64_t dueUtcMilliseconds);

// The next queued late alarm, oldest minute first; nothing when none waits.
std::optional<LateAlarm> takeLateAlarm();

// Forgets the last scan and the queue (a fresh program start).
void resetLateAlarms();

}  // namespace tickora
