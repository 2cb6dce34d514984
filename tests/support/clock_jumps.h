// SPDX-License-Identifier: GPL-3.0-or-later
// What happens to the computer's clock in the middle of a scenario in
// simulation mode: the program runs on, the computer sleeps, or someone sets
// the clock; and running the program on to a local time.
#pragma once

#include "platform/simulation.h"
#include "platform/time/clock.h"

namespace tickora::test {

enum class Jump {
    runOn,     // nothing happens: the program runs on to `to`
    suspend,   // the computer sleeps until `to`
    setClock,  // someone sets the computer's clock to `to`
};

// Runs the program on to the local time `until`.
inline void runUntilLocal(platform::Simulation& sim, const char* until) {
    sim.runFor(platform::utcMillisecondsOf(*platform::parseLocalTime(until)) - platform::clock().utcMilliseconds());
}

// Makes the jump happen, ending at the local time `to`.
inline void jumpTo(platform::Simulation& sim, Jump jump, const char* to) {
    switch (jump) {
        case Jump::suspend:
            sim.suspendFor(platform::utcMillisecondsOf(*platform::parseLocalTime(to)) -
                           platform::clock().utcMilliseconds());
            break;
        case Jump::setClock:
            sim.setWallClock(*platform::parseLocalTime(to));
            break;
        case Jump::runOn:
            runUntilLocal(sim, to);
            break;
    }
}

}  // namespace tickora::test
