// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the time and date texts of the Alarm Settings dialog name a time
// and a day that an alarm can reach. The dialog reads its fields as it
// always has (missing parts count as 0, a third part of the time is passed
// over, each number kept in its record field); these checks stand before
// that, so that no text stores an hour, a minute or a date the clock never
// shows, such as "99999:99999".
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string_view>

namespace tickora {

// Hours from 0 to 23 and minutes from 0 to 59, in any of the three forms
// (AM and PM take an hour of the 24-hour clock as it is). An empty field is
// 0:00. Text that is not part of the form ("abc", "7:05 pm") is refused.
bool isAlarmTime(std::string_view text);

// A day of the calendar, its parts in the date order, the year read as the
// dialogs read it and in the years of four digits. A missing part makes no
// day, nor does text that is not part of the form.
bool isAlarmDate(std::string_view text, std::uint16_t dateOrder);

// The same for the time and date fields of the open Alarm Settings dialog,
// without a word.
bool alarmFieldsHold(platform::WindowHandle dialog, std::uint16_t dateOrder);

// The same, refusing the first field that does not hold one: a message box
// names alarm `alarmNumber`'s field and the form it takes (a date's in the
// date order), and the field is selected with the focus, for mending.
bool checkAlarmFields(platform::WindowHandle dialog, int alarmNumber, std::uint16_t dateOrder);

}  // namespace tickora
