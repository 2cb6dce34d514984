// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker tones: the beep series of alarms and countdowns and the hourly
// chime, short series of square-wave tones on the speaker driver.
//
// A series holds the driver from its start to its end; no sound state lives
// here between series. No result of the driver is looked at: without a
// sound device every series is simply silent.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace tickora {

enum class BeepPitch { none, hi, low };
enum class BeepLength { none, shortSeries, longSeries };

// The stored radio-button choices of a countdown (TimerSlot) and of an
// alarm (AlarmEntry); any other stored value is `none`.
BeepPitch countdownBeepPitch(std::uint16_t stored);    // 310 Hi, 311 Low
BeepLength countdownBeepLength(std::uint16_t stored);  // 321 Short, 320 Long
BeepPitch alarmBeepPitch(std::uint16_t stored);        // 505 Hi, 506 Low
BeepLength alarmBeepLength(std::uint16_t stored);      // 525 Short, 526 Long

// Starts a beep series and returns at once; it plays in the background.
// A pitch of `none` gives the rests alone; a length of `none` queues nothing.
void queueBeepSeries(BeepPitch pitch, BeepLength length);
// Returns when the series has played.
void waitBeepSeries();
// Cuts off what is left of the series and releases the driver.
void endBeepSeries();
// The whole hourly chime, waited for; with `flash` the caption shows its
// flashed look while the chime sounds.
void playHourlyBeeps(platform::WindowHandle window, bool flash);

}  // namespace tickora
