// SPDX-License-Identifier: GPL-3.0-or-later
// The setters of the date and time against the program's own clocks only:
// the TICKORA_TIME clock and the simulation's virtual clock. Nothing here
// may reach the computer's clock (the tests run as root, where setting it
// would work).
#include "platform/time/system_time.h"
#include "platform/time/computer_clock.h"

#include "platform/simulation.h"
#include "support/environment_variable.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tickora::platform {
namespace {

const LocalTime startTime = *parseLocalTime("1994-07-07 15:04:30");

// A clock set in a test reads what was set plus the little time the test
// took since: well under a second.
constexpr std::int64_t toleranceMilliseconds = 1000;

enum class ProgramClock { offset, simulation };

// Installs one of the program's own clocks, standing at startTime, for the
// life of the guard; the next clock() after it is a fresh one.
class ProgramClockGuard {
public:
    explicit ProgramClockGuard(ProgramClock kind) {
        if (kind == ProgramClock::offset) {
            installClock(makeOffsetClock(startTime));
        } else {
            simulation_ = std::make_unique<Simulation>(Simulation::Options{.start = startTime});
        }
    }
    ~ProgramClockGuard() {
        simulation_.reset();
        installClock(nullptr);
    }
    ProgramClockGuard(const ProgramClockGuard&) = delete;
    ProgramClockGuard& operator=(const ProgramClockGuard&) = delete;

private:
    std::unique_ptr<Simulation> simulation_;
};

struct RangeCase {
    std::string description;
    std::function<SetClockResult()> set;
    std::optional<LocalTime> expected;  // the clock afterwards; nothing: refused and unmoved
};

LocalTime withDate(int year, int month, int day) {
    LocalTime time = startTime;
    time.year = year;
    time.month = month;
    time.day = day;
    return time;
}

LocalTime withTimeOfDay(int hour, int minute, int second, int hundredths) {
    LocalTime time = startTime;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.hundredths = hundredths;
    return time;
}

RangeCase dateCase(int year, int month, int day, bool accepted) {
    return {std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day),
            [=] { return setSystemDate(year, month, day); },
            accepted ? std::optional(withDate(year, month, day)) : std::nullopt};
}

RangeCase timeCase(int hour, int minute, int second, int hundredths, bool accepted) {
    return {std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + "." +
                std::to_string(hundredths),
            [=] { return setSystemTime(hour, minute, second, hundredths); },
            accepted ? std::optional(withTimeOfDay(hour, minute, second, hundredths)) : std::nullopt};
}

constexpr bool accepted = true;
constexpr bool refused = false;

const std::vector<RangeCase> rangeCases = {
    dateCase(1979, 12, 31, refused),
    dateCase(1980, 1, 1, accepted),
    dateCase(2099, 12, 31, accepted),
    dateCase(2100, 1, 1, refused),
    dateCase(1996, 2, 29, accepted),
    dateCase(1995, 2, 29, refused),
    dateCase(2000, 2, 29, accepted),
    dateCase(2100, 2, 29, refused),
    dateCase(1995, 2, 28, accepted),
    dateCase(1994, 4, 31, refused),
    dateCase(1994, 4, 30, accepted),
    dateCase(1994, 12, 31, accepted),
    dateCase(1994, 13, 1, refused),
    dateCase(1994, 0, 1, refused),
    dateCase(1994, 1, 0, refused),
    dateCase(1994, -1, 1, refused),
    dateCase(1994, 1, 32, refused),
    // The year read from an old-form field: 95 + 1900 and 1995 + 1900.
    dateCase(3895, 2, 28, refused),
    timeCase(0, 0, 0, 0, accepted),
    timeCase(23, 59, 58, 0, accepted),
    timeCase(24, 0, 0, 0, refused),
    timeCase(-1, 0, 0, 0, refused),
    timeCase(12, 60, 0, 0, refused),
    timeCase(12, 0, 60, 0, refused),
    timeCase(12, 0, 59, 99, accepted),
    timeCase(12, 0, 0, 100, refused),
};

class SystemTimeRangeTest : public testing::TestWithParam<ProgramClock> {};

TEST_P(SystemTimeRangeTest, RefusesExactlyTheValuesOutsideTheDosRangesAndKeepsTheOtherHalf) {
    for (const RangeCase& row : rangeCases) {
        const ProgramClockGuard guard(GetParam());
        // Never go on when the computer's clock is the one in force.
        ASSERT_EQ(localTime().year, startTime.year) << "the program's own clock is not installed";
        const SetClockResult result = row.set();
        EXPECT_EQ(result, row.expected ? SetClockResult::set : SetClockResult::outOfRange) << row.description;
        const LocalTime expected = row.expected.value_or(startTime);
        const std::int64_t distance = localMilliseconds(localTime()) - localMilliseconds(expected);
        EXPECT_TRUE(distance >= 0 && distance < toleranceMilliseconds)
            << row.description << ": the clock is " << distance << " ms from the expected time";
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramClocks, SystemTimeRangeTest,
                         testing::Values(ProgramClock::offset, ProgramClock::simulation),
                         [](const testing::TestParamInfo<ProgramClock>& info) {
                             return info.param == ProgramClock::offset ? std::string("OffsetClock")
                                                                       : std::string("SimulationClock");
                         });

TEST(SystemTimeTest, UnderTickoraTimeOnlyTheProgramsClockMoves) {
    const test::EnvironmentVariable fixedTime("TICKORA_TIME", "1994-07-07 15:04:30");
    installClock(nullptr);
    ASSERT_EQ(localTime().year, 1994) << "TICKORA_TIME was not taken";
    EXPECT_EQ(setSystemDate(2026, 12, 13), SetClockResult::set);
    EXPECT_EQ(localTime().year, 2026);
    installClock(nullptr);
}

TEST(SystemTimeTest, LocalTimeBecomesUtcMicrosecondsByTheTimeZone) {
    struct Case {
        std::string zone;
        std::string local;
        int hundredths;
        std::int64_t expectedUtcSeconds;
    };
    const std::vector<Case> cases = {
        {"UTC", "1994-07-07 15:04:30", 25, 773593470},
        {"Europe/Berlin", "1994-07-07 15:04:30", 0, 773586270},
        {"America/New_York", "2024-01-15 12:00:00", 0, 1705338000},
        {"UTC", "2099-12-31 23:59:59", 99, 4102444799},
        // The hour skipped in spring: 02:30 is read with the offset before
        // the jump, the moment the clocks show as 03:30 (01:30 UTC).
        {"Europe/Berlin", "2024-03-31 02:30:00", 0, 1711848600},
        // The hour that repeats in autumn: the second 02:30 (01:30 UTC).
        {"Europe/Berlin", "2024-10-27 02:30:00", 0, 1729992600},
    };
    constexpr std::int64_t microsecondsPerSecond = 1'000'000;
    constexpr std::int64_t microsecondsPerHundredth = 10'000;
    for (const Case& row : cases) {
        const test::TimeZoneGuard zone(row.zone);
        LocalTime local = *parseLocalTime(row.local);
        local.hundredths = row.hundredths;
        EXPECT_EQ(utcMicrosecondsOf(local),
                  row.expectedUtcSeconds * microsecondsPerSecond + row.hundredths * microsecondsPerHundredth)
            << row.zone << " " << row.local;
    }
}

}  // namespace
}  // namespace tickora::platform
