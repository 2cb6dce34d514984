// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/unbidden_input_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace tickora::platform::qt {

UnbiddenInputFilter::UnbiddenInputFilter(QWidget* window, UnbiddenGuard& guard)
    : QObject(window), window_(window), guard_(guard) {
    // Installed on the application, so it sees events addressed to the window's QWindow and to its
    // child widgets, not just those sent to window_.
    qApp->installEventFilter(this);
}

// Runs when the window destroys this filter as its child.
UnbiddenInputFilter::~UnbiddenInputFilter() { qApp->removeEventFilter(this); }

bool UnbiddenInputFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Taken once, where the window system delivers it: the window,
            // which hands it on to the focused widget.
            if (watched != window_->windowHandle()) {
                return false;
            }
            const auto* key = static_cast<const QKeyEvent*>(event);
            const KeyStroke stroke = event->type() == QEvent::KeyRelease ? KeyStroke::release
                                     : key->isAutoRepeat()              ? KeyStroke::repeat
                                                                        : KeyStroke::press;
            // A stroke the guard does not take is filtered out (true), so neither the window nor
            // its widgets see it.
            return !takeKey(guard_, key->nativeScanCode(), stroke, key->timestamp());
        }
        case QEvent::ShortcutOverride: {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only widgets of this window are handled. A press that would count goes on to normal
            // shortcut handling.
            if (!widget || widget->window() != window_ ||
                pressWouldCount(guard_, key->nativeScanCode(), key->isAutoRepeat(), key->timestamp())) {
                return false;
            }
            event->accept();  // the widget keeps the key: no shortcut has it
            return true;
        }
        case QEvent::Close:
            // Ignoring the event keeps the window open while the guard locks input.
            if (watched == window_ && inputLocked(guard_)) {
                event->ignore();
                return true;
            }
            return false;
        case QEvent::Expose:
            if (watched == window_->windowHandle() && window_->windowHandle()->isExposed()) {
                // isExposed tells a real showing from an Expose that reports the window going out
                // of view.
                windowAppeared(guard_);
            }
            return false;
        case QEvent::WindowActivate:
            // WindowActivate reaches the top-level widget, which is window_ itself.
            if (watched == window_) {
                keyboardArrived(guard_);
            }
            return false;
        default:
            return false;
    }
}

}  // namespace tickora::platform::qt
