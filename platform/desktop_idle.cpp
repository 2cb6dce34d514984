// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_idle.h"

#include "platform/layer_state.h"

#include <atomic>

namespace tickora::platform {
namespace {

std::atomic<ActivityListener> activityListener{nullptr};

}  // namespace

IdleSource desktopIdleSource() { return backend().idleSource(); }

std::optional<std::uint64_t> desktopIdleMilliseconds() { return backend().idleMilliseconds(); }

void setDesktopActivityListener(ActivityListener listener) { activityListener.store(listener); }

void detail::reportDesktopActivity() {
    if (const ActivityListener listener = activityListener.load()) {
        listener();
        // A source may run before the layer has its backend (tests of the
        // source alone): then there is no loop to wake.
        if (backendInstalled()) {
            backend().wake();
        }
    }
}

}  // namespace tickora::platform
