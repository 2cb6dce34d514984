// SPDX-License-Identifier: GPL-3.0-or-later
// Spans of time in milliseconds, the unit of the program's clocks.
#pragma once

#include <cstdint>

namespace tickora::test {

inline constexpr std::int64_t second = 1'000;
inline constexpr std::int64_t minute = 60 * second;
inline constexpr std::int64_t hour = 60 * minute;

}  // namespace tickora::test
