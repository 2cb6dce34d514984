// SPDX-License-Identifier: GPL-3.0-or-later
// libkalendo: calendar arithmetic on the proleptic Gregorian calendar.
//
// The four entries below are the library's whole interface. They are exported
// with C linkage under these exact names; nothing else in the library is
// visible. Every argument and result is a 16-bit signed integer unless noted.
#pragma once

#include <cstdint>

extern "C" {

// The result record of INPUT: six 16-bit words, 12 bytes, filled by the
// library into storage the caller owns.
struct CalendarDate {
    std::int16_t month;      // 1..12
    std::int16_t day;        // 1..31
    std::int16_t year;       // full year; before year 1 counted backwards (the year before 1 is 1)
    std::int16_t dayOfWeek;  // 0 = Sunday .. 6 = Saturday
    std::int16_t reserved1;  // always 0
    std::int16_t reserved2;  // always 0
};

// Library exit routine; the code is ignored. Returns 1.
std::int16_t WEP(std::int16_t code);

// Writes into *result the date that lies `days` days after month/day/year
// (before it when negative) and returns result. Month and day need not be in
// range: month 13 is January of the next year, day 0 the last day of the
// month before. Year 0 is taken as the year before year 1.
CalendarDate* INPUT(std::int16_t month, std::int16_t day, std::int16_t year,
                    std::int32_t days, CalendarDate* result);

// Day of the week of month/day/year, 0 = Sunday .. 6 = Saturday.
std::int16_t CALC_DAYOFWEEK(std::int16_t month, std::int16_t day, std::int16_t year);

// 1 when the second date lies a whole multiple of n days from the first
// (before, after or on it), else 0. n = 0 gives 0.
std::int16_t ISCORRECTDATE(std::int16_t month1, std::int16_t day1, std::int16_t year1,
                           std::int16_t month2, std::int16_t day2, std::int16_t year2,
                           std::int16_t n);

}  // extern "C"

static_assert(sizeof(CalendarDate) == 12, "CalendarDate is six 16-bit words");
