// SPDX-License-Identifier: GPL-3.0-or-later
// Telling apart why the local time jumped between two scans, from the
// readings of the wall clock (UTC and its offset), the monotonic clock and
// the boot-time clock: a table of the ways the clocks can move.
#include "shell/clock_jump.h"

#include "support/milliseconds.h"

#include <gtest/gtest.h>

#include <vector>

namespace tickora::test {
namespace {

using namespace platform;

constexpr std::int64_t tick = 200;  // milliseconds between two scans

struct JumpCase {
    const char* name;
    const char* localBefore;  // the local time at the two scans
    const char* localAfter;
    std::int64_t utcAdvance;
    std::int64_t offsetChange;
    std::int64_t monotonicAdvance;
    std::int64_t bootAdvance;
    ClockJump expected;
    bool lateAlarmsGoOff;
};

void PrintTo(const JumpCase& row, std::ostream* out) { *out << row.name; }

ClockReadings readingsAt(const char* local, std::int64_t utc, std::int64_t offset, std::int64_t monotonic,
                         std::int64_t boot) {
    return ClockReadings{*parseLocalTime(local), utc, offset, monotonic, boot};
}

class ClockJumpTest : public testing::TestWithParam<JumpCase> {};

TEST_P(ClockJumpTest, TellsWhyTheLocalTimeJumped) {
    const JumpCase& row = GetParam();
    constexpr std::int64_t utcBefore = 773'560'200'000;
    constexpr std::int64_t monotonicBefore = 5 * hour;
    constexpr std::int64_t bootBefore = 9 * hour;  // it slept four hours before
    const ClockReadings before = readingsAt(row.localBefore, utcBefore, hour, monotonicBefore, bootBefore);
    const ClockReadings after = readingsAt(row.localAfter, utcBefore + row.utcAdvance, hour + row.offsetChange,
                                           monotonicBefore + row.monotonicAdvance, bootBefore + row.bootAdvance);
    const ClockJump jump = classifyJump(before, after);
    EXPECT_EQ(jump, row.expected);
    EXPECT_EQ(skippedMinutesPassed(jump), row.lateAlarmsGoOff);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockJumpTest,
    testing::Values(
        JumpCase{"ATickInOneMinute", "1994-07-07 06:50:00", "1994-07-07 06:50:00", tick, 0, tick, tick,
                 ClockJump::none, false},
        JumpCase{"ATickIntoTheNextMinute", "1994-07-07 06:50:59", "1994-07-07 06:51:00", tick, 0, tick, tick,
                 ClockJump::none, false},
        JumpCase{"ATickIntoTheNextDay", "1994-07-07 23:59:59", "1994-07-08 00:00:00", tick, 0, tick, tick,
                 ClockJump::none, false},
        JumpCase{"SuspendedFiftyMinutes", "1994-07-07 06:50:00", "1994-07-07 07:40:00", 50 * minute, 0, tick,
                 50 * minute, ClockJump::suspended, true},
        JumpCase{"SuspendedJustOverAMinute", "1994-07-07 06:50:59", "1994-07-07 06:52:01", 62 * second, 0, tick,
                 62 * second, ClockJump::suspended, true},
        JumpCase{"SuspendedThreeDays", "1994-07-07 06:50:00", "1994-07-10 07:40:00", 72 * hour + 50 * minute, 0, tick,
                 72 * hour + 50 * minute, ClockJump::suspended, true},
        // A time server steps the clock by a little while it slept.
        JumpCase{"SuspendedAndSteppedWithinTolerance", "1994-07-07 06:50:00", "1994-07-07 07:40:04",
                 50 * minute + 4 * second, 0, tick, 50 * minute, ClockJump::suspended, true},
        JumpCase{"SuspendedAndSteppedBeyondTolerance", "1994-07-07 06:50:00", "1994-07-07 07:40:06",
                 50 * minute + 6 * second, 0, tick, 50 * minute, ClockJump::clockSet, false},
        JumpCase{"SuspendedOverTheSpringChange", "2026-03-29 01:30:00", "2026-03-29 08:00:00", 5 * hour + 30 * minute,
                 hour, tick, 5 * hour + 30 * minute, ClockJump::suspended, true},
        JumpCase{"SuspendedAndTheClockSetMeanwhile", "1994-07-07 06:50:00", "1994-07-07 08:40:00", 110 * minute, 0,
                 tick, 50 * minute, ClockJump::clockSet, false},
        JumpCase{"DaylightSavingBegins", "2026-03-29 01:59:59", "2026-03-29 03:00:00", tick, hour, tick, tick,
                 ClockJump::offsetChanged, true},
        JumpCase{"DaylightSavingEnds", "2026-10-25 02:59:59", "2026-10-25 02:00:00", tick, -hour, tick, tick,
                 ClockJump::none, false},
        JumpCase{"ClockSetForward", "1994-07-07 06:50:00", "1994-07-07 07:40:00", 50 * minute, 0, tick, tick,
                 ClockJump::clockSet, false},
        JumpCase{"ClockSetBack", "1994-07-07 07:40:00", "1994-07-07 06:50:00", -50 * minute, 0, tick, tick,
                 ClockJump::none, false},
        // The time zone changed to one further east while the wall clock
        // was set as well: UTC moved apart from boot time.
        JumpCase{"ZoneAndClockChanged", "1994-07-07 06:50:00", "1994-07-07 09:50:00", 2 * hour, hour, tick, tick,
                 ClockJump::clockSet, false},
        // The program was stopped for three minutes (or the desktop froze):
        // neither a sleep nor a change of summer time, so the scan keeps to
        // its rule of the current minute.
        JumpCase{"Stalled", "1994-07-07 06:50:00", "1994-07-07 06:53:00", 3 * minute, 0, 3 * minute, 3 * minute,
                 ClockJump::stalled, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
