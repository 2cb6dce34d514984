// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/caption_view.h"

#include "platform/icons.h"
#include "platform/qt/window_manager_hints.h"
#include "platform/window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace tickora::platform::qt {
namespace {

// The classic caption colours: dark blue while active, grey while not, and
// the two swapped while the window is flashed to draw attention.
const QColor activeCaption(0, 0, 128);
const QColor inactiveCaption(128, 128, 128);
const QColor captionTextColour(255, 255, 255);
const QColor frameColour(0, 0, 0);
const QColor boxFace(192, 192, 192);

// Long enough for the press that caused an activation to arrive first, on
// a window manager that focuses a clicked window before passing the press on.
constexpr std::chrono::milliseconds activationReportDelay(100);

std::uintptr_t virtualKeyOf(int key) {
    switch (key) {
        case Qt::Key_F1:
            return VK_F1;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Alt:
            return VK_MENU;
        default:
            return 0;
    }
}

}  // namespace

CaptionView::CaptionView(WindowHandle window, const std::string& icon, StackingWatcher& stacking)
    // Qt::WindowDoesNotAcceptFocus: Qt writes WM_HINTS input = False, so
    // the window manager offers the focus instead of setting it, and Qt
    // does not ask for the focus itself when the window is clicked.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      window_(window),
      stacking_(stacking) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    setFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const IconImages images = findIcon(icon);
    if (images.large) {
        QIcon windowIcon(QPixmap(images.large));
        if (images.small) {
            windowIcon.addPixmap(QPixmap(images.small));
        }
        setWindowIcon(windowIcon);
    }
    prepareForWindowManager();
}

void CaptionView::setGeometry(const Rect& rect) {
    const Applying applying(applying_);
    // Minimum = maximum in WM_NORMAL_HINTS: the window manager may move the
    // window but never resize, maximise or tile it.
    const int width = std::max(rect.width(), 1);
    const int height = std::max(rect.height(), 1);
    setFixedSize(width, height);
    QWidget::setGeometry(rect.left, rect.top, width, height);
    placedDuringMove_ = placedDuringMove_ || moveRunning_;
}

void CaptionView::setText(const std::string& utf8) {
    text_ = QString::fromStdString(utf8);
    // Screen readers read the caption as the window's name; the update costs
    // an accessibility event, so it is made only while one is listening.
    if (QAccessible::isActive()) {
        setAccessibleName(text_);
    }
    applyTitle();
    update();
}

// The caption is the window's title for task lists, screen readers and
// tests. With seconds shown it changes every second, and the toolkit's own
// title setting converts the text through the locale's compound-text
// converters each time; the two title properties are set here directly
// instead (UTF-8 in both, which the window managers of today read).
void CaptionView::applyTitle() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !testAttribute(Qt::WA_WState_Created)) {
        return;  // the title goes on when the window is created (showEvent)
    }
    xcb_connection_t* connection = x11->connection();
    static const std::array<xcb_atom_t, 2> atoms = [connection] {
        std::array<xcb_atom_t, 2> found{};
        const char* names[] = {"UTF8_STRING", "_NET_WM_NAME"};
        for (std::size_t index = 0; index < found.size(); ++index) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, std::strlen(names[index]), names[index]), nullptr);
            found[index] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
            std::free(reply);
        }
        return found;
    }();
    const QByteArray bytes = text_.toUtf8();
    const auto window = static_cast<xcb_window_t>(winId());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms[1], atoms[0], 8, length, bytes.constData());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, atoms[0], 8, length,
                        bytes.constData());
}

void CaptionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyTitle();
}

void CaptionView::setStyle(std::uint32_t style) {
    style_ = style;
    update();
}

void CaptionView::setIconic(bool iconic) {
    const Applying applying(applying_);
    iconic_ = iconic;
    if (iconic) {
        showMinimized();
    } else {
        showNormal();
    }
}

void CaptionView::setFlashed(bool flashed) {
    flashed_ = flashed;
    if (flashed) {
        QApplication::alert(this);  // the urgency hint: task lists light up too
    }
    update();
}

void CaptionView::repaint() {
    if (isVisible()) {
        update();
    }
}

QRect CaptionView::systemBoxRect() const {
    if (!(style_ & WS_SYSMENU)) {
        return {};
    }
    return QRect(1, 1, height() - 2, height() - 2);
}

QRect CaptionView::minimizeBoxRect() const {
    if (!(style_ & WS_MINIMIZEBOX)) {
        return {};
    }
    return QRect(width() - height() + 1, 1, height() - 2, height() - 2);
}

std::uintptr_t CaptionView::hitTest(QPoint point) const {
    if (systemBoxRect().contains(point)) {
        return HTSYSMENU;
    }
    if (minimizeBoxRect().contains(point)) {
        return HTREDUCE;
    }
    return HTCAPTION;
}

void CaptionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = isActiveWindow();
    painter.fillRect(rect(), (active != flashed_) ? activeCaption : inactiveCaption);
    painter.setPen(frameColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    QRect textArea = rect().adjusted(1, 1, -1, -1);
    if (const QRect box = systemBoxRect(); !box.isEmpty()) {
        painter.fillRect(box, boxFace);
        painter.setPen(frameColour);
        painter.drawLine(box.right() + 1, box.top(), box.right() + 1, box.bottom());
        const int barHeight = std::max(2, box.height() / 6);
        const QRect bar(box.left() + box.width() / 5, box.center().y() - barHeight / 2, box.width() * 3 / 5, barHeight);
        painter.fillRect(bar.translated(1, 1), QColor(96, 96, 96));
        painter.fillRect(bar, Qt::white);
        painter.drawRect(bar);
        textArea.setLeft(box.right() + 2);
    }
    if (const QRect box = minimizeBoxRect(); !box.isEmpty()) {
        painter.fillRect(box, boxFace);
        painter.setPen(frameColour);
        painter.drawLine(box.left() - 1, box.top(), box.left() - 1, box.bottom());
        const int size = box.width() / 3;
        const QPoint centre = box.center();
        const QPoint arrow[] = {QPoint(centre.x() - size, centre.y() - size / 2),
                                QPoint(centre.x() + size, centre.y() - size / 2),
                                QPoint(centre.x(), centre.y() + size / 2)};
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow, 3);
        textArea.setRight(box.left() - 2);
    }
    painter.setPen(captionTextColour);
    painter.setFont(font());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void CaptionView::postMouse(std::uint32_t message, std::uintptr_t hit, QPoint global) {
    postMessage(window_, message, hit, makeLParam(global.x(), global.y()));
}

void CaptionView::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) {
        moveArmed_ = false;
        pressPosition_ = global;
        lastTouched_ = std::chrono::steady_clock::now();
        if (!isActiveWindow()) {
            // A click is the one way the clock takes the focus; the offer of
            // the window manager may have come before the press and been
            // declined. A window disabled by its box lets the click go.
            if (isWindowEnabled(window_)) {
                hints::takeFocus(static_cast<hints::NativeWindow>(winId()),
                                 static_cast<hints::ServerTime>(event->timestamp()));
            }
            postMessage(window_, WM_MOUSEACTIVATE, window_, 0);
        }
        postMouse(WM_NCLBUTTONDOWN, hitTest(event->position().toPoint()), global);
    } else if (event->button() == Qt::RightButton) {
        postMouse(WM_NCRBUTTONDOWN, hitTest(event->position().toPoint()), global);
    }
}

void CaptionView::mouseMoveEvent(QMouseEvent* event) {
    if (!moveArmed_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint travelled = event->globalPosition().toPoint() - pressPosition_;
    if (travelled.manhattanLength() >= QApplication::styleHints()->startDragDistance() && windowHandle()) {
        moveArmed_ = false;
        windowHandle()->startSystemMove();
    }
}

void CaptionView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) {
        moveArmed_ = false;
        postMouse(WM_NCLBUTTONUP, hitTest(event->position().toPoint()), global);
    } else if (event->button() == Qt::RightButton) {
        postMouse(WM_NCRBUTTONUP, hitTest(event->position().toPoint()), global);
    }
}

void CaptionView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        postMouse(WM_NCLBUTTONDBLCLK, hitTest(event->position().toPoint()), event->globalPosition().toPoint());
    }
}

void CaptionView::keyPressEvent(QKeyEvent* event) {
    if (keyboardMoveKey(*event)) {
        return;
    }
    // Alt+Space, the Menu key and Shift+F10 open the system menu: desktops
    // often keep Alt+Space for their own window menu, so the other two are
    // the keyboard's way in there.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) ||
                         (event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier));
    if (menuKey) {
        postMessage(window_, WM_SYSKEYDOWN, VK_SPACE, 0);
        return;
    }
    if (const std::uintptr_t key = virtualKeyOf(event->key()); key != 0) {
        const QString text = event->text();
        reportKey(window_, key, true, text.isEmpty() ? 0 : text.at(0).unicode());
    }
}

void CaptionView::keyReleaseEvent(QKeyEvent* event) {
    if (const std::uintptr_t key = virtualKeyOf(event->key()); key != 0) {
        reportKey(window_, key, false, 0);
    }
}

void CaptionView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (applying_ == 0 && !iconic_) {
        reportWindowMoved(window_, Point{event->pos().x(), event->pos().y()});
    }
}

void CaptionView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        update();
        // The window takes the focus itself on a click, so an activation
        // comes from a click when a press on the window came just before,
        // or a drag of it has just ended (the window manager's move holds
        // the keyboard meanwhile, and the focus comes back when it ends).
        // The program then hears of the mouse first (WM_MOUSEACTIVATE), as
        // it did on the original platform, and lets the activation stand.
        // Any other activation was forced on the window by a window manager
        // that does not offer the focus: the program gives the focus back.
        // The report waits a moment, so a press already on its way counts.
        QTimer::singleShot(activationReportDelay, this, [this] {
            const bool byClick = isActiveWindow() && touchedJustNow();
            if (byClick) {
                postMessage(window_, WM_MOUSEACTIVATE, window_, 0);
            }
            reportWindowActivated(window_, isActiveWindow(), byClick);
        });
    } else if (event->type() == QEvent::WindowStateChange && applying_ == 0) {
        // The desktop minimised or restored the window itself (a task list,
        // a key of the window manager): the program hears it as the command.
        const bool minimized = isMinimized();
        if (minimized != iconic_) {
            postMessage(window_, WM_SYSCOMMAND, minimized ? SC_MINIMIZE : SC_RESTORE, 0);
        }
    }
}

void CaptionView::closeEvent(QCloseEvent* event) {
    // Closing from the desktop (a task list, Alt+F4) is the Close command.
    event->ignore();
    postMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace tickora::platform::qt
