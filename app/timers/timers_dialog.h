// SPDX-License-Identifier: GPL-3.0-or-later
// The Timers dialog: pick one of the four timers, start and stop it, set its
// display options, its "Countdown From" value and a countdown's beep.
//
// Start and Stop act on the real timers at once; everything else is edited
// in a working copy that only OK takes over. While the dialog is open the
// clock's tick sends it showCountMessage so it shows the selected timer's
// value live.
#pragma once

#include "platform/types.h"
#include "timers/timer_slots.h"

#include <cstddef>
#include <cstdint>

namespace tickora {

// Sent by the tick to the open dialog: show the selected timer's count.
inline constexpr std::uint32_t showCountMessage = 1360;

// The handle the dialog has while it is open; all bits set when it is not.
inline constexpr platform::WindowHandle noTimersDialog = 0xFFFFFFFFu;
platform::WindowHandle& timersDialog();

// The working copy (only the first nine fields of each record are used)
// and the timer whose settings the controls show.
TimerSlots& timerWorkCopy();
std::size_t& selectedTimer();

// The dialog procedure of "TIMERS".
platform::LResult TIMERS(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                         platform::LParam lParam);

// A fresh start: no dialog open, Stopwatch 1 selected.
void resetTimersDialog();

}  // namespace tickora
