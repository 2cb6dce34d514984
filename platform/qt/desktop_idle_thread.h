// SPDX-License-Identifier: GPL-3.0-or-later
// The thread that follows the desktop's idle source (platform/desktop_idle.h)
// on a Wayland session. It chooses the source as it starts and then sleeps
// in its own event loop, woken only by the source's events (and, while the
// person is active, by the once-a-second report), so that the layer's loop
// never waits on the compositor or the bus.
#pragma once

#include "platform/desktop_idle.h"
#include "platform/qt/activity_rhythm.h"

#include <QThread>

#include <atomic>
#include <cstdint>
#include <optional>

namespace tickora::platform::qt {

class DesktopIdleThread final : public QThread {
public:
    // Starts the thread when WAYLAND_DISPLAY names a compositor; on an X11
    // session there is nothing to follow and no thread.
    DesktopIdleThread();
    ~DesktopIdleThread() override;

    IdleSource source() const { return source_.load(); }
    // Nothing while the X server is the source: the caller asks it.
    std::optional<std::uint64_t> idleMilliseconds() const;

protected:
    void run() override;

private:
    std::atomic<IdleSource> source_{IdleSource::xServer};
    std::atomic<ActivityRhythm*> rhythm_{nullptr};
};

}  // namespace tickora::platform::qt
