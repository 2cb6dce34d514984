// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entries of libkalendo. Everything else in the library has
// hidden visibility (see CMakeLists.txt); these four carry the default.
#include "kalendo/kalendo.h"

#include "julian.h"

#include <cmath>

#define KALENDO_EXPORT __attribute__((visibility("default")))

namespace {

// Results are cut to the 16-bit words of the interface.
std::int16_t word(std::int32_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

extern "C" {

KALENDO_EXPORT std::int16_t WEP(std::int16_t /*code*/) { return 1; }

KALENDO_EXPORT CalendarDate* INPUT(std::int16_t month, std::int16_t day, std::int16_t year,
                                   std::int32_t days, CalendarDate* result) {
    const double x = kalendo::dateToJulian(year, month, day) + static_cast<double>(days);
    const kalendo::JulianParts date = kalendo::julianToDate(x);
    result->month = word(date.month);
    result->day = word(date.day);
    result->year = word(date.year);
    result->dayOfWeek = word(date.dayOfWeek);
    result->reserved1 = 0;
    result->reserved2 = 0;
    return result;
}

KALENDO_EXPORT std::int16_t CALC_DAYOFWEEK(std::int16_t month, std::int16_t day, std::int16_t year) {
    return word(kalendo::julianToDate(kalendo::dateToJulian(year, month, day)).dayOfWeek);
}

KALENDO_EXPORT std::int16_t ISCORRECTDATE(std::int16_t month1, std::int16_t day1, std::int16_t year1,
                                          std::int16_t month2, std::int16_t day2, std::int16_t year2,
                                          std::int16_t n) {
    // A zero period has no multiples but zero itself; rather than divide by
    // zero, no pair of dates is a whole number of zero-day periods apart.
    if (n == 0) {
        return 0;
    }
    const double first = kalendo::dateToJulian(year1, month1, day1);
    const double second = kalendo::dateToJulian(year2, month2, day2);
    // Both values end in .5, so the difference is an exact whole number and
    // the quotient has no fraction exactly when it is a multiple of n.
    const double quotient = (second - first) / n;
    const double fraction = quotient - std::trunc(quotient);
    return fraction == 0.0 ? 1 : 0;
}

}  // extern "C"
