// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the caption's flashed look off the simulation's record of it:
// whether the caption was flashed the whole time a sound was heard.
#pragma once

#include "platform/simulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

namespace tickora::test {

inline std::string describe(const std::vector<platform::Simulation::FlashChange>& changes) {
    std::ostringstream out;
    for (const platform::Simulation::FlashChange& change : changes) {
        out << " " << (change.flashed ? "flashed" : "normal") << " at " << change.at;
    }
    return changes.empty() ? " no change at all" : out.str();
}

// True when the caption took its flashed look at or before `from`, kept it
// until `to` at least, and then took its normal look again.
inline ::testing::AssertionResult flashedThroughout(const std::vector<platform::Simulation::FlashChange>& changes,
                                                    std::int64_t from, std::int64_t to) {
    bool flashedAtStart = false;
    std::size_t next = 0;
    for (; next < changes.size() && changes[next].at <= from; ++next) {
        flashedAtStart = changes[next].flashed;
    }
    const bool heldToTheEnd = next < changes.size() && !changes[next].flashed && changes[next].at >= to;
    const bool normalAfterwards = !changes.empty() && !changes.back().flashed;
    if (flashedAtStart && heldToTheEnd && normalAfterwards) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "not flashed from " << from << " to " << to << " and normal afterwards:"
                                         << describe(changes);
}

}  // namespace tickora::test
