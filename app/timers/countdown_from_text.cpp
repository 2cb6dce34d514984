// SPDX-License-Identifier: GPL-3.0-or-later
#include "timers/countdown_from_text.h"

#include "shell/config_store.h"

#include <algorithm>
#include <cstdio>

namespace tickora {
namespace {

constexpr int minutesPerHour = 60;

std::int16_t cut16(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

// The characters from `start` on, `count` at most (fewer at the end).
std::string_view part(std::string_view text, std::size_t start, std::size_t count) {
    return start < text.size() ? text.substr(start, count) : std::string_view();
}

// The position of a colon after three or more digits ("100:00"), as the
// field shows a countdown of 100 hours or more; none otherwise.
std::size_t colonAfterLongHours(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 3) {
        return std::string_view::npos;
    }
    for (std::size_t position = 0; position < colon; ++position) {
        if (text[position] < '0' || text[position] > '9') {
            return std::string_view::npos;
        }
    }
    return colon;
}

}  // namespace

CountdownFrom readCountdownFrom(std::string_view text) {
    text = text.substr(0, std::min(text.size(), countdownFromLength));
    int hours = 0;
    int minutes = 0;
    // "hh:mm" or "h:mm"; the minutes are the two characters after the colon.
    if (text.size() > 2 && text[2] == ':') {
        hours = profileNumber(part(text, 0, 2));
        minutes = profileNumber(part(text, 3, 2));
    } else if (text.size() > 1 && text[1] == ':') {
        hours = profileNumber(part(text, 0, 1));
        minutes = profileNumber(part(text, 2, 2));
    } else if (const std::size_t colon = colonAfterLongHours(text); colon != std::string_view::npos) {
        // Read as a number of minutes, "100:00" would become 100 minutes: the
        // value shown for 100 hours would shrink at the next Start or OK.
        hours = profileNumber(part(text, 0, colon));
        minutes = profileNumber(part(text, colon + 1, 2));
    } else {
        // A plain number of minutes.
        const int value = profileNumber(text);
        if (value > 59) {
            hours = value / minutesPerHour;
            minutes = value % minutesPerHour;
        } else {
            minutes = value;
        }
    }
    return CountdownFrom{cut16(hours), cut16(hours * minutesPerHour + minutes)};
}

std::string countdownFromText(std::int16_t hours, std::int16_t totalMinutes) {
    const int minutes = totalMinutes - hours * minutesPerHour;
    char text[24];
    std::snprintf(text, sizeof text, minutes < 10 ? "%d:0%d" : "%d:%d", static_cast<int>(hours), minutes);
    return text;
}

}  // namespace tickora
