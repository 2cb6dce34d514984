// SPDX-License-Identifier: GPL-3.0-or-later
// Holds a box or dialog of ours that the program opened by itself to the
// rules of its guard (platform/unbidden_guard.h) on the desktop. Installed
// on the application while the window is up, it sees the window's events
// before the toolkit acts on them:
//
//  - a key press or release reaches the window only when the guard takes
//    it: the toolkit's own handling (Return and Enter on the default button,
//    Escape, Space on a focused button, Alt with a letter) then never sees a
//    key held from before, an auto-repeat, or a key of the quiet second;
//  - a letter that would trigger a shortcut (a button's Alt letter) is kept
//    from it when its press would not count: the toolkit asks the focused
//    widget first (ShortcutOverride), and the press then comes to the
//    window, where it is dropped;
//  - the window's first showing on the screen (it is exposed) starts its
//    quiet second;
//  - closing the window from its title bar is refused while its buttons are
//    quiet;
//  - the window getting the keyboard (the person clicked it) is told to the
//    guard.
// A key is named by its X key code (the native scan code on X11), the
// numbers the backend reports for the keys held down.
#pragma once

#include "platform/unbidden_guard.h"

#include <QObject>

class QWidget;

namespace tickora::platform::qt {

class UnbiddenInputFilter final : public QObject {
public:
    // A child of `window`: it goes with the window.
    UnbiddenInputFilter(QWidget* window, UnbiddenGuard& guard);
    ~UnbiddenInputFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    UnbiddenGuard& guard_;
};

}  // namespace tickora::platform::qt
