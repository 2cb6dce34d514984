// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the computer's time and date: the dialog "SETDATETIME" and the
// automatic advance of the date at midnight.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace tickora {

// The dialog procedure, run modally by the system menu's Set Time/Date.
platform::LResult SETDATETIME(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                              platform::LParam lParam);

// Moves the date on by one day when the clock has passed midnight while the
// date stayed the same (Auto Advance Date). 1 when it moved the date.
int advanceDateAtMidnight();

// Forgets the date and time the advance saw last (a fresh program start).
void resetDateAdvance();

}  // namespace tickora
