// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include "display/caption.h"
#include "display/settings.h"
#include "tapwire/tapwire.h"
#include "platform/time/clock.h"
#include "platform/window.h"
#include "resources/string_table.h"
#include "shell/clock_tick.h"
#include "shell/config_store.h"
#include "shell/shell_state.h"
#include "shell/system_menu.h"
#include "timers/wave_player.h"

#include <algorithm>

namespace tickora {

using namespace platform;

namespace {

constexpr char resetMessage[] =
    "Since you have a Tickora configuration file which was saved by a different version of Tickora, your "
    "\"Preferences\" settings have been reset to the default settings.  You may want to change these back to "
    "your preferred settings.";

// The pixels the caption as composed needs: its text in the caption font,
// half an average character of margin at either end, and a square box as
// tall as the caption for each of the system and minimise boxes.
int captionRoom() {
    const int captionHeight = getSystemMetrics(Metric::captionHeight);
    int room = captionTextWidth(captionText()) + shell().charWidth;
    for (const std::uint32_t box : {WS_SYSMENU, WS_MINIMIZEBOX}) {
        if (shell().windowStyleBits & box) {
            room += captionHeight;
        }
    }
    return room;
}

// Left edge and width follow from the right edge xPos, so the window grows
// and shrinks to the left. The width counted in characters covers the time
// and date but never the timer text, and average characters run narrower
// than digits and capitals: the caption's own room is the least it gets.
Rect geometry() {
    const int width = std::max(shell().charWidth * captionChars(), captionRoom());
    const int left = settings().xPos - width;
    const int top = settings().yPos;
    return Rect{left, top, left + width, top + getSystemMetrics(Metric::captionHeight)};
}

// One more character for the system box, two fewer without it, two more on
// a screen wider than 640 pixels. The composer sets captionChars afresh each
// time, so the adjustment never accumulates.
void adjustWidth() {
    captionChars() = static_cast<std::int16_t>(captionChars() + (settings().systemBox != 0 ? 1 : -2));
    if (getSystemMetrics(Metric::screenWidth) > 640) {
        captionChars() = static_cast<std::int16_t>(captionChars() + 2);
    }
}

// Moves the window with the guard up, so the move is taken as the program's own.
void ownMove(WindowHandle window, int x, int y, int width, int height) {
    shell().ownMoveGuard = 1;
    moveWindow(window, x, y, width, height, true);
    shell().ownMoveGuard = 0;
}

LResult onCreate(WindowHandle window) {
    ShellState& state = shell();
    state.lastActivityAt = elapsedMilliseconds();
    state.shownSecond = -1;
    state.shownTimerText.clear();
    state.captionDirty = 0;
    const bool startingUp = state.firstCreate != 0;
    if (startingUp) {
        state.lastAlarmMinute.fill(untestedMinute);
    }
    if (configWasReset() == 1) {
        messageBox(window, resetMessage, "Tickora", MB_OK | MB_ICONINFORMATION);
        configWasReset() = 0;
    }
    if (const std::optional<std::string> problem = untoldConfigurationProblem()) {
        messageBox(window, *problem, "Tickora", MB_OK | MB_ICONEXCLAMATION);
    }
    state.firstCreate = 0;
    state.displayActive = 1;
    state.recreating = 0;
    state.clickGuard = 0;
    // Start-up does not chime. The window made anew on restore from the icon
    // keeps the hour last checked, so that an hour that changed while the
    // clock was an icon sounds once, at the first check after the restore.
    if (startingUp) {
        state.lastHour = static_cast<std::int16_t>(localTime().hour);
    }
    refreshCaption(window);
    saveConfiguration(window);
    buildSystemMenu(window);
    postMessage(window, WM_SYSCOMMAND, relayoutCommand, 0);
    if (!setTimer(window, housekeepingTimer, 200)) {
        showNumberedError(window, noSystemTimersText);
    }
    return 0;
}

LResult onMove(WindowHandle window, LParam lParam) {
    const Rect rect = getWindowRect(window);
    const int x = lowWord(lParam);
    const int y = highWord(lParam);
    if (shell().ownMoveGuard == 0 && settings().antiCascade != 0) {
        // Nobody here wanted this move: put the window back.
        ownMove(window, settings().xPos - rect.width(), settings().yPos, rect.width(), rect.height());
        return 0;
    }
    // For the caption-only frame this is the window's right edge and top.
    settings().xPos = static_cast<std::int16_t>(x - rect.left + rect.right - 1);
    settings().yPos = static_cast<std::int16_t>(y - getSystemMetrics(Metric::captionHeight));
    return 0;
}

LResult onNcLeftButtonDown(WindowHandle window, WParam hitTest, LParam lParam) {
    shell().clickGuard = 1;
    if (settings().lockLocation == 0) {
        shell().ownMoveGuard = 1;
    }
    return defWindowProc(window, WM_NCLBUTTONDOWN, hitTest, lParam);
}

LResult onActivate(WindowHandle window, WParam state) {
    if (state == WA_INACTIVE) {
        return 0;
    }
    if (shell().recreating == 1) {
        return defWindowProc(window, WM_ACTIVATE, state, 0);
    }
    if (shell().clickGuard != 0) {
        return 0;  // the user has just clicked the clock: the activation stands
    }
    // Activated by the keyboard or another program: give the focus back.
    showWindow(window, Show::hide);
    showWindow(window, Show::showNA);
    return 0;
}

LResult onNcLeftButtonUp(WindowHandle window, WParam hitTest, LParam lParam) {
    if (hitTest == HTREDUCE) {
        sendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
    }
    shell().displayActive = 1;
    return defWindowProc(window, WM_NCLBUTTONUP, hitTest, lParam);
}

LResult onNcDoubleClick(WindowHandle window, WParam hitTest, LParam lParam) {
    if (isIconic(window)) {
        return defWindowProc(window, WM_NCLBUTTONDBLCLK, hitTest, lParam);
    }
    settings().systemBox = settings().systemBox == 0 ? 1 : 0;
    shell().windowStyleBits = windowStyleBitsFromSettings();
    shell().ownMoveGuard = 0;
    postMessage(window, WM_SYSCOMMAND, relayoutCommand, 0);
    return 0;
}

LResult onNcRightButtonUp(WindowHandle window) {
    shell().savedStayInFront = settings().stayInFront;
    settings().stayInFront = 0;
    showWindow(window, Show::hide);
    shell().hiddenByClick = 1;
    shell().hiddenByClickAt = elapsedMilliseconds();
    return 0;
}

LResult onDestroyOrEndSession(WindowHandle window, std::uint32_t message) {
    ShellState& state = shell();
    if (state.quitOnDestroy != 1) {
        state.quitOnDestroy = 1;  // the program's own destroy while restoring
        return 0;
    }
    killTimer(window, clockTimer);
    killTimer(window, housekeepingTimer);
    const Cursor previous = setCursor(Cursor::wait);
    if (message == WM_QUERYENDSESSION) {
        // The session is ending: a message box now would hold up the end.
        saveConfigurationOnTheWayOut();
    } else {
        saveConfiguration(window);
    }
    if (!isIconic(window)) {
        writeProfile("xPos", std::to_string(settings().xPos));
        writeProfile("yPos", std::to_string(settings().yPos));
    }
    tapwireStop();
    setCursor(previous);
    postQuitMessage(0);
    return 1;
}

}  // namespace

WindowHandle& mainWindow() { return shell().mainWindow; }

void showCaption(WindowHandle window) { setWindowText(window, captionText()); }

void refreshCaption(WindowHandle window) {
    composeCaption();
    showCaption(window);
    // A caption that grew past the window between two layouts (a longer
    // day name after midnight) widens it at once; it narrows again at the
    // next layout. A window of no size is out of sight on purpose (a screen
    // saver runs) and stays so.
    if (const int width = getWindowRect(window).width(); width > 0 && width < captionRoom()) {
        adjustWidth();
        const Rect rect = geometry();
        ownMove(window, rect.left, rect.top, rect.width(), rect.height());
    }
}

std::uint32_t windowStyleBitsFrom(const Settings& record) {
    std::uint32_t bits = 0;
    if (record.systemBox == 1) {
        bits |= WS_SYSMENU;
    }
    if (record.minimizeBox == 1) {
        bits |= WS_MINIMIZEBOX;
    }
    return bits;
}

std::uint32_t windowStyleBitsFromSettings() { return windowStyleBitsFrom(settings()); }

WindowHandle createMainWindow() {
    shell().ownMoveGuard = 1;
    const Rect rect = geometry();
    const WindowHandle window =
        createWindow(mainWindowClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, rect.left, rect.top, rect.width(),
                     rect.height());
    mainWindow() = window;
    shell().ownMoveGuard = 0;
    showWindow(window, Show::showNoActivate);
    updateWindow(window);
    if (!setTimer(window, clockTimer, 500)) {
        showNumberedError(window, noSystemTimersText);
        return noWindow;
    }
    return window;
}

void relayout(WindowHandle window) {
    showWindow(window, Show::hide);
    setWindowStyle(window, WS_POPUP | WS_CAPTION | shell().windowStyleBits);
    composeCaption();
    adjustWidth();
    const Rect rect = geometry();
    ownMove(window, rect.left, rect.top, rect.width(), rect.height());
    showCaption(window);
    invalidateWindow(window, true);
    updateWindow(window);
    showWindow(window, Show::showNA);
}

void minimizeMainWindow(WindowHandle window) {
    shell().recreating = 0;
    writeProfile("xPos", std::to_string(settings().xPos));
    writeProfile("yPos", std::to_string(settings().yPos));
    captionText() = "Tickora";
    showCaption(window);
    shell().captionRestorePending = 1;
    const Rect rect = getWindowRect(window);
    shell().iconicRight = static_cast<std::int16_t>(rect.right);
    shell().iconicTop = static_cast<std::int16_t>(rect.top);
    defWindowProc(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// The window is not restored from its icon but replaced by a new one at the
// place it had before it was minimised.
void restoreMainWindow(WindowHandle window) {
    ShellState& state = shell();
    state.recreating = 1;
    killTimer(window, clockTimer);
    state.quitOnDestroy = 0;
    destroyWindow(window);
    composeCaption();
    adjustWidth();
    const WindowHandle created = createMainWindow();
    const WindowHandle replacement = created != noWindow ? created : mainWindow();
    showCaption(replacement);
    const Rect rect = getWindowRect(replacement);
    ownMove(replacement, state.iconicRight - rect.width(), state.iconicTop, rect.width(), rect.height());
    state.recreating = 0;
    defWindowProc(replacement, WM_SYSCOMMAND, SC_RESTORE, 0);
}

LResult WNDPROC(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case WM_CREATE:
            return onCreate(window);
        case WM_TIMER:
            return onTimer(window, wParam);
        case WM_MOVE:
            return onMove(window, lParam);
        case WM_SYSCOMMAND:
            return onSysCommand(window, wParam, lParam);
        case WM_INITMENU:
            return onInitMenu(window);
        case WM_ENTERIDLE:
            return onEnterIdle(window, wParam);
        case WM_NCLBUTTONDOWN:
            return onNcLeftButtonDown(window, wParam, lParam);
        case WM_MOUSEACTIVATE:
            // Sets the guards as a press does, and lets the activation happen.
            sendMessage(window, WM_NCLBUTTONDOWN, HTNOWHERE, 0);
            return 0;
        case WM_ACTIVATE:
            return onActivate(window, wParam);
        case WM_NCLBUTTONUP:
            return onNcLeftButtonUp(window, wParam, lParam);
        case WM_NCLBUTTONDBLCLK:
            return onNcDoubleClick(window, wParam, lParam);
        case WM_NCRBUTTONUP:
            return onNcRightButtonUp(window);
        case WM_DESTROY:
        case WM_QUERYENDSESSION:
            return onDestroyOrEndSession(window, message);
        case MM_WOM_DONE:
            finishWavePlayback();
            return 0;
        default:
            return defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace tickora
