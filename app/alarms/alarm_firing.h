// SPDX-License-Identifier: GPL-3.0-or-later
// An alarm going off: its sound, its title, the end of a One Date alarm,
// and its note in a small message window or its program started.
#pragma once

#include "platform/time/clock.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tickora {

// Makes alarm `index` (0..24) go off, with `owner` (the clock window) owning
// its message window. Returns when the message is closed (a note) or the
// program has been started.
void fireAlarm(platform::WindowHandle owner, std::size_t index);

// Whether the alarm goes off at its own time, or again after its note was
// snoozed: then its title says so, and a One Date alarm, consumed already,
// is left as it is.
enum class Ringing { first, snoozed };

// The same for an alarm due at `dueAt`, a minute that may lie in the past
// (an alarm going off late; for a snoozed one the day it first went off):
// a repeating alarm's title names that date. Snooze on its note puts the
// alarm off (snooze.h).
void fireAlarm(platform::WindowHandle owner, std::size_t index, const platform::LocalTime& dueAt,
               Ringing ringing = Ringing::first);

// The message window's dialog procedure.
platform::LResult SHOWALARMMESSAGE(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                                   platform::LParam lParam);

// The title of an alarm going off today: "Alarm 3 - 7:05  (One Date)",
// "Alarm 12 - 7:05  6-14-94".
std::string alarmTitle(std::size_t index, int todayMonth, int todayDay, int todayYear);

// The same with " - snoozed" after it for an alarm going off again.
std::string alarmTitle(std::size_t index, const platform::LocalTime& dueAt, Ringing ringing);

}  // namespace tickora
