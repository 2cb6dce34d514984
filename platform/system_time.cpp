#include "platform/system_time.h"

#include "platform/time_service.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace tickora::platform {
namespace {

constexpr int hoursPerDay = 24;
constexpr int minutesPerHour = 60;
constexpr int secondsPerMinute = 60;
constexpr int hundredthsPerSecond = 100;
constexpr std::int64_t microsecondsPerSecond = 1'000'000;
constexpr std::int64_t microsecondsPerHundredth = 10'000;
constexpr long nanosecondsPerMicrosecond = 1'000;
constexpr int tmYearBase = 1900;

bool isInRange(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

bool isDosDate(const LocalTime& value) {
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
    LocalTime value = localTime();
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.hundredths = hundredths;
    if (!isWithinDosRanges(value, ClockFields::timeOfDay)) {
        return SetClockResult::outOfRange;
    }
    return clock().setLocalTime(value);
}

SetClockResult setSystemDate(int year, int month, int day) {
    LocalTime value = localTime();
    value.year = year;
    value.month = month;
    value.day = day;
    if (!isWithinDosRanges(value, ClockFields::date)) {
        return SetClockResult::outOfRange;
    }
    return clock().setLocalTime(value);
}

// mktime with tm_isdst = -1 lets the time zone decide whether daylight
// saving applies. Twice a year a local time is not one moment, and the C
// library (glibc) then chooses:
//  - in the gap of spring (02:30 on a day the clocks jump from 02:00 to
//    03:00) the time is read with the offset before the jump, so the clock
//    is set to 03:30 of the new offset: an hour later on the wall, the same
//    moment as "02:30 standard time";
//  - in the hour that repeats in autumn (02:30 happens twice) it takes one
//    of the two, the later one (standard time) with the zones tried here.
// Either way the clock is set to a real moment at most an hour from the one
// typed, as the DOS clock, which knew nothing of daylight saving, could not be.
std::optional<std::int64_t> utcMicrosecondsOf(const LocalTime& time) {
    std::tm fields{};
    fields.tm_year = time.year - tmYearBase;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    // -1 is also the second before 1970, which no settable date reaches.
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::int64_t{seconds} * microsecondsPerSecond + std::int64_t{time.hundredths} * microsecondsPerHundredth;
}

SetClockResult setComputerClock(const LocalTime& time) {
    const std::optional<std::int64_t> microseconds = utcMicrosecondsOf(time);
    if (!microseconds) {
        return SetClockResult::failed;
    }
    const timespec value{static_cast<std::time_t>(*microseconds / microsecondsPerSecond),
                         static_cast<long>(*microseconds % microsecondsPerSecond) * nanosecondsPerMicrosecond};
    if (clock_settime(CLOCK_REALTIME, &value) == 0) {
        return SetClockResult::set;
    }
    // EPERM: the process lacks CAP_SYS_TIME, as a desktop user's does. The
    // time service may still set it once the user has authenticated.
    if (errno == EPERM) {
        return setClockThroughTimeService(*microseconds);
    }
    return SetClockResult::failed;
}

}  // namespace tickora::platform
