// SPDX-License-Identifier: GPL-3.0-or-later
// The caption view and the window manager: showing and hiding, staying in
// front, the focus, and the window manager's move of the window. How each
// maps onto the ICCCM and the EWMH is told in window_manager_hints.h.
#include "platform/qt/caption_view.h"

#include "platform/qt/modal_windows.h"

#include "platform/qt/window_manager_hints.h"
#include "platform/window.h"

#include <QKeyEvent>
#include <QMetaObject>

#include <chrono>
#include <optional>

namespace tickora::platform::qt {
namespace {

// An offer of the focus, or an activation, this soon after a press of the
// left button on the window, or after the end of a drag of it, comes from
// that click.
constexpr std::chrono::milliseconds clickFocusTime(1000);

// How often a running move asks whether the button is still down.
constexpr std::chrono::milliseconds moveWatchInterval(100);

// Pixels an arrow key moves the window in its own keyboard move; with Ctrl,
// the fine step.
constexpr int keyboardMoveStep = 10;
constexpr int fineKeyboardMoveStep = 1;

}  // namespace

void CaptionView::prepareForWindowManager() {
    // The X window now, so that the hints are there before its first map.
    // Qt writes the Motif hints only when the window flags change, which
    // they never do after this.
    hints::allowMoveMinimizeCloseOnly(static_cast<hints::NativeWindow>(winId()));
    moveWatch_.setInterval(moveWatchInterval);
    QObject::connect(&moveWatch_, &QTimer::timeout, this, [this] { watchMoveEnd(); });
}

// The window is never shown activated: it takes the focus only from a
// person's click (window_manager_hints.h).
//
// A window that is hidden again before the window manager has mapped it
// (the program shows a new window and lays it out at once, which hides and
// shows it) can be lost: openbox may take it under management, then take
// the withdrawal that follows for the last word and drop the map request
// after it. So a hide waits until the window manager has mapped the window,
// and a show meanwhile calls the hide off.
void CaptionView::setVisible(bool visible, bool /*activate*/) {
    const Applying applying(applying_);
    if (!visible) {
        if (mapPending_) {
            hidePending_ = true;
        } else {
            hide();
        }
        return;
    }
    hidePending_ = false;
    if (!isVisible()) {
        // The window manager dropped the above state when the window was
        // withdrawn; it reads the property again when it maps the window.
        hints::writeAboveState(static_cast<hints::NativeWindow>(winId()), topmost_);
        mapPending_ = true;
    }
    show();
}

void CaptionView::onMapped() {
    mapPending_ = false;
    if (windowManagerKeepsAbove_) {
        // The property written before the map may have been read, or may
        // have been dropped by the window manager's late handling of the
        // unmap before it: the request makes the state right either way.
        hints::requestAboveState(static_cast<hints::NativeWindow>(winId()), topmost_);
    }
    if (hidePending_) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hidePending_) {
                    const Applying applying(applying_);
                    hidePending_ = false;
                    hide();
                }
            },
            Qt::QueuedConnection);
    }
}

// A window in the above state is in front of every normal window already:
// the window manager keeps it there. Raising is the way to stay in front
// only on a window manager without that state, and it asks nothing of the
// window manager while the stacking order leaves the window uncovered.
void CaptionView::raise() {
    if (topmost_ && windowManagerKeepsAbove_) {
        return;
    }
    const QRect place = geometry();
    if (isVisible() && !iconic_ && stacking_.needsRaise(winId(), place.x(), place.y(), place.width(), place.height())) {
        QWidget::raise();
    }
}

void CaptionView::setTopmost(bool topmost) {
    topmost_ = topmost;
    windowManagerKeepsAbove_ = hints::windowManagerKeepsAbove();
    const auto native = static_cast<hints::NativeWindow>(winId());
    if (isVisible()) {
        hints::requestAboveState(native, topmost);
    } else {
        hints::writeAboveState(native, topmost);
    }
}

void CaptionView::startSystemMove(MoveBy how) {
    if (how == MoveBy::mouse) {
        // The window manager takes over once the pointer has moved a little,
        // so a click without a drag still reaches the program.
        moveArmed_ = true;
        moveRunning_ = true;
        moveWatch_.start();
        return;
    }
    // The keyboard Move: the window manager moves the window with the arrow
    // keys where it offers that, and the window moves itself elsewhere.
    if (hints::windowManagerMovesByKeyboard()) {
        const QPoint centre = geometry().center();
        hints::requestKeyboardMove(static_cast<hints::NativeWindow>(winId()), centre.x(), centre.y());
        return;
    }
    if (!keyboardMoveStart_) {
        keyboardMoveStart_ = pos();
        grabKeyboard();
    }
}

// As the window managers' own keyboard moves: each arrow moves the window
// by a step, Enter ends the move where it is, Escape ends it where it began;
// other keys do nothing meanwhile. The moves are the desktop's, not the
// program's, and reach the program as such (WM_MOVE).
bool CaptionView::keyboardMoveKey(const QKeyEvent& key) {
    if (!keyboardMoveStart_) {
        return false;
    }
    const int step = (key.modifiers() & Qt::ControlModifier) ? fineKeyboardMoveStep : keyboardMoveStep;
    switch (key.key()) {
        case Qt::Key_Left:
            move(x() - step, y());
            break;
        case Qt::Key_Right:
            move(x() + step, y());
            break;
        case Qt::Key_Up:
            move(x(), y() - step);
            break;
        case Qt::Key_Down:
            move(x(), y() + step);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endKeyboardMove();
            break;
        case Qt::Key_Escape:
            move(*keyboardMoveStart_);
            endKeyboardMove();
            break;
        default:
            break;
    }
    return true;
}

void CaptionView::endKeyboardMove() {
    keyboardMoveStart_.reset();
    releaseKeyboard();
}

// The window manager's move grabs the pointer, and the release of the
// button, which ends the move, goes to the window manager; nor does any
// standard event tell the window that the move is over. So the move is
// taken to run for as long as the first button is held: asked of the X
// server, and only while a move runs.
//
// The window's own keyboard move counts as running too, until Enter or
// Escape: the program leaves a running move alone (its guard against moves
// by others waits for the end), as it does the mouse's.
bool CaptionView::mouseMoveRunning() {
    if (moveRunning_ && !hints::primaryButtonHeld()) {
        moveRunning_ = false;
    }
    return moveRunning_ || keyboardMoveStart_.has_value();
}

// While the window manager moves the window it may ignore the program's own
// moves of it: one made meanwhile (Lock Location puts the window back) is
// asked for again once the move is over.
void CaptionView::watchMoveEnd() {
    if (mouseMoveRunning()) {
        return;
    }
    moveWatch_.stop();
    lastTouched_ = std::chrono::steady_clock::now();
    if (placedDuringMove_ && isVisible() && !iconic_) {
        hints::insistOnPlace(static_cast<hints::NativeWindow>(winId()), x(), y());
    }
    placedDuringMove_ = false;
}

// Qt learns of the window's place from ConfigureNotify events, and a
// window manager that places or moves the window itself need not send one
// (weston's for XWayland does not): the X server knows all the same.
std::optional<Point> CaptionView::placeOnScreen() {
    if (!isVisible() || iconic_) {
        return std::nullopt;
    }
    return hints::placeOnScreen(static_cast<hints::NativeWindow>(winId()));
}

bool CaptionView::touchedJustNow() const {
    return moveRunning_ || std::chrono::steady_clock::now() - lastTouched_ < clickFocusTime;
}

// The window manager's offer of the focus (WM_TAKE_FOCUS) is taken only for
// a person's click on the window. Declined, the focus stays where it was:
// activation by the keyboard, a task list, another program's
// _NET_ACTIVE_WINDOW or a restore from the icon leaves the clock unfocused.
void CaptionView::onTakeFocusOffer(std::uint32_t time) {
    if (!isWindowEnabled(window_)) {
        // A box or dialog of the clock is up: the keys belong to it, so it
        // takes the focus the window manager meant for the clock (when its
        // own went, the window manager may hand the focus here).
        activateInnermostModal();
        return;
    }
    if (touchedJustNow()) {
        hints::takeFocus(static_cast<hints::NativeWindow>(winId()), time);
    }
}

// Qt goes on handling every event after this (it only notes the time of an
// offer); the events looked at here are the window manager's.
bool CaptionView::nativeEvent(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto native = static_cast<hints::NativeWindow>(winId());
    if (const std::optional<hints::ServerTime> offer = hints::takeFocusOfferTime(message, native)) {
        onTakeFocusOffer(*offer);
    } else if (hints::isMapNotify(message, native)) {
        onMapped();
    } else if (hints::isStateChange(message, native)) {
        hints::leaveResizingStates(native);
    }
    return false;
}

}  // namespace tickora::platform::qt
