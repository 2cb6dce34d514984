// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the layer's objects that hear from a bus through Qt's event loop:
// an application object for the test process, and waiting for a condition
// while the loop runs.
#pragma once

#include "support/x11_test_client.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace tickora::test {

// An application object for the test process. The caller deletes it before
// the process ends: the bus library's objects must go while it is there.
inline QCoreApplication* makeTestApplication() {
    static int argumentCount = 1;
    static char programName[] = "tickora_test";
    static char* arguments[] = {programName, nullptr};
    return new QCoreApplication(argumentCount, arguments);
}

// True once the condition holds, the loop running meanwhile; false when it
// did not within the ceiling.
inline bool settles(const std::function<bool()>& condition,
                    std::chrono::milliseconds ceiling = std::chrono::milliseconds(3000)) {
    return eventually(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        ceiling);
}

// Runs the loop for a while, for what must not happen in it.
inline void runEventsFor(std::chrono::milliseconds span) {
    settles([] { return false; }, span);
}

}  // namespace tickora::test
