// SPDX-License-Identifier: GPL-3.0-or-later
// The hourly alert: when the hour of the clock changes, the speaker chime
// (with the caption flashed while it sounds, when FlashHourly asks) or a
// WAVE file, played once, a chosen number of times, or as many times as
// the new hour has on the 12-hour clock.
#pragma once

#include "platform/types.h"

namespace tickora {

// Called by the tick once per 500-ms round that does its work, after the
// caption. While the alert is off the hour is not followed, so switching it
// on in another hour sounds at the next check.
void checkHourlyAlert(platform::WindowHandle mainWindow);

// How many times the WAVE file plays in "once for each hour" mode at `hour`
// (0 to 23): 12 at midnight and noon, 1 at 13:00, 11 at 23:00.
int playsForHour(int hour);

}  // namespace tickora
