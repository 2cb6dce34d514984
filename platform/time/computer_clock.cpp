// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/computer_clock.h"

#include "platform/time/time_service.h"

#include <cerrno>
#include <memory>

namespace tickora::platform {
namespace {

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t microsecondsPerSecond = 1'000'000;
constexpr std::int64_t microsecondsPerHundredth = 10'000;
constexpr long nanosecondsPerMicrosecond = 1'000;
constexpr int tmYearBase = 1900;

class SystemClock final : public ClockSource {
public:
    std::int64_t steadyMilliseconds() const override { return kernelMilliseconds(CLOCK_MONOTONIC); }
    std::int64_t bootMilliseconds() const override { return kernelMilliseconds(CLOCK_BOOTTIME); }
    std::int64_t utcMilliseconds() const override { return kernelMilliseconds(CLOCK_REALTIME); }
    SetClockResult setLocalTime(const LocalTime& time) override { return setComputerClock(time); }
    bool switchOffSynchronisation() override { return switchOffTimeSynchronisation(); }
};

}  // namespace

std::int64_t kernelMilliseconds(clockid_t kernelClock) {
    timespec now{};
    clock_gettime(kernelClock, &now);
    return std::int64_t{now.tv_sec} * millisecondsPerSecond + now.tv_nsec / 1000000;
}

std::unique_ptr<ClockSource> makeSystemClock() { return std::make_unique<SystemClock>(); }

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
