// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/saver_compatibility.h"

#include "display/settings.h"
#include "noctiva/noctiva.h"
#include "platform/time/clock.h"
#include "platform/window.h"
#include "shell/activity_word.h"
#include "shell/shell_state.h"

namespace tickora {

using namespace platform;

namespace {

// Values of the activity word CURRENTSAVERSECONDS.
constexpr std::uint16_t nothingNew = 0;      // written by the program
constexpr std::uint16_t inputReported = 1;   // written by the hook
constexpr std::uint16_t hiddenByDelayMark = 2;  // written by the program when Delay hides the window

constexpr std::int64_t millisecondsPerSecond = 1000;

// Back to the rectangle Delay hid the window from, when there is one. The
// saved rectangle is marked by a flag of its own rather than by a left and
// right of 0, so that a clock at the left edge of the screen comes back too.
void moveBackToSavedRect(WindowHandle window) {
    ShellState& state = shell();
    if (state.delayRectSaved != 0) {
        moveWindow(window, state.delaySavedLeft, state.delaySavedTop, state.delaySavedRight - state.delaySavedLeft,
                   state.delaySavedBottom - state.delaySavedTop, true);
    }
}

void hideForDelay(WindowHandle window) {
    ShellState& state = shell();
    const Rect place = getWindowRect(window);
    state.delaySavedLeft = static_cast<std::int16_t>(place.left);
    state.delaySavedTop = static_cast<std::int16_t>(place.top);
    state.delaySavedRight = static_cast<std::int16_t>(place.right);
    state.delaySavedBottom = static_cast<std::int16_t>(place.bottom);
    state.delayRectSaved = 1;
    state.hiddenByDelay = 1;
    moveWindow(window, 0, 0, 0, 0, true);
    CURRENTSAVERSECONDS.store(hiddenByDelayMark);
}

}  // namespace

void checkForScreenSaver(WindowHandle window) {
    if (settings().saverMode == SaverMode::automatic) {
        // The answer is not needed: the library hides and restores itself.
        static_cast<void>(CHECKSAVER(static_cast<std::uint16_t>(window), noctiva::checkSaverGuard));
    }
}

void takeInActivity(WindowHandle window) {
    ShellState& state = shell();
    const Point cursor = getCursorPos();
    const bool mouseMoved = cursor.x != state.lastCursorX || cursor.y != state.lastCursorY;
    if (settings().saverMode == SaverMode::delay && mouseMoved) {
        if (state.hiddenByDelay == 1) {
            moveBackToSavedRect(window);
            state.delaySavedLeft = 0;
            state.delaySavedRight = 0;
            state.delayRectSaved = 0;
            state.hiddenByDelay = 0;
            showWindow(window, Show::showNA);
        }
        CURRENTSAVERSECONDS.store(nothingNew);
        state.lastActivityAt = elapsedMilliseconds();
    }
    // A report that comes between this test and the write of 0 is absorbed
    // by the write: the input it reports has just been taken in anyway.
    if (CURRENTSAVERSECONDS.load() == inputReported) {
        state.lastActivityAt = elapsedMilliseconds();
        CURRENTSAVERSECONDS.store(nothingNew);
    }
    const Point now = getCursorPos();
    state.lastCursorX = static_cast<std::int16_t>(now.x);
    state.lastCursorY = static_cast<std::int16_t>(now.y);
}

bool hiddenAndIdle() { return shell().hiddenByDelay == 1 && CURRENTSAVERSECONDS.load() != nothingNew; }

void delayTest(WindowHandle window) {
    ShellState& state = shell();
    if (state.hiddenByDelay == 1 && CURRENTSAVERSECONDS.load() != hiddenByDelayMark) {
        moveBackToSavedRect(window);
        showWindow(window, Show::showNA);
        state.hiddenByDelay = 0;
        state.lastActivityAt = elapsedMilliseconds();
    }
    const std::int16_t delaySeconds = settings().saverDelaySeconds;
    if (delaySeconds > 0) {
        // Whole seconds, truncated toward zero, as a signed 32-bit number.
        const auto idleSeconds =
            static_cast<std::int32_t>((elapsedMilliseconds() - state.lastActivityAt) / millisecondsPerSecond);
        if (idleSeconds > delaySeconds) {
            hideForDelay(window);
        }
    }
}

}  // namespace tickora
