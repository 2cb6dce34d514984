// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the computer's date and time, in place of the DOS set-date and
// set-time services the program was first written against.
//
// The two setters refuse first exactly the values those services refused,
// so the program reports an invalid time or date as it always did; then they
// go through the clock in force (clock.h). Under TICKORA_TIME and in
// simulation only the program's own clock moves; otherwise the computer's.
#pragma once

#include "platform/time/clock.h"

#include <cstdint>
#include <optional>

namespace tickora::platform {

// The years the DOS date services could hold.
inline constexpr int earliestSettableYear = 1980;
inline constexpr int latestSettableYear = 2099;

// Which fields of a LocalTime a range check looks at.
enum class ClockFields {
    date,       // year, month, day (by the month's length, 29 in February of a leap year)
    timeOfDay,  // hour 0-23, minute and second 0-59, hundredths 0-99
};

// True when the chosen fields of `value` lie in the ranges the DOS services
// accepted; dayOfWeek is never looked at.
bool isWithinDosRanges(const LocalTime& value, ClockFields fields);

// Sets the time of day, keeping today's date; outOfRange before anything is
// touched when a value is outside the ranges above.
SetClockResult setSystemTime(int hour, int minute, int second, int hundredths);

// Sets the date (the full year), keeping the time of day; outOfRange before
// anything is touched when it is not a date of the ranges above.
SetClockResult setSystemDate(int year, int month, int day);

}  // namespace tickora::platform
