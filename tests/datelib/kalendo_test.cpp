// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar arithmetic of libkalendo, checked against std::chrono's proleptic
// Gregorian calendar as an independent calculation.
#include "julian.h"
#include "kalendo/kalendo.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

// Fields in the library's order, month, day, year, weekday; the defaulted equality compares all
// four, so a wrong weekday alone fails a match.
struct Date {
    int month;
    int day;
    int year;
    int dayOfWeek;

    bool operator==(const Date&) const = default;
};

// Lets gtest print both sides of a failed comparison as month-day-year and weekday.
std::ostream& operator<<(std::ostream& out, const Date& date) {
    return out << date.month << '-' << date.day << '-' << date.year << " (weekday " << date.dayOfWeek << ')';
}

Date input(int month, int day, int year, std::int32_t days) {
    // Every field starts at 9 so that one INPUT leaves unwritten still shows; the reserved fields
    // must come back zeroed.
    CalendarDate result{9, 9, 9, 9, 9, 9};
    CalendarDate* returned = INPUT(static_cast<std::int16_t>(month), static_cast<std::int16_t>(day),
                                   static_cast<std::int16_t>(year), days, &result);
    EXPECT_EQ(returned, &result);
    EXPECT_EQ(result.reserved1, 0);
    EXPECT_EQ(result.reserved2, 0);
    return {result.month, result.day, result.year, result.dayOfWeek};
}

// The library's view of a chrono date: years before 1 are counted backwards,
// so chrono's year 0 (1 BC) is 1 and year -1 is 2.
Date expected(sys_days days) {
    const year_month_day date{days};
    const int chronoYear = static_cast<int>(date.year());
    // c_encoding counts Sunday as 0 through Saturday as 6, the library's numbering: 1 January 2000
    // was a Saturday, hence 6 in DayOfWeekCases.
    return {static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(static_cast<unsigned>(date.day())),
            chronoYear <= 0 ? 1 - chronoYear : chronoYear, static_cast<int>(weekday{days}.c_encoding())};
}

TEST(Kalendo, CasesFromTheCalendar) {
    struct Case {
        int month, day, year;
        std::int32_t days;
        Date result;
    };
    // Example: 28 February 1994 plus one day is 1 March, since 1994 is no leap year; that day was
    // a Tuesday, weekday 2.
    const Case cases[] = {
        {2, 28, 1994, 1, {3, 1, 1994, 2}},
        {2, 28, 2000, 1, {2, 29, 2000, 2}},
        {12, 31, 1999, 1, {1, 1, 2000, 6}},
        {1, 1, 1995, -1, {12, 31, 1994, 6}},
        {13, 1, 1994, 0, {1, 1, 1995, 0}},    // month 13 is January of the next year
        {0, 15, 1994, 0, {12, 15, 1993, 3}},  // month 0 is December of the year before
        {2, 0, 1994, 0, {1, 31, 1994, 1}},    // day 0 is the last day of the month before
        {2, 29, 1900, 0, {3, 1, 1900, 4}},    // 1900 has no 29 February
        {2, 29, 2000, 0, {2, 29, 2000, 2}},
        {1, 32, 1994, 0, {2, 1, 1994, 2}},    // a day past the month's end runs on
        {12, 31, -1, 0, {12, 31, 1, 0}},      // 31 December 1 BC, year counted backwards
        {12, 31, 0, 0, {12, 31, 1, 0}},       // year 0 is taken as -1
        {1, 1, 1, -1, {12, 31, 1, 0}},
        {1, 1, 1, 0, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << '-' << c.day << '-' << c.year << " + " << c.days);
        EXPECT_EQ(input(c.month, c.day, c.year, c.days), c.result);
    }
}

TEST(Kalendo, DayOfWeekCases) {
    // Weekdays count from Sunday as 0: 14 June 1994 was a Tuesday, 2; 7 July 1994 a Thursday, 4.
    EXPECT_EQ(CALC_DAYOFWEEK(1, 1, 2000), 6);
    EXPECT_EQ(CALC_DAYOFWEEK(6, 14, 1994), 2);
    EXPECT_EQ(CALC_DAYOFWEEK(7, 7, 1994), 4);
    EXPECT_EQ(CALC_DAYOFWEEK(12, 12, 2026), 6);
}

TEST(Kalendo, JulianDatesOfKnownMidnights) {
    // A Julian Date starts at noon, so every midnight ends in .5; 1721425.5 is 1 January of year 1
    // in the proleptic Gregorian calendar.
    EXPECT_EQ(kalendo::dateToJulian(2000, 1, 1), 2451544.5);
    EXPECT_EQ(kalendo::dateToJulian(1, 1, 1), 1721425.5);
    // Year 0 and year -1 name the same year, matching INPUT, which takes year 0 as -1.
    EXPECT_EQ(kalendo::dateToJulian(0, 6, 30), kalendo::dateToJulian(-1, 6, 30));
}

// Every day of years 1 to 9999: the date survives the round trip through the
// Julian Date, and its weekday agrees with chrono.
TEST(Kalendo, EveryDayOfYears1To9999RoundTrips) {
    const sys_days first = sys_days{year{1} / January / 1};
    const sys_days last = sys_days{year{9999} / December / 31};
    // 31 December of year 0 is the day before 1 January 1, so even the first day of the loop is
    // checked for following its predecessor by exactly one.
    double previousJulian = kalendo::dateToJulian(0, 12, 31);
    int failures = 0;
    // At most ten failures are reported, so one systematic error does not flood the output across
    // the roughly 3.65 million days.
    for (sys_days days = first; days <= last && failures < 10; days += std::chrono::days{1}) {
        const Date want = expected(days);
        const double julian = kalendo::dateToJulian(want.year, want.month, want.day);
        const kalendo::JulianParts back = kalendo::julianToDate(julian);
        const Date got{back.month, back.day, back.year, back.dayOfWeek};
        // Exact equality holds because half-integer values of this size are exact in a double.
        const bool consecutive = julian == previousJulian + 1.0;
        const bool weekdayAgrees = CALC_DAYOFWEEK(static_cast<std::int16_t>(want.month),
                                                  static_cast<std::int16_t>(want.day),
                                                  static_cast<std::int16_t>(want.year)) == want.dayOfWeek;
        if (got != want || !consecutive || !weekdayAgrees) {
            ADD_FAILURE() << "date " << want << " came back as " << got << ", Julian " << julian;
            ++failures;
        }
        previousJulian = julian;
    }
}

TEST(Kalendo, InputStepsBySpreadOfDayCounts) {
    const sys_days bases[] = {sys_days{year{1994} / June / 14}, sys_days{year{2000} / February / 29},
                              sys_days{year{1} / January / 1}, sys_days{year{9999} / December / 31},
                              sys_days{year{1600} / March / 1}};
    // The steps include 365 and 366, 1461 for four years, 36524 for a century without its leap
    // day, and 146097 for a full 400-year cycle; from 1 January 1, negative steps cross into years
    // before 1.
    const std::int32_t steps[] = {-1000000, -100000, -36525, -1461, -365, -29, -1, 0,
                                  1, 2, 28, 59, 365, 366, 1461, 10000, 36524, 50000, 146097, 1000000};
    for (const sys_days base : bases) {
        const Date start = expected(base);
        for (const std::int32_t step : steps) {
            const sys_days target = base + days{step};
            const int targetYear = static_cast<int>(year_month_day{target}.year());
            // A million days from 9999 would not leave this range, but the guard keeps any target
            // beyond it out of the comparison.
            if (targetYear < -32000 || targetYear > 32000) {
                continue;  // outside what a 16-bit year word can report
            }
            SCOPED_TRACE(testing::Message() << start << " + " << step);
            EXPECT_EQ(input(start.month, start.day, start.year, step), expected(target));
        }
    }
}

TEST(Kalendo, PeriodsOfTwoThreeAndFourWeeks) {
    const sys_days start = sys_days{year{1994} / June / 14};
    const Date first = expected(start);
    for (const int period : {14, 21, 28}) {
        for (int offset = -120; offset <= 120; ++offset) {
            const Date second = expected(start + days{offset});
            const auto check = [&](const Date& a, const Date& b) {
                return ISCORRECTDATE(static_cast<std::int16_t>(a.month), static_cast<std::int16_t>(a.day),
                                     static_cast<std::int16_t>(a.year), static_cast<std::int16_t>(b.month),
                                     static_cast<std::int16_t>(b.day), static_cast<std::int16_t>(b.year),
                                     static_cast<std::int16_t>(period));
            };
            // The two dates match exactly when their distance in days is a multiple of the period;
            // C++ remainder of a negative multiple is 0, so offset -14 with period 14 also gives
            // 1.
            const int want = offset % period == 0 ? 1 : 0;
            EXPECT_EQ(check(first, second), want) << "period " << period << ", offset " << offset;
            // Swapping the two dates must give the same answer, so the order of the arguments does
            // not matter.
            EXPECT_EQ(check(second, first), want) << "period " << period << ", offset " << -offset;
        }
    }
}

TEST(Kalendo, PeriodCases) {
    EXPECT_EQ(ISCORRECTDATE(6, 14, 1994, 6, 28, 1994, 14), 1);
    EXPECT_EQ(ISCORRECTDATE(6, 14, 1994, 6, 21, 1994, 14), 0);
    EXPECT_EQ(ISCORRECTDATE(6, 28, 1994, 6, 14, 1994, 14), 1);
    // The same date matches for any period but 0, including a negative one and the largest 16-bit
    // value.
    for (const std::int16_t n : {1, 2, 7, 14, 21, 28, 365, -14, 32767}) {
        EXPECT_EQ(ISCORRECTDATE(3, 5, 2024, 3, 5, 2024, n), 1) << "n = " << n;
    }
    EXPECT_EQ(ISCORRECTDATE(3, 5, 2024, 3, 5, 2024, 0), 0);
    EXPECT_EQ(ISCORRECTDATE(3, 5, 2024, 3, 19, 2024, 0), 0);
}

// Arguments at the edges of their 16-bit and 32-bit ranges give a result and
// no undefined behaviour (the sanitizer build would stop on it).
TEST(Kalendo, ExtremeArgumentsGiveAResult) {
    // 125 combinations of month, day and year, each with five day counts; only the returned
    // pointer is checked, since results at these edges are not specified here.
    const std::int16_t extremes[] = {-32768, -1, 0, 1, 32767};
    const std::int32_t dayCounts[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (const std::int16_t month : extremes) {
        for (const std::int16_t day : extremes) {
            for (const std::int16_t year : extremes) {
                for (const std::int32_t count : dayCounts) {
                    CalendarDate result{};
                    EXPECT_EQ(INPUT(month, day, year, count, &result), &result);
                }
                const std::int16_t weekday = CALC_DAYOFWEEK(month, day, year);
                // The weekday only has to lie strictly between -7 and 7, which also lets a
                // negative remainder through.
                EXPECT_GT(weekday, -7);
                EXPECT_LT(weekday, 7);
                EXPECT_EQ(ISCORRECTDATE(month, day, year, month, day, year, 7), 1);
            }
        }
    }
}

}  // namespace
