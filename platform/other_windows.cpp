// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of other programs as the desktop shows them: the questions the
// program asks about them, answered by the backend from its own picture of
// the desktop (on X11, platform/x11/x11_desktop.h).
#include "platform/layer_state.h"

namespace tickora::platform {

WindowHandle getForegroundWindow() { return backend().foreignActiveWindow(); }

std::string getClassName(WindowHandle window) {
    if (window & foreignWindowBit) {
        return backend().foreignClassName(window);
    }
    const detail::WindowRecord* record = detail::findWindowRecord(window);
    return record ? record->className : std::string();
}

bool isZoomed(WindowHandle window) {
    // The program's own windows are never maximised: it has no command
    // that would do it.
    return (window & foreignWindowBit) && backend().foreignMaximized(window);
}

WindowHandle windowFromPoint(Point point) { return backend().foreignWindowAt(point); }

bool fillBlackRect(WindowHandle window, const Rect& rect) {
    return (window & foreignWindowBit) && backend().fillForeignBlack(window, rect);
}

bool isScreenSaverRunning() { return backend().screenSaverRunning(); }

}  // namespace tickora::platform
