// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of the program: creation, destruction, showing, placing, styling,
// and the default handling of messages.
#include "platform/files/ansi_text.h"
#include "platform/layer_state.h"

#include <algorithm>
#include <cctype>

namespace tickora::platform {

using detail::findWindowRecord;
using detail::state;
using detail::WindowRecord;

namespace {

// The standard system menu every captioned window starts with.
MenuHandle createStandardSystemMenu() {
    const MenuHandle menu = state().nextMenu++;
    state().menus[menu].items = {
        {SC_RESTORE, "&Restore", MF_STRING},   {SC_MOVE, "&Move", MF_STRING},
        {SC_SIZE, "&Size", MF_STRING},         {SC_MINIMIZE, "Mi&nimize", MF_STRING},
        {SC_MAXIMIZE, "Ma&ximize", MF_STRING}, {0, "", MF_SEPARATOR},
        {SC_CLOSE, "&Close\tAlt+F4", MF_STRING},
    };
    return menu;
}

// The client area of a captioned window starts below the caption and inside
// a one-pixel border, so position messages carry that origin.
Point clientOrigin(const WindowRecord& record) {
    return {record.rect.left + 1, record.rect.top + backend().systemMetric(Metric::captionHeight)};
}

bool outOfSight(const Rect& rect) { return rect.width() <= 0 || rect.height() <= 0; }

// Shows the view of a visible window, unless its size keeps it out of sight.
void showView(WindowRecord& record, bool activate) {
    if (!outOfSight(record.rect)) {
        record.view->setVisible(true, activate);
    }
}

// Gives the view its new rectangle. A window sized 0 x 0 has no form on
// the X server (a window there is at least 1 x 1), so its view is hidden
// instead, and shown again at the next real size.
void placeView(WindowRecord& record, const Rect& before) {
    if (outOfSight(record.rect)) {
        if (record.visible && !outOfSight(before)) {
            record.view->setVisible(false, false);
        }
        return;
    }
    record.view->setGeometry(record.rect);
    if (record.visible && outOfSight(before)) {
        record.view->setVisible(true, false);
    }
}

void sendMoveIfMoved(WindowRecord& record, const Rect& before) {
    if (record.rect.left != before.left || record.rect.top != before.top) {
        const Point origin = clientOrigin(record);
        sendMessage(record.handle, WM_MOVE, 0, makeLParam(origin.x, origin.y));
    }
}

}  // namespace

bool registerClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.procedure) {
        return false;
    }
    return state().classes.emplace(detail::lowerCase(windowClass.name), windowClass).second;
}

WindowHandle createWindow(std::string_view className, std::string_view title, std::uint32_t style, int x, int y,
                          int width, int height) {
    auto found = state().classes.find(detail::lowerCase(className));
    if (found == state().classes.end()) {
        return noWindow;
    }
    const WindowClass& windowClass = found->second;
    auto record = std::make_unique<WindowRecord>();
    record->handle = state().nextWindow++;
    record->className = windowClass.name;
    record->procedure = windowClass.procedure;
    record->classStyle = windowClass.style;
    record->text = std::string(title);
    record->style = style;
    record->rect = Rect{x, y, x + width, y + height};
    record->systemMenu = createStandardSystemMenu();
    record->view = backend().createView(record->handle, windowClass.name, windowClass.icon);
    record->view->setStyle(style);
    record->view->setGeometry(record->rect);
    record->view->setText(ansiToUtf8(record->text));
    const WindowHandle handle = record->handle;
    state().windows.emplace(handle, std::move(record));
    if (sendMessage(handle, WM_CREATE) == -1) {
        destroyWindow(handle);
        return noWindow;
    }
    return handle;
}

bool destroyWindow(WindowHandle window) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view) {
        return false;  // a dialog ends through endDialog
    }
    // The window's last place is saved as it goes.
    detail::takeInRealPlace(window);
    record = findWindowRecord(window);
    if (!record) {
        return true;
    }
    if (record->visible) {
        record->visible = false;
        record->view->setVisible(false, false);
    }
    sendMessage(window, WM_DESTROY);
    std::erase_if(state().timers, [&](const detail::TimerRecord& timer) { return timer.window == window; });
    state().menus.erase(record->systemMenu);
    if (state().activeWindow == window) {
        state().activeWindow = noWindow;
    }
    state().windows.erase(window);
    return true;
}

bool isWindow(WindowHandle window) { return findWindowRecord(window) != nullptr; }

bool showWindow(WindowHandle window, Show command) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view) {
        return false;  // not a window with a view of its own (a dialog)
    }
    const bool wasVisible = record->visible;
    switch (command) {
        case Show::hide:
            // A hidden window cannot keep the focus: the desktop gives it to
            // the window that had it before.
            record->visible = false;
            record->view->setVisible(false, false);
            if (state().activeWindow == window) {
                state().activeWindow = noWindow;
            }
            break;
        // Restoring activated the window on the original platform. A window
        // of ours takes the focus on this desktop only from a person's click
        // on it (see platform/qt/window_manager_hints.h), so a restore from
        // the icon, asked for by a task list or the keyboard, shows the
        // window without taking the focus from the window that has it.
        case Show::showNoActivate:
        case Show::restore:
            if (record->iconic) {
                record->iconic = false;
                record->view->setIconic(false);
            }
            record->visible = true;
            // A restored window does not take the focus: only a click gives it.
            showView(*record, false);
            break;
        case Show::showNA:
        case Show::show:
            record->visible = true;
            showView(*record, command == Show::show);
            break;
        case Show::minimize:
            record->iconic = true;
            record->visible = true;
            record->view->setIconic(true);
            break;
    }
    return wasVisible;
}

bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view) {
        return false;  // not a window with a view of its own (a dialog)
    }
    const Rect before = record->rect;
    record->rect = Rect{x, y, x + width, y + height};
    placeView(*record, before);
    if (repaint) {
        record->view->repaint();
    }
    // The move message goes out at once, inside the call, so a program that
    // marks its own moves around the call sees them as its own.
    sendMoveIfMoved(*record, before);
    return true;
}

bool setWindowPos(WindowHandle window, ZOrder order, int x, int y, int width, int height, std::uint32_t flags) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view) {
        return false;  // not a window with a view of its own (a dialog)
    }
    const Rect before = record->rect;
    Rect rect = record->rect;
    if (!(flags & SWP_NOMOVE)) {
        rect = Rect{x, y, x + rect.width(), y + rect.height()};
    }
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    if (rect != record->rect) {
        record->rect = rect;
        placeView(*record, before);
    }
    switch (order) {
        case ZOrder::none:
            break;
        case ZOrder::top:
            record->view->raise();
            break;
        // A change of the topmost state goes to the view once; asking again
        // for the state the window has costs nothing. A topmost window is
        // also put at the top of the order (which a desktop that keeps it in
        // front does by itself); one leaving the state stays where it is.
        case ZOrder::topmost:
        case ZOrder::notTopmost:
            if (record->topmost != (order == ZOrder::topmost)) {
                record->topmost = order == ZOrder::topmost;
                record->view->setTopmost(record->topmost);
            }
            if (record->topmost) {
                record->view->raise();
            }
            break;
    }
    sendMoveIfMoved(*record, before);
    return true;
}

Rect getWindowRect(WindowHandle window) {
    if (window & foreignWindowBit) {
        return backend().foreignWindowRect(window).value_or(Rect{});
    }
    const WindowRecord* record = findWindowRecord(window);
    return record ? record->rect : Rect{};
}

void setWindowText(WindowHandle window, std::string_view ansiText) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || record->text == ansiText) {
        return;  // an unchanged caption costs nothing on the screen
    }
    record->text = std::string(ansiText);
    if (record->dialog) {
        record->dialog->caption = record->text;
        if (record->dialogView) {
            record->dialogView->captionChanged();
        }
        return;
    }
    record->view->setText(ansiToUtf8(record->text));
}

std::string getWindowText(WindowHandle window) {
    const WindowRecord* record = findWindowRecord(window);
    return record ? record->text : std::string();
}

void setWindowStyle(WindowHandle window, std::uint32_t style) {
    WindowRecord* record = findWindowRecord(window);
    if (record && record->view && record->style != style) {
        record->style = style;
        record->view->setStyle(style);
    }
}

std::uint32_t getWindowStyle(WindowHandle window) {
    const WindowRecord* record = findWindowRecord(window);
    return record ? record->style : 0;
}

bool isIconic(WindowHandle window) {
    if (window & foreignWindowBit) {
        return backend().foreignMinimized(window);
    }
    const WindowRecord* record = findWindowRecord(window);
    return record && record->iconic;
}

bool isDraggedByMouse(WindowHandle window) {
    WindowRecord* record = findWindowRecord(window);
    return record && record->view->mouseMoveRunning();
}

bool isWindowEnabled(WindowHandle window) {
    const WindowRecord* record = findWindowRecord(window);
    return record && record->disabledBy == 0;
}

bool isWindowVisible(WindowHandle window) {
    const WindowRecord* record = findWindowRecord(window);
    return record && record->visible;
}

void invalidateWindow(WindowHandle window, bool /*erase*/) {
    if (WindowRecord* record = findWindowRecord(window); record && record->view) {
        record->view->repaint();
    }
}

void updateWindow(WindowHandle window) { invalidateWindow(window, false); }

bool flashWindow(WindowHandle window, bool invert) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view) {
        return false;  // not a window with a view of its own (a dialog)
    }
    const bool wasFlashed = record->flashed;
    record->flashed = invert;
    record->view->setFlashed(invert);
    return wasFlashed;
}

WindowHandle getActiveWindow() { return state().activeWindow; }

LResult defWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view) {
        return 0;
    }
    switch (message) {
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    showWindow(window, Show::minimize);
                    break;
                case SC_RESTORE:
                    showWindow(window, Show::restore);
                    break;
                case SC_CLOSE:
                    destroyWindow(window);
                    break;
                case SC_MOVE:
                    // The low bits say how the move began: HTCAPTION for a
                    // press on the caption, 0 for the keyboard command.
                    if (!record->iconic) {
                        record->view->startSystemMove((wParam & 0x000F) == HTCAPTION ? MoveBy::mouse
                                                                                      : MoveBy::keyboard);
                    }
                    break;
                case SC_KEYMENU:
                    detail::trackSystemMenu(window);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_NCLBUTTONDOWN:
            // A press on the caption is the Move command started by the
            // mouse, so it goes through the window's own system-command
            // handling first.
            if (wParam == HTCAPTION) {
                sendMessage(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            } else if (wParam == HTSYSMENU) {
                detail::trackSystemMenu(window);
            }
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_SPACE) {
                sendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        case WM_QUERYENDSESSION:
            return 1;
        default:
            return 0;
    }
}

// Reports from the views, on the window thread.

void reportWindowMoved(WindowHandle window, Point topLeft) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || (record->rect.left == topLeft.x && record->rect.top == topLeft.y)) {
        return;  // the echo of our own move, or nothing new
    }
    const Rect before = record->rect;
    record->rect = Rect{topLeft.x, topLeft.y, topLeft.x + before.width(), topLeft.y + before.height()};
    sendMoveIfMoved(*record, before);
}

void detail::takeInRealPlace(WindowHandle window) {
    WindowRecord* record = findWindowRecord(window);
    if (!record || !record->view || !record->visible || record->iconic) {
        return;
    }
    if (const std::optional<Point> place = record->view->placeOnScreen()) {
        reportWindowMoved(window, *place);
    }
}

void reportWindowActivated(WindowHandle window, bool active, bool byClick) {
    WindowRecord* record = findWindowRecord(window);
    if (!record) {
        return;
    }
    if (active) {
        state().activeWindow = window;
        postMessage(window, WM_ACTIVATE, byClick ? WA_CLICKACTIVE : WA_ACTIVE, 0);
    } else {
        if (state().activeWindow == window) {
            state().activeWindow = noWindow;
        }
        postMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

}  // namespace tickora::platform

namespace tickora::platform::detail {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return lower;
}

}  // namespace tickora::platform::detail
