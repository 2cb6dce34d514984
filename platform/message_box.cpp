// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, the bell, metrics, cursors, keys and other programs' windows.
#include "platform/layer_state.h"

#include "platform/files/ansi_text.h"

namespace tickora::platform {

using detail::state;

int messageBox(WindowHandle owner, std::string_view ansiText, std::string_view ansiTitle, std::uint32_t flags) {
    return messageBoxWithIcon(owner, ansiText, ansiTitle, flags, "");
}

namespace {

using detail::closingAnswer;

// Closes the box with the answer, whatever its guard says: the person's
// presses go through pressMessageBoxButton.
void answerMessageBox(MessageBoxState& box, int button) {
    if (box.result == 0 && button != 0) {
        box.result = button;
        backend().wake();
    }
}

}  // namespace

int messageBoxWithIcon(WindowHandle owner, std::string_view ansiText, std::string_view ansiTitle,
                       std::uint32_t flags, std::string_view icon) {
    if (state().endingSession) {
        return closingAnswer(flags);  // nothing may hold up the end of the session
    }
    MessageBoxState box;
    box.icon = std::string(icon);
    box.owner = owner;
    box.text = std::string(ansiText);
    box.title = std::string(ansiTitle);
    box.flags = flags;
    if (detail::WindowRecord* record = detail::findWindowRecord(owner)) {
        ++record->disabledBy;
    }
    state().openModals.push_back(detail::ModalWindow{noWindow, &box});
    armGuard(box.guard);
    backend().openMessageBox(box);
    detail::announceInput();
    // The box is modal: its own loop runs until a button is pressed, and the
    // program's timers keep firing meanwhile.
    while (box.result == 0) {
        if (!detail::pumpOnce()) {
            box.result = closingAnswer(flags);
            break;
        }
    }
    std::erase_if(state().openModals, [&box](const detail::ModalWindow& modal) { return modal.box == &box; });
    backend().closeMessageBox(box);
    if (detail::WindowRecord* record = detail::findWindowRecord(owner)) {
        --record->disabledBy;  // the owner may be gone by now (the session ended)
    }
    return box.result;
}

void pressMessageBoxButton(MessageBoxState& box, int button) {
    if (!inputLocked(box.guard)) {
        answerMessageBox(box, button);
    }
}

void messageBeep() { backend().beep(); }

int getSystemMetrics(Metric metric) { return backend().systemMetric(metric); }

FontMetrics captionFontMetrics() { return backend().captionFont(); }

int captionTextWidth(std::string_view ansiText) { return backend().captionTextWidth(ansiToUtf8(ansiText)); }

Cursor setCursor(Cursor cursor) {
    const Cursor previous = state().cursor;
    if (previous != cursor) {
        state().cursor = cursor;
        backend().showCursor(cursor);
    }
    return previous;
}

Point getCursorPos() { return backend().cursorPos(); }

bool isKeyDown(std::uintptr_t virtualKey) {
    return state().keysHeld.count(virtualKey) != 0 || backend().keyDown(virtualKey);
}

WindowHandle findWindow(std::string_view className) {
    for (const auto& [handle, record] : state().windows) {
        if (record->className == className) {
            return handle;
        }
    }
    return backend().findForeignWindow(className);
}

void reportKey(WindowHandle window, std::uintptr_t virtualKey, bool down, char32_t character) {
    if (down) {
        state().keysHeld.insert(virtualKey);
    } else {
        state().keysHeld.erase(virtualKey);
    }
    const bool altHeld = state().keysHeld.count(VK_MENU) != 0;
    const std::uint32_t message = altHeld && down ? WM_SYSKEYDOWN : (down ? WM_KEYDOWN : WM_KEYUP);
    postMessage(window, message, virtualKey, static_cast<LParam>(character));
}

// The end of the session closes what is open, asks every window, and ends
// the program, as the end of a Windows session did: open boxes and menus
// give way (a box answers as if closed from its title bar), each window
// saves what it must, and the program quits even if no window posted the
// quit. A second report while ending changes nothing.
void reportEndSession() {
    if (state().endingSession) {
        return;
    }
    state().endingSession = true;
    if (MenuState* menu = state().openMenu) {
        closeMenu(*menu);
    }
    for (const detail::ModalWindow& modal : state().openModals) {
        if (modal.box) {
            answerMessageBox(*modal.box, closingAnswer(modal.box->flags));
        }
    }
    std::vector<WindowHandle> windows;
    for (const auto& [handle, record] : state().windows) {
        if (!record->dialog) {  // a dialog goes with the loop that runs it
            windows.push_back(handle);
        }
    }
    for (const WindowHandle window : windows) {
        // Each saves its place: the real one.
        detail::takeInRealPlace(window);
        if (isWindow(window)) {
            sendMessage(window, WM_QUERYENDSESSION);
        }
    }
    if (!state().quitPending) {
        postQuitMessage(0);
    }
}

}  // namespace tickora::platform

namespace tickora::platform::detail {

// OK when the box has nothing else, otherwise its last button (Cancel, or
// No for a question), as closing it from its title bar gives.
int closingAnswer(std::uint32_t flags) {
    switch (flags & 0x000F) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

}  // namespace tickora::platform::detail
