// Message boxes, the bell, metrics, cursors, keys and other programs' windows.
#include "platform/layer_state.h"

namespace tickora::platform {

using detail::state;

int messageBox(WindowHandle owner, std::string_view ansiText, std::string_view ansiTitle, std::uint32_t flags) {
    return messageBoxWithIcon(owner, ansiText, ansiTitle, flags, "");
}

int messageBoxWithIcon(WindowHandle owner, std::string_view ansiText, std::string_view ansiTitle,
                       std::uint32_t flags, std::string_view icon) {
    MessageBoxState box;
    box.icon = std::string(icon);
    box.owner = owner;
    box.text = std::string(ansiText);
    box.title = std::string(ansiTitle);
    box.flags = flags;
    if (detail::WindowRecord* record = detail::findWindowRecord(owner)) {
        ++record->disabledBy;
    }
    backend().openMessageBox(box);
    // The box is modal: its own loop runs until a button is pressed, and the
    // program's timers keep firing meanwhile.
    while (box.result == 0) {
        if (!detail::pumpOnce()) {
            box.result = (flags & 0x000F) == MB_OK ? IDOK : IDCANCEL;
            break;
        }
    }
    backend().closeMessageBox(box);
    if (detail::WindowRecord* record = detail::findWindowRecord(owner)) {
        --record->disabledBy;  // the owner may be gone by now (the session ended)
    }
    return box.result;
}

void pressMessageBoxButton(MessageBoxState& box, int button) {
    if (box.result == 0 && button != 0) {
        box.result = button;
        backend().wake();
    }
}

void messageBeep() { backend().beep(); }

int getSystemMetrics(Metric metric) { return backend().systemMetric(metric); }

FontMetrics captionFontMetrics() { return backend().captionFont(); }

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
    return backend().findForeignWindow(std::string(className));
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

void reportEndSession() {
    std::vector<WindowHandle> windows;
    for (const auto& [handle, record] : state().windows) {
        windows.push_back(handle);
    }
    for (const WindowHandle window : windows) {
        if (isWindow(window)) {
            sendMessage(window, WM_QUERYENDSESSION);
        }
    }
}

}  // namespace tickora::platform
