// SPDX-License-Identifier: GPL-3.0-or-later
// The two conversions every entry of the library is built on.
#pragma once

#include <cstdint>

namespace kalendo {

// A calendar date as julianToDate produces it, before it is cut to the
// 16-bit words of CalendarDate.
struct JulianParts {
    std::int32_t month;
    std::int32_t day;
    std::int32_t year;
    std::int32_t dayOfWeek;
};

// Astronomical Julian Date of the midnight that begins the given day. The
// result always ends in .5 (1 January 2000 is 2451544.5).
double dateToJulian(std::int32_t year, std::int32_t month, double day);

// Calendar date and weekday of the Julian Date x.
JulianParts julianToDate(double x);

}  // namespace kalendo
