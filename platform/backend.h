// SPDX-License-Identifier: GPL-3.0-or-later
// What the layer needs from the window system underneath: the real desktop
// (Qt over X11) or the simulation that tests run on. The layer's own model
// of windows, menus, message boxes, timers and the queue is the same in both;
// only the views, the wait and the desktop's answers differ.
#pragma once

#include "platform/constants.h"
#include "platform/desktop_idle.h"
#include "platform/dialog.h"
#include "platform/types.h"
#include "platform/unbidden_guard.h"
#include "platform/window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickora::platform {

enum class MoveBy { mouse, keyboard };

// The on-screen form of one top-level window of ours.
class WindowView {
public:
    virtual ~WindowView() = default;
    virtual void setGeometry(const Rect& rect) = 0;
    virtual void setVisible(bool visible, bool activate) = 0;
    virtual void setText(const std::string& utf8) = 0;
    virtual void setStyle(std::uint32_t style) = 0;
    virtual void setIconic(bool iconic) = 0;
    // Puts the window at the top of the stacking order; for a topmost
    // window on a desktop that keeps it in front by itself, nothing.
    virtual void raise() = 0;
    // A topmost window stays in front of every window that is not topmost.
    virtual void setTopmost(bool topmost) = 0;
    virtual void setFlashed(bool flashed) = 0;
    virtual void repaint() = 0;
    // Lets the window manager move the window: with the mouse, now that a
    // button is down on the caption, or with the arrow keys.
    virtual void startSystemMove(MoveBy how) = 0;
    // True while the move that startSystemMove(MoveBy::mouse) let begin
    // still runs: from the press on the caption until its button is
    // released, however long the window manager moves the window meanwhile.
    virtual bool mouseMoveRunning() = 0;
    // Where the window's top left really is on the screen, asked of the
    // desktop now: a window manager may have placed or moved it without a
    // word to the window. Nothing while it is hidden or minimised, or when
    // the desktop cannot tell.
    virtual std::optional<Point> placeOnScreen() = 0;
};

struct MenuItem {
    std::uintptr_t command = 0;
    std::string text;  // Windows-1252; "&" marks the mnemonic
    std::uint32_t flags = 0;
};

// An open popup menu. The view reports the person's choices through the
// layer (chooseMenuItem, closeMenu, highlightMenuItem).
struct MenuState {
    WindowHandle owner = noWindow;
    std::vector<MenuItem> items;
    int highlighted = -1;  // index into items; -1 for none
    bool open = false;
    std::optional<std::uintptr_t> chosen;
};

// An open message box.
struct MessageBoxState {
    WindowHandle owner = noWindow;
    std::string text;   // Windows-1252
    std::string title;  // Windows-1252
    std::uint32_t flags = 0;
    std::string icon;   // an icon resource shown instead of the flags' icon
    int result = 0;     // the button chosen; 0 while open
    UnbiddenGuard guard;  // armed as it opens
};

// One control of an open dialog as the layer holds it; the view shows it.
struct ControlState {
    ControlTemplate layout;
    std::string text;                  // Windows-1252
    int check = 0;                     // check boxes and radio buttons
    bool enabled = true;
    std::size_t limit = 0;             // edits: most characters typed; 0 none
    int selectionStart = 0;            // edits
    int selectionEnd = 0;
    std::vector<std::string> entries;  // lists, Windows-1252
    int selection = -1;                // lists
};

struct DialogState {
    std::string name;     // the template's
    std::string caption;  // Windows-1252
    int width = 0;        // dialog units
    int height = 0;
    std::vector<ControlState> controls;
    int focus = -1;       // index into controls
    std::optional<Point> position;  // screen pixels; none: the middle of the screen
    WindowHandle owner = noWindow;
    DialogProcedure procedure = nullptr;
    bool ended = false;
    int result = 0;
    UnbiddenGuard guard;  // armed as it is shown
};

// Whether the keyboard focus may rest on a control: an enabled one that is
// not a label, a frame or an icon.
inline bool takesFocus(const ControlState& control) {
    switch (control.layout.kind) {
        case ControlKind::groupBox:
        case ControlKind::staticText:
        case ControlKind::icon:
        case ControlKind::blackFrame:
            return false;
        default:
            return control.enabled;
    }
}

// The on-screen form of a dialog: it builds its widgets from the state when
// shown and follows the layer's changes to it.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void controlChanged(int index) = 0;
    virtual void focusChanged() = 0;
    virtual void sizeChanged() = 0;
    virtual void captionChanged() = 0;
    virtual void positionChanged() = 0;
    // Its buttons take keys and clicks from now on: as it is shown, or a
    // second later when the program opened it by itself (unbidden_guard.h).
    virtual void inputAllowed() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<WindowView> createView(WindowHandle window, const std::string& className,
                                                   const std::string& icon) = 0;

    // Blocks until a posted message may be there, input has been handled, or
    // the steady clock reaches `deadline` (no deadline: until woken).
    virtual void wait(std::optional<std::int64_t> deadline) = 0;
    // Ends a wait from any thread.
    virtual void wake() = 0;

    virtual int systemMetric(Metric metric) = 0;
    virtual FontMetrics captionFont() = 0;
    // Pixels across that the text takes in the caption font.
    virtual int captionTextWidth(const std::string& utf8) = 0;
    virtual Point cursorPos() = 0;
    virtual bool keyDown(std::uintptr_t virtualKey) = 0;
    virtual void showCursor(Cursor cursor) = 0;
    virtual void beep() = 0;

    virtual void openMessageBox(MessageBoxState& box) = 0;
    virtual void closeMessageBox(MessageBoxState& box) = 0;
    // The box's buttons take keys and clicks from now on, as a dialog's do
    // (DialogView::inputAllowed).
    virtual void messageBoxInputAllowed(MessageBoxState& box) = 0;
    // The keys of the keyboard that are down now, in the backend's own
    // numbers (unbidden_guard.h).
    virtual std::vector<std::uint32_t> keysHeldNow() = 0;
    virtual std::unique_ptr<DialogView> createDialogView(WindowHandle dialog, DialogState& state) = 0;
    virtual void openMenu(MenuState& menu, Point at) = 0;
    virtual void closeMenu(MenuState& menu) = 0;

    // Windows of other programs, by class name; the handle carries
    // foreignWindowBit.
    virtual WindowHandle findForeignWindow(std::string_view className) = 0;
    virtual void sendForeignSystemCommand(WindowHandle window, std::uintptr_t command) = 0;
    // The desktop's active window (one of ours keeps our handle).
    virtual WindowHandle foreignActiveWindow() = 0;
    virtual std::string foreignClassName(WindowHandle window) = 0;
    virtual bool foreignMaximized(WindowHandle window) = 0;
    virtual bool foreignMinimized(WindowHandle window) = 0;
    // The top-level window at the point (one of ours keeps our handle).
    virtual WindowHandle foreignWindowAt(Point point) = 0;
    virtual std::optional<Rect> foreignWindowRect(WindowHandle window) = 0;
    virtual bool fillForeignBlack(WindowHandle window, const Rect& rect) = 0;
    virtual bool screenSaverRunning() = 0;
    // The desktop's idle source (desktop_idle.h).
    virtual IdleSource idleSource() = 0;
    virtual std::optional<std::uint64_t> idleMilliseconds() = 0;

    // Opens a document (a help page) in the desktop's viewer for it.
    virtual bool openDocument(const std::string& path) = 0;
};

void installBackend(std::unique_ptr<Backend> backend);
Backend& backend();
bool backendInstalled();

// Called by views (and by the simulation), on the window thread, when the
// person or the window system acts.
void chooseMenuItem(MenuState& menu, int index);
void highlightMenuItem(MenuState& menu, int index);
void closeMenu(MenuState& menu);
// A key pressed while a menu is open; F1 asks the owner for help on the
// highlighted item, Enter chooses it, Escape closes the menu.
void pressMenuKey(MenuState& menu, std::uintptr_t virtualKey);
// A button of the box pressed by the person; refused while the box's
// buttons do not take input (unbidden_guard.h).
void pressMessageBoxButton(MessageBoxState& box, int button);
// The window was moved by someone else (the window manager, another
// program, the person dragging it); the echo of our own move is ignored.
void reportWindowMoved(WindowHandle window, Point topLeft);
void reportWindowActivated(WindowHandle window, bool active, bool byClick);
// A key went down or up in one of our windows.
void reportKey(WindowHandle window, std::uintptr_t virtualKey, bool down, char32_t character);
// The session is ending (a signal, or the end of the X session): every
// top-level window of ours is asked whether it agrees.
void reportEndSession();

// The popup menu being tracked, if any (tests act on it).
MenuState* openMenu();

}  // namespace tickora::platform
