// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entries of libnoctiva and the state kept between calls. The
// library has one copy of this state for the whole process: it is meant for
// one caller, the clock window, calling from its timer handling.
//
// Everything else in the library has hidden visibility (see CMakeLists.txt).
#include "noctiva/noctiva.h"

#include "platform/window.h"
#include "saver_seen.h"

#include <string_view>

#define NOCTIVA_EXPORT __attribute__((visibility("default")))

namespace noctiva {
namespace {

using namespace tickora::platform;

// The window's rectangle in screen coordinates when it was hidden, cut to
// the 16-bit values the library always kept.
struct SavedRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

// How far the black fill over the old place reaches beyond the saved
// rectangle: left, top and right by 5 pixels, the bottom by 3.
constexpr int fillMarginSides = 5;
constexpr int fillMarginBottom = 3;
constexpr std::string_view blackedOutSaverClass = "Sleep";

std::uint16_t hidden = 0;
SavedRect saved;

void hideWindow(WindowHandle window) {
    const Rect place = getWindowRect(window);
    saved = SavedRect{static_cast<std::int16_t>(place.left), static_cast<std::int16_t>(place.top),
                      static_cast<std::int16_t>(place.right), static_cast<std::int16_t>(place.bottom)};
    moveWindow(window, 0, 0, 0, 0, true);
    // This screen saver leaves the clock's old place showing through, so it
    // is painted black; the saved screen coordinates are taken as they are
    // as coordinates of that window, which covers the screen.
    if (const WindowHandle sleep = findWindow(blackedOutSaverClass); sleep != noWindow) {
        fillBlackRect(sleep, Rect{saved.left - fillMarginSides, saved.top - fillMarginSides,
                                  saved.right + fillMarginSides, saved.bottom + fillMarginBottom});
    }
    hidden = 1;
}

void restoreWindow(WindowHandle window) {
    moveWindow(window, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, true);
    // Hidden and shown again, without taking the focus, so that it is drawn
    // afresh over whatever the screen saver left.
    showWindow(window, Show::hide);
    showWindow(window, Show::showNA);
    hidden = 0;
}

}  // namespace
}  // namespace noctiva

extern "C" {

NOCTIVA_EXPORT std::int16_t WEP(std::int16_t /*code*/) { return 1; }

NOCTIVA_EXPORT std::int16_t CHECKSAVER(std::uint16_t window, std::uint16_t guard) {
    using namespace noctiva;
    if (guard != checkSaverGuard) {
        return 0;
    }
    const bool seen = screenSaverSeen();
    if (!seen && hidden != 0) {
        restoreWindow(window);
        return 0;
    }
    if (seen && hidden == 0) {
        hideWindow(window);
        return 1;
    }
    return seen ? 1 : 0;
}

NOCTIVA_EXPORT std::int16_t GETNOCTIVALIBVERSION() { return noctiva::libraryVersion; }

}  // extern "C"
