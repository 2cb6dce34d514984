// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_saver_idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tapwire {

std::unique_ptr<ScreenSaverIdle> ScreenSaverIdle::open(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    // Only the yes or no answer is used; the event and error bases are filled in but never kept.
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        return nullptr;
    }
    // One info record is allocated here and refilled by every idleTime() call; the destructor
    // frees it with XFree, and an allocation failure yields nothing.
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    return info ? std::make_unique<ScreenSaverIdle>(display, info) : nullptr;
}

ScreenSaverIdle::ScreenSaverIdle(Display* display, void* info) : display_(display), info_(info) {}

ScreenSaverIdle::~ScreenSaverIdle() { XFree(info_); }

std::optional<std::chrono::milliseconds> ScreenSaverIdle::idleTime() {
    auto* info = static_cast<XScreenSaverInfo*>(info_);
    // The root window is asked, and a zero status means no usable answer.
    if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info)) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(info->idle);
}

}  // namespace tapwire
