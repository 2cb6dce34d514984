// SPDX-License-Identifier: GPL-3.0-or-later
// Alarm records as a test sets them up before the program starts.
#pragma once

#include "alarms/alarm_entry.h"

#include <cstdint>
#include <cstring>

namespace tickora::test {

// A One Date alarm with a note, switched on, as the Alarm Settings dialog
// leaves it: the time in 24-hour form, the full year.
inline void setOneDateNote(AlarmEntry& alarm, int year, int month, int day, int hour, int minute, const char* note) {
    alarm.enabled = 1;
    alarm.year = static_cast<std::uint16_t>(year);
    alarm.month = static_cast<std::uint8_t>(month);
    alarm.day = static_cast<std::uint8_t>(day);
    alarm.hour = static_cast<std::uint8_t>(hour);
    alarm.minute = static_cast<std::uint8_t>(minute);
    std::strncpy(alarm.note, note, sizeof alarm.note - 1);
}

}  // namespace tickora::test
