// SPDX-License-Identifier: GPL-3.0-or-later
// The idle time as the XScreenSaver extension tells it: the milliseconds
// since the last keyboard or pointer input, read in one round trip. Servers
// without the SYNC extension's idle alarm are polled through it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

using Display = struct _XDisplay;

namespace tapwire {

class ScreenSaverIdle {
public:
    // Nothing when the server offers no XScreenSaver extension.
    static std::unique_ptr<ScreenSaverIdle> open(Display* display);

    ScreenSaverIdle(Display* display, void* info);
    ~ScreenSaverIdle();
    ScreenSaverIdle(const ScreenSaverIdle&) = delete;
    ScreenSaverIdle& operator=(const ScreenSaverIdle&) = delete;

    // Nothing when the server did not answer.
    std::optional<std::chrono::milliseconds> idleTime();

private:
    Display* display_;
    void* info_;  // XScreenSaverInfo, which has no name to declare it by
};

}  // namespace tapwire
