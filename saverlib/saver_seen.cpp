// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver_seen.h"

#include "platform/window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace noctiva {
namespace {

using namespace tickora::platform;

// When a window class of the table counts as a running screen saver.
enum class Counts {
    whenExists,     // a window of the class exists
    whenMaximized,  // ... and is maximised
    whenActive,     // ... and is the desktop's active window
    whenActiveClassIsIt,  // the active window's class name is exactly this one
    whenAtIdleWildPoint,  // ... and it is the window at a point of the "IdleWild" window
};

struct SaverClass {
    std::string_view className;
    Counts counts;
};

// The screen savers, in the order they are tested; every test is made,
// whatever an earlier one found.
constexpr std::array saverClasses{
    SaverClass{"FireWork", Counts::whenMaximized},
    SaverClass{"Saver", Counts::whenExists},
    SaverClass{"Sleep", Counts::whenActive},
    SaverClass{"WindowsScreenSaverClass", Counts::whenExists},
    SaverClass{"ScrnSaveClass", Counts::whenExists},
    SaverClass{"BlankerClass", Counts::whenActiveClassIsIt},
    SaverClass{"IWBKG", Counts::whenAtIdleWildPoint},
    SaverClass{"shadesBlackWindow", Counts::whenExists},
    SaverClass{"Display", Counts::whenExists},
};

// The lock screen is tested last: minimised, it means that nothing counts.
constexpr std::string_view lockScreenClass = "LockScreen";
constexpr std::string_view idleWildClass = "IdleWild";
// The point tested is this far above the bottom edge of the "IdleWild" window.
constexpr int idleWildPointAboveBottom = 3;

// Receives the class name of the active window, cut to 79 bytes and a NUL
// as the library always kept it; no class name tested is that long.
std::array<char, 80> activeClassName{};

bool activeClassIs(std::string_view className) {
    const std::string name = getClassName(getForegroundWindow());
    const std::size_t length = std::min(name.size(), activeClassName.size() - 1);
    std::memcpy(activeClassName.data(), name.data(), length);
    activeClassName[length] = '\0';
    return std::string_view(activeClassName.data()) == className;
}

bool counts(const SaverClass& saver) {
    if (saver.counts == Counts::whenActiveClassIsIt) {
        return activeClassIs(saver.className);
    }
    const WindowHandle window = findWindow(saver.className);
    if (window == noWindow) {
        return false;
    }
    switch (saver.counts) {
        case Counts::whenExists:
            return true;
        case Counts::whenMaximized:
            return isZoomed(window);
        case Counts::whenActive:
            return getForegroundWindow() == window;
        case Counts::whenAtIdleWildPoint: {
            // The point is looked at only when the "IdleWild" window exists.
            const WindowHandle idleWild = findWindow(idleWildClass);
            if (idleWild == noWindow) {
                return false;
            }
            const Rect place = getWindowRect(idleWild);
            return windowFromPoint(Point{place.left, place.bottom - idleWildPointAboveBottom}) == window;
        }
        case Counts::whenActiveClassIsIt:
            break;
    }
    return false;
}

}  // namespace

bool screenSaverSeen() {
    bool seen = false;
    for (const SaverClass& saver : saverClasses) {
        if (counts(saver)) {
            seen = true;
        }
    }
    // On this desktop a screen saver need not have a window of its own: the
    // X server's screen saver and the desktop's screen-saver service count
    // too, before the lock screen has its say.
    if (isScreenSaverRunning()) {
        seen = true;
    }
    if (const WindowHandle lockScreen = findWindow(lockScreenClass); lockScreen != noWindow) {
        seen = !isIconic(lockScreen);
    }
    return seen;
}

}  // namespace noctiva
