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
    for (const std::uint32_t key : backend().keysHeldNow()) {
        guard.keysNotTaken.insert(key);
    }
}

}  // namespace

void armGuard(UnbiddenGuard& guard) {
    const std::int64_t now = clock().steadyMilliseconds();
    guard = UnbiddenGuard{};
    guard.active = currentInitiative() == Initiative::program;
    guard.inputFrom = guard.active ? now + unbiddenQuietMilliseconds : now;
    if (!guard.active) {
        return;
    }
    // The desktop's active window: one of the clock's own windows keeps its
    // handle, another program's (or a dialog's) carries the foreign bit.
    const WindowHandle focused = backend().foreignActiveWindow();
    guard.hasKeyboard = focused == noWindow || !(focused & foreignWindowBit);
    markKeysHeldNow(guard);
}

bool inputLocked(const UnbiddenGuard& guard) {
    return guard.active && clock().steadyMilliseconds() < guard.inputFrom;
}

bool pressWouldCount(const UnbiddenGuard& guard, std::uint32_t key, bool repeat) {
    return !guard.active || (!repeat && !inputLocked(guard) && !guard.keysNotTaken.contains(key));
}

bool takeKey(UnbiddenGuard& guard, std::uint32_t key, KeyStroke stroke) {
    if (!guard.active) {
        return true;
    }
    if (stroke == KeyStroke::release) {
        // The release of a key the window did not take is not taken either
        // (Space clicks a focused button as it comes up).
        return guard.keysNotTaken.erase(key) == 0;
    }
    if (pressWouldCount(guard, key, stroke == KeyStroke::repeat)) {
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
