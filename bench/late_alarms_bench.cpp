// SPDX-License-Identifier: GPL-3.0-or-later
// What telling a jump of the clock apart costs the tick, and what looking
// back over a skipped day costs once after a wake-up. Run:
//   build/bin/late_alarms_bench
#include "alarms/alarm_entry.h"
#include "alarms/alarm_schedule.h"
#include "alarms/late_alarms.h"
#include "platform/time/clock.h"
#include "shell/clock_jump.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace tickora;
using namespace tickora::platform;

// Every scan (about seven a second) reads the computer's clocks once.
void readTheClocks(benchmark::State& state) {
    installClock(makeSystemClock());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readClocks());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readTheClocks);

void classifyATick(benchmark::State& state) {
    installClock(makeSystemClock());
    ClockReadings before = readClocks();
    for (auto _ : state) {
        const ClockReadings after = readClocks();
        benchmark::DoNotOptimize(classifyJump(before, after));
        before = after;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(classifyATick);

// The worst wake-up: a whole day skipped, 25 alarms on, every one due at a
// minute of its own in that day.
void lookBackOverADay(benchmark::State& state) {
    setAlarmDefaults(alarms());
    for (std::size_t index = 0; index < alarmCount; ++index) {
        AlarmEntry& alarm = alarms()[index];
        alarm.enabled = 1;
        alarm.dateMode = repeatingMode;
        alarm.everyWeek = 1;
        std::fill(std::begin(alarm.weekdays), std::end(alarm.weekdays), std::uint16_t{1});
        alarm.hour = static_cast<std::uint8_t>(index % 24);
        alarm.minute = static_cast<std::uint8_t>(index * 2);
    }
    const LocalTime lastScanned = *parseLocalTime("1994-07-06 06:50:00");
    const LocalTime now = *parseLocalTime("1994-07-08 07:40:00");
    for (auto _ : state) {
        benchmark::DoNotOptimize(findLateAlarms(lastScanned, now));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lookBackOverADay);

}  // namespace

BENCHMARK_MAIN();
