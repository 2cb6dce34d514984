// SPDX-License-Identifier: GPL-3.0-or-later
// The program's clocks: the computer's three readings agree with each other
// and with the C library; the local time is the wall clock read by the time
// zone's rules; the TICKORA_TIME clock runs through a change of daylight
// saving time and through a sleep as the computer's clock does; the
// simulation's clock sleeps and is set as a computer's would be.
#include "platform/time/clock.h"

#include "platform/simulation.h"
#include "support/milliseconds.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace tickora::platform {
namespace {

using test::hour;
using test::minute;

LocalTime at(const char* text, int hundredths = 0) {
    LocalTime time = *parseLocalTime(text);
    time.hundredths = hundredths;
    return time;
}

TEST(SystemClockTest, ReadingsAgreeWithEachOtherAndWithTheCLibrary) {
    const test::TimeZoneGuard zone("Europe/Berlin");
    installClock(makeSystemClock());
    const std::int64_t secondsBefore = std::time(nullptr);
    const ClockReadings readings = readClocks();
    const std::int64_t secondsAfter = std::time(nullptr);
    installClock(nullptr);

    // Boot time is the monotonic time plus every sleep since the start.
    EXPECT_GE(readings.boot, readings.monotonic);
    EXPECT_GT(readings.monotonic, 0);
    EXPECT_GE(readings.utc / 1000, secondsBefore);
    EXPECT_LE(readings.utc / 1000, secondsAfter);
    const std::time_t seconds = static_cast<std::time_t>(readings.utc / 1000);
    std::tm fields{};
    localtime_r(&seconds, &fields);
    EXPECT_EQ(readings.local.hour, fields.tm_hour);
    EXPECT_EQ(readings.local.minute, fields.tm_min);
    EXPECT_EQ(readings.local.second, fields.tm_sec);
    EXPECT_EQ(readings.local.dayOfWeek, fields.tm_wday);
    EXPECT_EQ(readings.local.hundredths, readings.utc % 1000 / 10);
    EXPECT_EQ(readings.utcOffset, std::int64_t{fields.tm_gmtoff} * 1000);
    EXPECT_TRUE(readings.utcOffset == hour || readings.utcOffset == 2 * hour) << readings.utcOffset;
}

struct ZoneCase {
    const char* zone;
    std::int64_t utc;
    LocalTime local;
};

TEST(ClockTest, LocalTimeOfTheWallClockFollowsTheTimeZone) {
    const std::vector<ZoneCase> cases = {
        {"UTC", 0, {1970, 1, 1, 4, 0, 0, 0, 0}},
        {"UTC", -10, {1969, 12, 31, 3, 23, 59, 59, 99}},
        {"UTC", 773'593'470'250, {1994, 7, 7, 4, 15, 4, 30, 25}},
        {"Europe/Berlin", 773'593'470'250, {1994, 7, 7, 4, 17, 4, 30, 25}},
        // The night daylight saving time begins: 01:59:59 CET, then 03:00 CEST.
        {"Europe/Berlin", 1'774'745'999'000, {2026, 3, 29, 0, 1, 59, 59, 0}},
        {"Europe/Berlin", 1'774'746'000'000, {2026, 3, 29, 0, 3, 0, 0, 0}},
        // The night it ends: 02:59:59 CEST, then 02:00 CET again.
        {"Europe/Berlin", 1'792'889'999'000, {2026, 10, 25, 0, 2, 59, 59, 0}},
        {"Europe/Berlin", 1'792'890'000'000, {2026, 10, 25, 0, 2, 0, 0, 0}},
    };
    for (const ZoneCase& row : cases) {
        const test::TimeZoneGuard zone(row.zone);
        EXPECT_EQ(localTimeOfUtc(row.utc), row.local) << row.zone << " " << row.utc;
        if (row.utc >= 0 && row.local.hour != 2) {  // the hour of autumn names two moments
            EXPECT_EQ(utcMillisecondsOf(row.local), row.utc) << row.zone << " " << row.utc;
        }
    }
}

// The TICKORA_TIME clock on counting clocks of the test's own.
class OffsetClockTest : public testing::Test {
protected:
    std::unique_ptr<ClockSource> makeClock(const char* start) {
        return makeOffsetClock(at(start), [this] { return counting_; });
    }
    void pass(std::int64_t awake, std::int64_t asleep = 0) {
        counting_.monotonic += awake;
        counting_.boot += awake + asleep;
    }

    const test::TimeZoneGuard zone_{"Europe/Berlin"};
    CountingClocks counting_{123'456, 987'654};
};

struct OffsetCase {
    const char* name;
    const char* start;
    std::int64_t awake;
    std::int64_t asleep;
    LocalTime expected;
};

TEST_F(OffsetClockTest, RunsOnInUtcThroughDaylightSavingAndSleep) {
    const std::vector<OffsetCase> cases = {
        {"SpringForward", "2026-03-29 01:59:30", minute, 0, at("2026-03-29 03:00:30")},
        {"AutumnBack", "2026-10-25 01:59:30", hour + minute, 0, at("2026-10-25 02:00:30")},
        {"AnOrdinaryDay", "1994-07-07 15:04:00", 90'010, 0, at("1994-07-07 15:05:30", 1)},
        {"SleepCounts", "1994-07-07 06:50:00", 200, 50 * minute, at("1994-07-07 07:40:00", 20)},
    };
    for (const OffsetCase& row : cases) {
        const std::unique_ptr<ClockSource> clock = makeClock(row.start);
        const std::int64_t steadyBefore = clock->steadyMilliseconds();
        pass(row.awake, row.asleep);
        EXPECT_EQ(localTimeOfUtc(clock->utcMilliseconds()), row.expected) << row.name;
        EXPECT_EQ(clock->steadyMilliseconds() - steadyBefore, row.awake) << row.name;
        EXPECT_EQ(clock->bootMilliseconds(), counting_.boot) << row.name;
    }
}

TEST_F(OffsetClockTest, SettingItMovesOnlyTheWallClock) {
    const std::unique_ptr<ClockSource> clock = makeClock("1994-07-07 15:04:00");
    pass(5'000);
    ASSERT_EQ(clock->setLocalTime(at("2026-03-29 01:59:00")), SetClockResult::set);
    EXPECT_EQ(clock->steadyMilliseconds(), counting_.monotonic);
    pass(2 * minute);
    EXPECT_EQ(localTimeOfUtc(clock->utcMilliseconds()), at("2026-03-29 03:01:00"));
}

// A simulation's clock stays installed after it; the next clock() is fresh.
class SimulationClockTest : public testing::Test {
protected:
    ~SimulationClockTest() override { installClock(nullptr); }
    const test::TimeZoneGuard zone_{"Europe/Berlin"};
};

TEST_F(SimulationClockTest, SuspendMovesWallAndBootClocksButNotTheSteadyOne) {
    Simulation simulation({.start = at("2026-03-29 01:50:00")});
    const ClockReadings start = readClocks();
    EXPECT_EQ(start.local, at("2026-03-29 01:50:00"));
    EXPECT_EQ(start.utcOffset, hour);

    simulation.suspendFor(20 * minute);
    const ClockReadings woken = readClocks();
    EXPECT_EQ(woken.local, at("2026-03-29 03:10:00"));
    EXPECT_EQ(woken.utcOffset, 2 * hour);
    EXPECT_EQ(woken.utc - start.utc, 20 * minute);
    EXPECT_EQ(woken.boot - start.boot, 20 * minute);
    EXPECT_EQ(woken.monotonic, start.monotonic);

    simulation.setWallClock(at("2026-03-29 12:00:00"));
    const ClockReadings set = readClocks();
    EXPECT_EQ(set.local, at("2026-03-29 12:00:00"));
    EXPECT_EQ(set.boot, woken.boot);
    EXPECT_EQ(set.monotonic, woken.monotonic);
}

// The elapsed-milliseconds clock counts real time: a change of daylight
// saving time does not move it, setting the clock does.
TEST_F(SimulationClockTest, ElapsedClockFollowsUtc) {
    Simulation simulation({.start = at("2026-03-29 01:59:00")});
    markProgramStart();
    simulation.suspendFor(2 * minute);
    EXPECT_EQ(localTime(), at("2026-03-29 03:01:00"));
    EXPECT_EQ(elapsedMilliseconds(), 2 * minute);
    simulation.setWallClock(at("2026-03-29 04:01:00"));
    EXPECT_EQ(elapsedMilliseconds(), hour + 2 * minute);
}

}  // namespace
}  // namespace tickora::platform
