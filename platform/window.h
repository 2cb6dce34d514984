// SPDX-License-Identifier: GPL-3.0-or-later
// platform/: the services the program is written against, in place of the
// ones it was first written for. At this folder's root the window and
// message core (windows, timers, the queue, dialogs, menus, message boxes,
// other programs' windows, simulation); beside it time/, files/ and sound/,
// which know nothing of windows but the message a sound posts when done;
// qt/ and x11/ are the real desktop underneath.
//
// Windows, messages, timers and the message loop: the services the program's
// window procedures are written against.
//
// Everything here runs on the program's one window thread, except
// postMessage, which any thread may call. Messages sent with sendMessage go
// straight to the window procedure; posted messages and timer messages wait
// in the queue until getMessage takes them. A modal window (a message box, a
// dialog, an open menu) runs a nested loop of the same getMessage, so timer
// messages keep arriving while it is up.
#pragma once

#include "platform/constants.h"
#include "platform/types.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tickora::platform {

struct Message {
    WindowHandle window = noWindow;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

struct WindowClass {
    std::string name;
    WindowProcedure procedure = nullptr;
    std::uint32_t style = 0;  // CS_* bits
    std::string icon;         // icon resource name
};

// Window classes and windows.
bool registerClass(const WindowClass& windowClass);
// Creates a top-level window and sends it WM_CREATE; noWindow when the class
// is unknown or WM_CREATE answered -1.
WindowHandle createWindow(std::string_view className, std::string_view title, std::uint32_t style, int x, int y,
                          int width, int height);
// Sends WM_DESTROY, stops the window's timers and removes it.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);

// Messages.
LResult sendMessage(WindowHandle window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
// Thread-safe; wakes the loop. A message for a window that is gone by the
// time it is taken is dropped.
bool postMessage(WindowHandle window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
void postQuitMessage(int exitCode);
// Waits for the next message; false when it is WM_QUIT (its code in wParam).
bool getMessage(Message& message);
void translateMessage(const Message& message);
LResult dispatchMessage(const Message& message);
// The default handling of every message a procedure does not handle itself.
LResult defWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
// getMessage, translateMessage and dispatchMessage until the quit message;
// returns its exit code.
int runMessageLoop();

// Window timers: a WM_TIMER message with the timer number every interval.
// False when the timer cannot be started.
bool setTimer(WindowHandle window, std::uintptr_t timer, std::uint32_t milliseconds);
bool killTimer(WindowHandle window, std::uintptr_t timer);

// A timer on deadlines. After handling a timer's message the program may say
// when the next one could do anything: the timer's messages before `until`
// (steady milliseconds) then go by undelivered and the next comes at `until`,
// or, with `untilWoken`, only when something wakes it. Whatever a tick reads
// that is not the time wakes every held timer at once (wakeTimers): a
// message of the person's handled (input, a command, a click in a dialog),
// a change on the desktop, the wall clock set or the computer resumed. A
// timer woken comes no more often than its interval, as it always did. The
// hold lasts until the timer's next message; a timer not held runs at its
// interval as before. With TICKORA_EVERY_TICK=1 in the environment holds are
// ignored and every message comes: the reference the tests compare with.
inline constexpr std::int64_t untilWoken = std::numeric_limits<std::int64_t>::max();
void holdTimer(WindowHandle window, std::uintptr_t timer, std::int64_t until);
// Wakes every held timer; any thread may call it.
void wakeTimers();
// Whether holds are ignored (TICKORA_EVERY_TICK=1).
bool everyTimerMessage();

// Showing, placing and styling. A window sized 0 x 0 is out of sight, as
// it was on the original platform, though it stays "visible": moving it back
// to a real size shows it again where and as large as it is then.
bool showWindow(WindowHandle window, Show command);  // true when it was visible before
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
bool setWindowPos(WindowHandle window, ZOrder order, int x, int y, int width, int height, std::uint32_t flags);
// Also the frame of a window of another program.
Rect getWindowRect(WindowHandle window);
void setWindowText(WindowHandle window, std::string_view ansiText);  // Windows-1252 bytes
std::string getWindowText(WindowHandle window);
void setWindowStyle(WindowHandle window, std::uint32_t style);
std::uint32_t getWindowStyle(WindowHandle window);
// Minimised; for a window of another program as the desktop says.
bool isIconic(WindowHandle window);
// True while the person drags the window by its caption: from the press
// that began the move (SC_MOVE from the mouse) until the button is released,
// whenever the window system's own move of the window ends.
bool isDraggedByMouse(WindowHandle window);
// Whether the person can use the window: a window is disabled while a modal
// box it owns is open, as the original platform did, so clicks and keys on
// it are dropped instead of starting a second command under the first.
bool isWindowEnabled(WindowHandle window);
bool isWindowVisible(WindowHandle window);
void invalidateWindow(WindowHandle window, bool erase);
void updateWindow(WindowHandle window);
// Draws the caption in its flashed colours when `invert`, in its normal ones
// otherwise; while flashed the window also asks the desktop for attention.
bool flashWindow(WindowHandle window, bool invert);
WindowHandle getActiveWindow();

// The system menu of a window and its items.
MenuHandle getSystemMenu(WindowHandle window);
bool deleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t command, std::string_view ansiText);
// Puts an item before `item` (a command, or a position with MF_BYPOSITION
// in `flags`); at the end when there is no such item.
bool insertMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags, std::uintptr_t command,
                std::string_view ansiText);
// The previous state (MF_CHECKED or MF_UNCHECKED), or -1 when there is no such item.
int checkMenuItem(MenuHandle menu, std::uintptr_t command, std::uint32_t flags);

// Message boxes run modally; the result is the button chosen (IDOK, ...).
int messageBox(WindowHandle owner, std::string_view ansiText, std::string_view ansiTitle, std::uint32_t flags);
// The same with an icon resource of the program in place of the standard icon.
int messageBoxWithIcon(WindowHandle owner, std::string_view ansiText, std::string_view ansiTitle,
                       std::uint32_t flags, std::string_view icon);
// The desktop's bell.
void messageBeep();

// Metrics and input state.
int getSystemMetrics(Metric metric);
// Average character width and character height of the caption font.
struct FontMetrics {
    int averageCharWidth = 0;
    int height = 0;
};
FontMetrics captionFontMetrics();
// Pixels across that a caption text (Windows-1252) takes in the caption font.
int captionTextWidth(std::string_view ansiText);
Cursor setCursor(Cursor cursor);  // the cursor shown before
Point getCursorPos();
bool isKeyDown(std::uintptr_t virtualKey);

// A top-level window of this or another program whose class is `className`
// (any title); noWindow when there is none.
WindowHandle findWindow(std::string_view className);

// Windows of other programs (platform/other_windows.cpp). The answers come
// from the layer's own picture of the desktop, so asking costs next to
// nothing and may be done on every tick. A window of another program keeps
// its handle for as long as it exists.
//
// The active window of the whole desktop, of this program or another;
// noWindow when none is active.
WindowHandle getForegroundWindow();
// The class name of a window: the registered class for ours, the WM_CLASS
// class for another program's; empty when there is no such window.
std::string getClassName(WindowHandle window);
// Maximised (in both directions).
bool isZoomed(WindowHandle window);
// The top-level window shown at a screen point; noWindow when none.
WindowHandle windowFromPoint(Point point);
// Fills the rectangle, in the window's own coordinates, with black on a
// window of another program; false when that window is gone.
bool fillBlackRect(WindowHandle window, const Rect& rect);
// Whether a screen saver of the desktop itself runs: the X server's own
// screen saver is on, or the desktop's screen-saver service says it is
// active.
bool isScreenSaverRunning();

}  // namespace tickora::platform
