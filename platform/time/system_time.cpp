// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/system_time.h"

#include <chrono>

namespace tickora::platform {
namespace {

constexpr int hoursPerDay = 24;
constexpr int minutesPerHour = 60;
constexpr int secondsPerMinute = 60;
constexpr int hundredthsPerSecond = 100;

// Both bounds are inclusive.
bool isInRange(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

bool isDosDate(const LocalTime& value) {
    // The year is bounded before the chrono date is built; a year of 1979 or 2100 fails here.
    if (!isInRange(value.year, earliestSettableYear, latestSettableYear)) {
        return false;
    }
    // Month 1 to 12 and day 1 to that month's length, leap years included.
    // Values are checked as ints before the casts, so a negative month or day
    // cannot wrap into a valid one.
    if (value.month < 1 || value.day < 1) {
        return false;
    }
    const std::chrono::year_month_day date{std::chrono::year{value.year},
                                           std::chrono::month{static_cast<unsigned>(value.month)},
                                           std::chrono::day{static_cast<unsigned>(value.day)}};
    // ok() rejects a month above 12 and a day past the month's length, such as day 29 of February
    // in a year that is not a leap year.
    return date.ok();
}

bool isDosTimeOfDay(const LocalTime& value) {
    return isInRange(value.hour, 0, hoursPerDay - 1) && isInRange(value.minute, 0, minutesPerHour - 1) &&
           isInRange(value.second, 0, secondsPerMinute - 1) && isInRange(value.hundredths, 0, hundredthsPerSecond - 1);
}

}  // namespace

bool isWithinDosRanges(const LocalTime& value, ClockFields fields) {
    return fields == ClockFields::date ? isDosDate(value) : isDosTimeOfDay(value);
}

SetClockResult setSystemTime(int hour, int minute, int second, int hundredths) {
    // Starting from now keeps today's date. The current dayOfWeek is carried along but never read.
    LocalTime value = localTime();
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.hundredths = hundredths;
    // Only the time-of-day fields are checked. The check runs before clock() is asked to set
    // anything, so outOfRange leaves every clock unchanged.
    if (!isWithinDosRanges(value, ClockFields::timeOfDay)) {
        return SetClockResult::outOfRange;
    }
    return clock().setLocalTime(value);
}

SetClockResult setSystemDate(int year, int month, int day) {
    // Starting from now keeps the current time of day, including its hundredths.
    LocalTime value = localTime();
    value.year = year;
    value.month = month;
    value.day = day;
    if (!isWithinDosRanges(value, ClockFields::date)) {
        return SetClockResult::outOfRange;
    }
    // Range checking is done here, before this call, because setLocalTime does no range checking
    // of its own.
    return clock().setLocalTime(value);
}

}  // namespace tickora::platform
