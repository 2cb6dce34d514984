// SPDX-License-Identifier: GPL-3.0-or-later
// The "Countdown From" text of the Timers dialog: read into hours and a
// total of minutes, and shown again from them.
//
// "1:30", "01:30" and "90" all read as 1 hour and 90 minutes in all and show
// again as "1:30"; "5" reads as 0 and 5 and shows as "0:05". Text that is not
// a number reads as 0. Hours of three or more digits ("100:00") read as
// hours too, so that every value shown reads back as itself. The values are kept in 16 bits, so a value beyond
// 32767 minutes wraps, and a wrapped value below one minute is refused by
// the dialog's Start like any other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tickora {

struct CountdownFrom {
    std::int16_t hours = 0;
    std::int16_t totalMinutes = 0;  // hours × 60 + minutes
};

// The most characters of the field that are read.
inline constexpr std::size_t countdownFromLength = 79;

CountdownFrom readCountdownFrom(std::string_view text);
std::string countdownFromText(std::int16_t hours, std::int16_t totalMinutes);

}  // namespace tickora
