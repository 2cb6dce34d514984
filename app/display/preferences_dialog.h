// SPDX-License-Identifier: GPL-3.0-or-later
// The Preferences dialog: every display and behaviour preference, with a
// preview of the caption as the choices stand.
#pragma once

#include "display/settings.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tickora {

// The dialog procedure, run modally by the system menu's Preferences.
platform::LResult PREFERENCES(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                              platform::LParam lParam);

// The Delay entry "MM:SS" (or a number of seconds) as stored: seconds in
// all and the minutes part. The parts are not compared with 59.
struct DelayTime {
    std::int16_t seconds = 0;
    std::int16_t minutes = 0;
};
DelayTime readDelayEntry(std::string_view text);
// The Delay time as the dialog shows it: "4:56", "0:05", "99:99".
std::string delayEntryText(const Settings& record);

// Forgets the working records of the dialog (a fresh program start).
void resetPreferencesDialog();

}  // namespace tickora
