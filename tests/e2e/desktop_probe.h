// SPDX-License-Identifier: GPL-3.0-or-later
// What a person would see on the test's X display, read with Xlib: the
// windows the window manager lists, their titles, places and stacking, the
// window that has the focus, pop-up menus, and the pixels of a window.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Display = struct _XDisplay;

namespace tickora::test {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A pixel of black text: every channel dark, not the grey of a disabled
// label nor the edge of a letter smoothed into the background.
bool isInk(Rgb colour);

// The window manager's frame around a window: its width at each side
// (_NET_FRAME_EXTENTS).
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The pixels of one window, row by row.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // How many pixels of the rectangle have exactly this colour.
    int count(Rgb colour, int left, int top, int right, int bottom) const;
    // The middle of the dark pixels (black text) in a band of the window,
    // from `top` down to `bottom` (fractions of the height): a dialog's
    // text above, an enabled button's label below. Nothing when there are
    // none, as while a button is drawn disabled (grey), or when the band is
    // dark all over or up to the window's edge, as a window not drawn yet is.
    std::optional<ScreenPoint> darkTextIn(double top, double bottom) const;
    // The same for each piece of dark text in the band, left to right: a
    // piece ends where a stretch of columns without dark pixels wider than
    // a gap between words begins (the labels of buttons side by side).
    std::vector<ScreenPoint> darkTextPiecesIn(double top, double bottom) const;
};

class DesktopProbe {
public:
    using WindowId = unsigned long;

    // Connects to the display DISPLAY names. X errors about windows that
    // went away meanwhile are ignored: a probe asks about other programs'
    // windows, which may vanish at any moment.
    DesktopProbe();
    ~DesktopProbe();
    DesktopProbe(const DesktopProbe&) = delete;
    DesktopProbe& operator=(const DesktopProbe&) = delete;

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    int screenWidth() const;
    int screenHeight() const;

    // The managed windows (_NET_CLIENT_LIST), and the same bottom to top
    // (_NET_CLIENT_LIST_STACKING).
    std::vector<WindowId> clients();
    std::vector<WindowId> stackingBottomToTop();
    // _NET_ACTIVE_WINDOW; nothing when no window has the focus.
    std::optional<WindowId> activeWindow();
    // The top-level window (frame or client) that holds the X input focus;
    // nothing when the focus is on the root or nowhere.
    std::optional<WindowId> focusedTopLevel();
    // The window manager calls the window active and the X server has its
    // keyboard focus there.
    bool hasFocus(WindowId window);
    // True when `upper` is listed above `lower` in the window manager's
    // stacking order.
    bool stackedAbove(WindowId upper, WindowId lower);
    // True when the window's _NET_WM_STATE holds the named state
    // ("_NET_WM_STATE_ABOVE").
    bool hasState(WindowId window, const char* state);

    // The first managed window of this process (_NET_WM_PID) whose
    // WM_CLASS class part is className.
    std::optional<WindowId> findClient(long pid, const std::string& className);

    // Any top-level window of the given WM_CLASS class part, managed or not,
    // viewable; for programs that do not set _NET_WM_PID.
    std::optional<WindowId> findViewableByClass(const std::string& className);

    std::string title(WindowId window);  // _NET_WM_NAME, else WM_NAME
    std::string className(WindowId window);
    std::string instanceName(WindowId window);
    bool viewable(WindowId window);
    // The window's own area on the screen (inside any frame).
    std::optional<ScreenRect> screenRect(WindowId window);
    // What the window manager says its frame adds around the window;
    // nothing when it has not said.
    std::optional<FrameExtents> frameExtents(WindowId window);

    // The top-level windows that the window manager leaves alone and that
    // are on the screen: pop-up menus and tooltips.
    std::vector<WindowId> viewablePopups();

    // The child of the root that holds the window: the window manager's
    // frame around it, or the window itself.
    WindowId topLevelOf(WindowId window);

    // The window's pixels as they are on the screen; nothing when the window
    // is not viewable or the server's pixel format is not 24-bit colour.
    std::optional<WindowPixels> capture(WindowId window);

    // Reports changes of the root window's properties from now on, and
    // waits for the next change of the named one: the window manager has
    // then acted on what it was asked. False when none came within the time.
    void watchRootProperties();
    bool waitForRootPropertyChange(const char* name, std::chrono::milliseconds timeout);

    void sync();

private:
    unsigned long atom(const char* name);
    std::vector<WindowId> windowList(const char* property);
    std::vector<WindowId> clientsInTree();
    std::vector<WindowId> children(WindowId window);
    std::string textProperty(WindowId window, const char* property, const char* type);
    std::pair<std::string, std::string> classHint(WindowId window);

    Display* display_ = nullptr;
};

}  // namespace tickora::test
