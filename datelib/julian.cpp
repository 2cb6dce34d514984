// SPDX-License-Identifier: GPL-3.0-or-later
#include "julian.h"

#include <cmath>
#include <limits>

namespace kalendo {
namespace {

// The steps are written in 32-bit integer arithmetic with truncating division.
// Inside years 1 to 9999 no step comes near the 32-bit range; far outside it
// (a day count of tens of millions) the products can pass it, and then they
// wrap as 32-bit two's-complement arithmetic does, instead of being undefined.
std::int32_t wrapped(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t add(std::int32_t a, std::int32_t b) { return wrapped(std::int64_t{a} + b); }
std::int32_t sub(std::int32_t a, std::int32_t b) { return wrapped(std::int64_t{a} - b); }
std::int32_t mul(std::int32_t a, std::int32_t b) { return wrapped(std::int64_t{a} * b); }

// Truncating division; the one quotient that does not fit (INT32_MIN / -1)
// cannot occur because every divisor here is a positive constant.
std::int32_t div(std::int32_t a, std::int32_t b) { return a / b; }

// A double truncated toward zero into 32 bits. A value outside the range
// becomes INT32_MIN, the "integer indefinite" that the x87 conversion
// instruction gives, instead of undefined behaviour.
std::int32_t truncated(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

constexpr double firstDayOfYear1 = 1721425.5;  // midnight that begins 1 January of year 1

}  // namespace

double dateToJulian(std::int32_t year, std::int32_t month, double day) {
    // c counts years from 4800 BC so that every term below stays positive for
    // the years a 16-bit argument can name; year 0 and year -1 both give 4800.
    std::int32_t c = year < 0 ? add(year, 4801) : add(year, 4800);
    std::int32_t m = month;
    if (m <= 2) {
        // January and February count as months 13 and 14 of the year before.
        m = add(m, 12);
        c = sub(c, 1);
    }
    const std::int32_t centuries = div(c, 100);
    const std::int32_t s = add(add(sub(div(centuries, 4), centuries), div(mul(add(m, 1), 306), 10)),
                               div(mul(c, 36525), 100));
    return static_cast<double>(s) - 32167.5 + day;
}

JulianParts julianToDate(double x) {
    const bool beforeYear1 = x < firstDayOfYear1;
    const std::int32_t n = truncated(x + 0.5);
    const std::int32_t a = div(mul(add(n, 32045), 100), 3652425);
    const std::int32_t k = add(sub(add(n, a), div(a, 4)), 1486);
    const std::int32_t g = div(sub(mul(k, 100), 12210), 36525);
    const std::int32_t h = div(mul(g, 36525), 100);
    const std::int32_t e = div(mul(sub(k, h), 100), 3061);
    const std::int32_t wholeDay = add(sub(k, h), div(mul(e, -306), 10));
    // x is always a midnight here, so this is the whole day; the form keeps
    // a fractional x from rounding into the next day.
    const std::int32_t day = truncated(static_cast<double>(wholeDay) - n + 0.5 + x);

    JulianParts date{};
    date.day = day;
    date.month = e <= 13 ? sub(e, 1) : sub(e, 13);
    date.year = sub(g, 4715);
    if (date.month > 2) {
        date.year = sub(date.year, 1);
    }
    if (beforeYear1) {
        date.year = sub(1, date.year);
    }
    date.dayOfWeek = add(n, 1) % 7;
    return date;
}

}  // namespace kalendo
