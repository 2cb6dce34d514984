// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/dispatcher_wake.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tickora::platform::qt {
namespace {

// The process's event counters (eventfd), but the caller's own.
std::vector<int> eventCounters(int ownCounter) {
    std::vector<int> counters;
    std::error_code error;
    // Each entry is named by a descriptor number and links to what it refers to; an eventfd reads
    // as "anon_inode:[eventfd]". With the error_code overload, an unreadable directory yields no
    // counters instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long descriptor = std::strtol(name.c_str(), &end, 10);
        // Entries whose whole name is not a number (strtol stopped early) are skipped, as is the
        // caller's counter.
        if (*end != '\0' || descriptor == ownCounter) {
            continue;
        }
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string() == "anon_inode:[eventfd]") {
            counters.push_back(static_cast<int>(descriptor));
        }
    }
    return counters;
}

// Those of the descriptors that are readable now.
std::vector<int> readable(const std::vector<int>& descriptors) {
    std::vector<pollfd> polled;
    for (const int descriptor : descriptors) {
        polled.push_back(pollfd{descriptor, POLLIN, 0});
    }
    std::vector<int> ready;
    // A zero timeout only samples the descriptors; if poll fails or none is ready, the result is
    // empty.
    if (::poll(polled.data(), polled.size(), 0) > 0) {
        for (const pollfd& entry : polled) {
            if (entry.revents & POLLIN) {
                ready.push_back(entry.fd);
            }
        }
    }
    return ready;
}

}  // namespace

int findDispatcherWakeDescriptor(int ownCounter) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    if (!dispatcher) {
        return -1;
    }
    // Another thread may wake the dispatcher (or one of its own counters)
    // in between: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each try first lets the dispatcher drain its counter so that nothing is readable. A
        // counter that is readable already means something woke in between, and the try is spent.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const std::vector<int> counters = eventCounters(ownCounter);
        if (counters.empty() || !readable(counters).empty()) {
            continue;
        }
        dispatcher->wakeUp();
        const std::vector<int> woken = readable(counters);
        // If none or several turned readable after the wake-up, it cannot be told which counter is
        // the dispatcher's.
        if (woken.size() != 1) {
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The candidate counts only if a pass of the dispatcher reads it back to zero.
        if (readable(woken).empty()) {
            return woken.front();
        }
    }
    return -1;
}

}  // namespace tickora::platform::qt
