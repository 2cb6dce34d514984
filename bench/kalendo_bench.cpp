// SPDX-License-Identifier: GPL-3.0-or-later
// Calls per second of the three entries the alarm schedule uses. Run:
//   build/bin/kalendo_bench
#include "kalendo/kalendo.h"

#include <benchmark/benchmark.h>

namespace {

void stepDate(benchmark::State& state) {
    CalendarDate date{};
    std::int32_t days = 0;
    for (auto _ : state) {
        // Each call steps 14 June 1994 forward by a different count, growing by 97 and wrapping
        // below 100000, so one fixed date is never converted over and over.
        benchmark::DoNotOptimize(INPUT(6, 14, 1994, days, &date));
        days = (days + 97) % 100000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stepDate);

void dayOfWeek(benchmark::State& state) {
    std::int16_t day = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CALC_DAYOFWEEK(6, day, 1994));
        // The day runs 1 to 28 and back to 1, a day every month has.
        day = static_cast<std::int16_t>(day % 28 + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(dayOfWeek);

void period(benchmark::State& state) {
    std::int16_t day = 1;
    for (auto _ : state) {
        // Asks whether 7/day/2026 lies a whole number of fortnights from 14 June 1994.
        benchmark::DoNotOptimize(ISCORRECTDATE(6, 14, 1994, 7, day, 2026, 14));
        day = static_cast<std::int16_t>(day % 28 + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(period);

}  // namespace

BENCHMARK_MAIN();
