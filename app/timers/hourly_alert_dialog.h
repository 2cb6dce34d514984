// SPDX-License-Identifier: GPL-3.0-or-later
// The Hourly Alert Settings dialog: the alert on or off, the speaker chime
// or a WAVE file (chosen, tried out with "Play now"), and how often the file
// plays. Only OK stores into the Settings record.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace tickora {

// The dialog procedure of "HourlyBeep".
platform::LResult HOURLYBEEP(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                             platform::LParam lParam);

}  // namespace tickora
