// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker tones: the beep series of alarms and countdowns and the hourly
// chime, short series of square-wave tones on the speaker driver.
//
// A series holds the driver from its start to its end; no sound state lives
// here between series. Without a sound device every series is simply silent.
//
// The waits keep the program's messages flowing (the caption, notes, boxes
// and timers go on), so another series may want the driver while one holds
// it: the later one is refused and stays silent, and only the series that
// holds the driver waits for it or ends it.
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
// False when another series holds the driver: nothing is queued, and the
// caller neither waits for nor ends the other's series.
[[nodiscard]] bool queueBeepSeries(BeepPitch pitch, BeepLength length);
// Returns when the series has played, running the program's messages meanwhile.
void waitBeepSeries();
// Cuts off what is left of the series and releases the driver.
void endBeepSeries();
// The whole hourly chime, waited for as above; with `flash` the caption shows
// its flashed look while the chime sounds. A chime that falls due while
// another series holds the driver is dropped, flash and all: it would come
// late and out of place after the other series.
void playHourlyBeeps(platform::WindowHandle window, bool flash);

}  // namespace tickora
