// SPDX-License-Identifier: GPL-3.0-or-later
// Knows whether raising the clock would change anything, so the clock's
// "stay in front" (a raise asked at each change of the desktop) costs nothing while the
// stacking order of the desktop stays as it is.
//
// The window manager publishes the stacking order of its clients in the
// root window's _NET_CLIENT_LIST_STACKING, bottom first. The watcher marks
// the desktop as changed whenever that property changes, and a raise is
// asked for only after a change that left a shown window above the clock
// where it covers part of it. (A window above the clock that is moved over
// it without a change of the order goes unseen until the order changes.)
// This is the way to stay in front only on a window manager without the
// EWMH above state; the others keep the clock in front themselves. A window above that covers nothing of the clock is let
// be: raising past it would show nothing more, and two clocks that both stay
// in front would otherwise take turns raising themselves forever. When the
// raise cannot put the clock on top (a panel that always stays above),
// nothing changes and nothing is asked again until the order changes.
//
// A window manager with neither the above state nor a stacking list
// (weston's for XWayland) leaves the clock to the X server's visibility
// events: the clock is raised once when it starts being watched, and then
// only after an event that says something covers it, never on a timer; a
// raise that uncovers nothing is not repeated until the next such event.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tickora::platform::qt {

class StackingWatcher final : public QAbstractNativeEventFilter {
public:
    StackingWatcher();

    // True when `window` (an X window id), whose screen rectangle is
    // x, y, width, height, should be raised now.
    bool needsRaise(unsigned long window, int x, int y, int width, int height);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The stacking list's answer; nothing when no list is published.
    std::optional<bool> stackingSaysCovered(unsigned long window, int x, int y, int width, int height);
    bool coveredSinceLastLook(unsigned long window);
    bool anyCovers(const std::vector<std::uint32_t>& above, int x, int y, int width, int height);

    std::uint32_t stackingAtom_ = 0;  // 0: the window manager keeps no stacking list
    std::uint32_t root_ = 0;
    bool changed_ = true;
    bool listPublished_ = false;  // the last look at the root found a list
    // Windows followed by their visibility: whether an event said they are
    // covered since the last raise.
    std::map<std::uint32_t, bool> coveredByEvent_;
};

}  // namespace tickora::platform::qt
