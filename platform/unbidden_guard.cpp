// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/unbidden_guard.h"

#include "platform/backend.h"
#include "platform/initiative.h"
#include "platform/time/clock.h"

namespace tickora::platform {
namespace {

// Only the keys down now matter: one released while another window had the
// keyboard was never seen to come up here, and counts again.
void markKeysHeldNow(UnbiddenGuard& guard) {
    guard.keysNotTaken.clear();
    guard.releasesSeen.clear();
    for (const std::uint32_t key : backend().keysHeldNow()) {
        guard.keysNotTaken.insert(key);
    }
}

// A press of the same time as the key's last release: the two are one
// repeat of the window system.
bool pairedWithRelease(const UnbiddenGuard& guard, std::uint32_t key, KeyTime pressTime) {
    const auto release = guard.releasesSeen.find(key);
    return release != guard.releasesSeen.end() && release->second == pressTime;
}

// Refused before, and not released since but by the release of a repeat.
bool stillRefused(const UnbiddenGuard& guard, std::uint32_t key) {
    return guard.keysNotTaken.contains(key) && !guard.releasesSeen.contains(key);
}

}  // namespace

void armGuard(UnbiddenGuard& guard) {
    const std::int64_t now = clock().steadyMilliseconds();
    guard = UnbiddenGuard{};
    guard.active = currentInitiative() == Initiative::program;
    guard.appeared = !guard.active;
    guard.inputFrom = now;
    if (!guard.active) {
        return;
    }
    // The desktop's active window: one of the clock's own keeps its handle;
    // another program's (or a dialog of the clock's) carries the foreign bit
    // and has a place on the screen. A window manager may call a window of
    // its own active when no program's is: that counts as none.
    const WindowHandle focused = backend().foreignActiveWindow();
    guard.hasKeyboard = !(focused & foreignWindowBit) || !backend().foreignWindowRect(focused);
    markKeysHeldNow(guard);
}

void windowAppeared(UnbiddenGuard& guard) {
    if (!guard.appeared) {
        guard.appeared = true;
        guard.inputFrom = clock().steadyMilliseconds() + unbiddenQuietMilliseconds;
    }
}

bool inputLocked(const UnbiddenGuard& guard) {
    return guard.active && (!guard.appeared || clock().steadyMilliseconds() < guard.inputFrom);
}

bool pressWouldCount(const UnbiddenGuard& guard, std::uint32_t key, bool repeat, KeyTime time) {
    return !guard.active || (!repeat && !pairedWithRelease(guard, key, time) && !inputLocked(guard) &&
                             !stillRefused(guard, key));
}

bool takeKey(UnbiddenGuard& guard, std::uint32_t key, KeyStroke stroke, KeyTime time) {
    if (!guard.active) {
        return true;
    }
    if (stroke == KeyStroke::release) {
        // Whether it was a real release shows at the next press. The
        // release of a key the window did not take is not taken either
        // (Space clicks a focused button as it comes up).
        guard.releasesSeen[key] = time;
        return !guard.keysNotTaken.contains(key);
    }
    const bool counts = pressWouldCount(guard, key, stroke == KeyStroke::repeat, time);
    guard.releasesSeen.erase(key);
    if (counts) {
        guard.keysNotTaken.erase(key);
        return true;
    }
    // Refused now, it stays refused while it is held: its repeats, and a
    // press that began within the quiet second and is still held after it.
    guard.keysNotTaken.insert(key);
    return false;
}

void keyboardArrived(UnbiddenGuard& guard) {
    guard.hasKeyboard = true;
    if (guard.active) {
        markKeysHeldNow(guard);
    }
}

}  // namespace tickora::platform
