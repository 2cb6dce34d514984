// SPDX-License-Identifier: GPL-3.0-or-later
// When an alarm goes off: the due test of one alarm against today's date
// and the time, the scan the clock tick runs over all 25 (which first lets
// the alarms go off late whose minutes the clock skipped, late_alarms.h),
// and the start-up pass that reminds of the alarms due today.
#pragma once

#include "platform/time/clock.h"
#include "platform/types.h"

#include <cstddef>

namespace tickora {

// Modes of the alarm date.
inline constexpr std::uint16_t oneDateMode = 600;
inline constexpr std::uint16_t repeatingMode = 601;

// Whether alarm `index` (0..24) matches today and, when `requireTime`, the
// current minute.
bool isAlarmDue(std::size_t index, bool requireTime);

// The same for the date, weekday and, when `requireTime`, hour and minute of `when`.
bool isAlarmDueAt(std::size_t index, const platform::LocalTime& when, bool requireTime);

// Lets the queued late alarms go off, then tests every enabled alarm once a
// minute and lets the due ones go off.
void scanAlarms(platform::WindowHandle window);

// At start-up: every alarm with Remind On Startup that is due today goes
// off, whatever the time.
void remindAlarmsAtStartup(platform::WindowHandle window);

// Forgets which minute each alarm last went off in (a fresh program start).
void resetAlarmSchedule();

}  // namespace tickora
