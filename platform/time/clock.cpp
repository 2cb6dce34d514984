// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/clock.h"

#include "platform/time/computer_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace tickora::platform {
namespace {

using namespace std::chrono;

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t millisecondsPerHundredth = 10;

// Division that rounds toward minus infinity, for moments before 1970.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    // Rounds toward minus infinity for a positive divisor, where plain C++ division truncates
    // toward zero: floorDivide(-15, 10) is -((15 + 9) / 10) = -2, while -15 / 10 gives -1.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The tm counts years from 1900 and months from 0. It holds whole seconds only, so the caller
// supplies the hundredths.
LocalTime fromTm(const std::tm& tm, int hundredths) {
    LocalTime time;
    time.year = tm.tm_year + 1900;
    time.month = tm.tm_mon + 1;
    time.day = tm.tm_mday;
    time.dayOfWeek = tm.tm_wday;
    time.hour = tm.tm_hour;
    time.minute = tm.tm_min;
    time.second = tm.tm_sec;
    time.hundredths = hundredths;
    return time;
}

// The wall clock = the start moment plus the boot time that has passed
// since, so it runs on through a sleep as the computer's clock does; setting
// the clock moves the start.
class OffsetClock final : public ClockSource {
public:
    // counting_ is declared before startUtc_ and startBoot_, so it is initialised first and can be
    // called here. Reordering the fields would call an empty function.
    OffsetClock(const LocalTime& start, std::function<CountingClocks()> counting)
        : counting_(std::move(counting)), startUtc_(utcMillisecondsOf(start)), startBoot_(counting_().boot) {}

    std::int64_t steadyMilliseconds() const override { return counting_().monotonic; }
    std::int64_t bootMilliseconds() const override { return counting_().boot; }

    std::int64_t utcMilliseconds() const override {
        std::lock_guard lock(mutex_);
        // The lock keeps the pair startUtc_ and startBoot_ consistent with setLocalTime. For
        // example, with startBoot_ 5000 and a boot count of 65000 now, the clock reads one minute
        // past the start.
        return startUtc_ + counting_().boot - startBoot_;
    }

    // Only this clock moves, never the computer's (TICKORA_TIME).
    SetClockResult setLocalTime(const LocalTime& time) override {
        std::lock_guard lock(mutex_);
        // Pairing the new start with the boot count of this moment makes the clock read `time` at
        // once and run on from there.
        startUtc_ = utcMillisecondsOf(time);
        startBoot_ = counting_().boot;
        return SetClockResult::set;
    }

private:
    std::function<CountingClocks()> counting_;
    mutable std::mutex mutex_;
    std::int64_t startUtc_;
    std::int64_t startBoot_;
};

// The static lives inside a function so that it exists on first use. It stays empty until clock()
// or installClock fills it.
std::unique_ptr<ClockSource>& installed() {
    static std::unique_ptr<ClockSource> source;
    return source;
}

// Stays 0 until markProgramStart is called, so elapsedMilliseconds before then counts from 1970.
std::int64_t& programStart() {
    static std::int64_t start = 0;
    return start;
}

// 1234567 becomes 1234560, and -5 becomes -10, not 0.
std::int64_t inTenMillisecondSteps(std::int64_t utcMilliseconds) {
    return floorDivide(utcMilliseconds, millisecondsPerHundredth) * millisecondsPerHundredth;
}

}  // namespace

// Days since the epoch times 86,400,000, plus the time of day. No field is range-checked. One day
// after the epoch at 00:00:01.50 gives 86400000 + 1000 + 500 = 86401500.
std::int64_t localMilliseconds(const LocalTime& time) {
    const sys_days date = sys_days{year{time.year} / month{static_cast<unsigned>(time.month)} /
                                   day{static_cast<unsigned>(time.day)}};
    return date.time_since_epoch().count() * std::int64_t{86400000} +
           ((time.hour * 60 + time.minute) * 60 + time.second) * std::int64_t{1000} + time.hundredths * 10;
}

LocalTime localTimeAt(std::int64_t milliseconds) {
    // Subtracting 86399999 from a negative count makes the division round down. For -1 ms this
    // gives day -1, and ofDay becomes 86399999, which reads 23:59:59.99.
    const auto dayNumber = static_cast<int>((milliseconds >= 0 ? milliseconds : milliseconds - 86399999) / 86400000);
    const std::int64_t ofDay = milliseconds - std::int64_t{dayNumber} * 86400000;
    const sys_days date{days{dayNumber}};
    const year_month_day calendar{date};
    LocalTime time;
    time.year = static_cast<int>(calendar.year());
    time.month = static_cast<int>(static_cast<unsigned>(calendar.month()));
    time.day = static_cast<int>(static_cast<unsigned>(calendar.day()));
    // c_encoding numbers Sunday as 0, as LocalTime.dayOfWeek does.
    time.dayOfWeek = static_cast<int>(weekday{date}.c_encoding());
    time.hour = static_cast<int>(ofDay / 3600000);
    time.minute = static_cast<int>(ofDay / 60000 % 60);
    time.second = static_cast<int>(ofDay / 1000 % 60);
    time.hundredths = static_cast<int>(ofDay % 1000 / 10);
    return time;
}

// The conversion by the time zone's rules is done once a second (and again
// when the zone was changed in between): the alarm scan reads the clock for
// each of its alarms, and each conversion walks the zone's rules.
LocalTime localTimeOfUtc(std::int64_t utcMilliseconds) {
    // Flooring keeps the hundredths within 0 to 99 for moments before 1970. For -10 ms, seconds is
    // -1 and the hundredths are (-10 + 1000) / 10 = 99.
    const std::int64_t seconds = floorDivide(utcMilliseconds, millisecondsPerSecond);
    struct Converted {
        std::int64_t second = 0;
        const char* zoneNames[2] = {nullptr, nullptr};
        long zoneOffset = 0;
        LocalTime time;
        bool valid = false;
    };
    // Each thread keeps its own cache, so no lock is needed. The cache is keyed on the second and
    // on the tzname pointers and timezone value seen at conversion, so a zone change that alters
    // them forces a fresh conversion.
    thread_local Converted converted;
    if (!converted.valid || converted.second != seconds || converted.zoneNames[0] != tzname[0] ||
        converted.zoneNames[1] != tzname[1] || converted.zoneOffset != timezone) {
        const std::time_t wholeSeconds = static_cast<std::time_t>(seconds);
        std::tm fields{};
        localtime_r(&wholeSeconds, &fields);
        // The cached time has hundredths 0; each call fills in its own hundredths below.
        converted = Converted{seconds, {tzname[0], tzname[1]}, timezone, fromTm(fields, 0), true};
    }
    LocalTime time = converted.time;
    // For 1000123 ms, seconds is 1000 and the remaining 123 ms give 12 hundredths.
    time.hundredths = static_cast<int>((utcMilliseconds - seconds * millisecondsPerSecond) / millisecondsPerHundredth);
    return time;
}

std::int64_t utcMillisecondsOf(const LocalTime& time) {
    const std::optional<std::int64_t> microseconds = utcMicrosecondsOf(time);
    // When mktime cannot place the time, the local fields are taken as if they were UTC.
    return microseconds ? floorDivide(*microseconds, 1000) : localMilliseconds(time);
}

CountingClocks kernelCountingClocks() { return {kernelMilliseconds(CLOCK_MONOTONIC), kernelMilliseconds(CLOCK_BOOTTIME)}; }

std::optional<LocalTime> parseLocalTime(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    // Reads `width` digits starting at `at`. Any non-digit, including a sign or a space, gives
    // nothing.
    const auto number = [&](std::size_t at, std::size_t width) -> std::optional<int> {
        int value = 0;
        for (std::size_t index = at; index < at + width; ++index) {
            if (text[index] < '0' || text[index] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[index] - '0');
        }
        return value;
    };
    const auto yearValue = number(0, 4), monthValue = number(5, 2), dayValue = number(8, 2);
    const auto hourValue = number(11, 2), minuteValue = number(14, 2), secondValue = number(17, 2);
    if (!yearValue || !monthValue || !dayValue || !hourValue || !minuteValue || !secondValue) {
        return std::nullopt;
    }
    const year_month_day date{year{*yearValue}, month{static_cast<unsigned>(*monthValue)},
                              day{static_cast<unsigned>(*dayValue)}};
    // Invalid dates, such as day 30 of month 02, are rejected by ok(). A second of 60 is refused
    // too, so leap seconds are not accepted. The hundredths stay 0.
    if (!date.ok() || *hourValue > 23 || *minuteValue > 59 || *secondValue > 59) {
        return std::nullopt;
    }
    LocalTime time;
    time.year = *yearValue;
    time.month = *monthValue;
    time.day = *dayValue;
    time.dayOfWeek = static_cast<int>(weekday{sys_days{date}}.c_encoding());
    time.hour = *hourValue;
    time.minute = *minuteValue;
    time.second = *secondValue;
    return time;
}

std::unique_ptr<ClockSource> makeOffsetClock(const LocalTime& start, std::function<CountingClocks()> counting) {
    return std::make_unique<OffsetClock>(start, std::move(counting));
}

ClockSource& clock() {
    std::unique_ptr<ClockSource>& source = installed();
    // The source is chosen once. A TICKORA_TIME that is unset or fails to parse falls back to the
    // system clock without any report.
    if (!source) {
        const char* fixed = std::getenv("TICKORA_TIME");
        const std::optional<LocalTime> start = fixed ? parseLocalTime(fixed) : std::nullopt;
        // The offset clock uses the default kernelCountingClocks.
        source = start ? makeOffsetClock(*start) : makeSystemClock();
    }
    return *source;
}

// Replacing the source destroys the previous one. A reference returned by clock() is valid only
// until the next install.
void installClock(std::unique_ptr<ClockSource> source) { installed() = std::move(source); }

LocalTime localTime() { return localTimeOfUtc(clock().utcMilliseconds()); }

ClockReadings readClocks() {
    const ClockSource& source = clock();
    ClockReadings readings;
    readings.utc = source.utcMilliseconds();
    readings.monotonic = source.steadyMilliseconds();
    readings.boot = source.bootMilliseconds();
    readings.local = localTimeOfUtc(readings.utc);
    // The UTC reading is cut to 10 ms steps because the local time carries only hundredths. With
    // utc 1005 in a zone one hour ahead, the local time is 3601000 ms and the offset is 3601000 -
    // 1000 = 3600000, not 3599995.
    readings.utcOffset = localMilliseconds(readings.local) - inTenMillisecondSteps(readings.utc);
    return readings;
}

// Both ends are taken in 10 ms steps, so the elapsed count is always a multiple of 10.
void markProgramStart() { programStart() = inTenMillisecondSteps(clock().utcMilliseconds()); }

// Follows the wall clock, so setting the clock, or the TICKORA_TIME clock moving, shifts this
// count too.
std::int64_t elapsedMilliseconds() { return inTenMillisecondSteps(clock().utcMilliseconds()) - programStart(); }

}  // namespace tickora::platform
