// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of other programs on an X11 desktop, and the X server's idle
// time: what the layer answers when the program asks about windows that are
// not its own (find by class, active window, maximised, minimised, window at
// a point, send a system command) and how long the person has not touched
// keyboard or mouse.
//
// How the Windows notions map onto X11:
//  - a top-level window is a managed client: a window carrying WM_CLASS that
//    is a child of the root or, under a reparenting window manager, sits
//    inside such a child (its frame);
//  - the class name of a window is the class part of WM_CLASS (the second of
//    its two strings), compared exactly, with case;
//  - the active window is _NET_ACTIVE_WINDOW on the root;
//  - maximised means _NET_WM_STATE holds both _NET_WM_STATE_MAXIMIZED_VERT
//    and _NET_WM_STATE_MAXIMIZED_HORZ;
//  - minimised means WM_STATE is IconicState or _NET_WM_STATE holds
//    _NET_WM_STATE_HIDDEN;
//  - the window rectangle is that of the window's frame, decorations included
//    (the child of the root that holds it);
//  - a system command travels as a ClientMessage of type _TICKORA_SYSCOMMAND,
//    format 32, the command in the first of its longs. The program answers the
//    same message for its own windows (platform/qt/system_command_filter.h).
//
// The desktop keeps its own connection to the X server, opened on first use,
// and on it its own picture of the desktop: the children of the root in
// stacking order with their places, the clients in and under them with their
// class names and states, the active window, and whether the X server's
// screen saver is on. The X server's events keep the picture current (new,
// destroyed, reparented, mapped and unmapped windows, moves and restacking,
// changes of WM_CLASS, WM_STATE, _NET_WM_STATE and _NET_ACTIVE_WINDOW, the
// screen saver's notify events). A question reads the events that have come
// in (without waiting) and answers from the picture; only a change of the
// window tree makes the next question walk the tree again. So the questions
// a tick asks of an unchanged desktop send no request to the server at all.
//
// Without a display (DISPLAY unset, the server unreachable, or the server gone
// away since) every call answers "nothing" or false at once.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tickora::platform::x11 {

using NativeWindow = unsigned long;  // an X window id

class Connection;
struct Picture;

// The name of the client message that carries a system command.
inline constexpr std::string_view systemCommandAtomName = "_TICKORA_SYSCOMMAND";

class Desktop {
public:
    // The process's desktop, on the display named by DISPLAY.
    static Desktop& instance();

    // A desktop of its own on the display DISPLAY names when it is first used.
    // Tests make their own so that each meets the display it set up.
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // True while the connection to the X server is usable.
    bool available();

    // The topmost top-level window whose class name is `className`; nothing
    // when there is none. Windows that are not mapped (withdrawn or iconic)
    // count too. An empty name finds nothing, although some windows (the
    // window manager's own) carry an empty class.
    std::optional<NativeWindow> findByClass(std::string_view className);
    // The class part of the window's WM_CLASS; empty when it has none or the
    // window does not exist.
    std::string className(NativeWindow window);
    std::optional<NativeWindow> activeWindow();
    bool isMaximized(NativeWindow window);
    bool isMinimized(NativeWindow window);
    // The top-level client shown at a screen point: the client under the point
    // or, on a frame's decorations, the client of that frame.
    std::optional<NativeWindow> clientAt(int x, int y);
    // The screen rectangle of the window's frame.
    std::optional<Rect> frameRect(NativeWindow window);
    // Sends the system command to the window; false when the window does not
    // exist or there is no display. The wire carries 32 bits of the command.
    bool sendSystemCommand(NativeWindow window, std::uintptr_t command);
    // Milliseconds since the last keyboard or mouse input anywhere on the
    // display (the XScreenSaver extension); nothing without that extension.
    std::optional<std::uint64_t> idleMilliseconds();
    // The pointer's place on the screen. It is asked of the server only when
    // there has been input since the last answer (an alarm of the server
    // says so), so asking while nobody touches the mouse costs nothing.
    std::optional<Point> cursorPosition();
    // Whether the X server's own screen saver is on (forced on, or come on
    // after the server's idle time); false without the extension.
    bool screenSaverOn();
    // Fills the rectangle, in the window's own coordinates, with black on
    // the window of another program; false when the window does not exist.
    bool fillBlack(NativeWindow window, const Rect& rect);

    // Sends one request that does nothing and answers its sequence number:
    // the difference of two marks, less one, is the number of requests the
    // desktop sent in between. Nothing without a display.
    std::optional<std::uint32_t> requestMark();

    // The layer's loop calls this as it wakes. From the first call on, the
    // connection is read at most once between two calls: the dozen questions
    // of one screen-saver check then cost one read of the socket, not a
    // dozen, and within the turn they are all answered from one picture.
    // (The loop does not watch the connection itself: every change of any
    // window's title comes in on it, and each would wake the clock.)
    void beginTurn();
    // A window of the program's own (its clock window): it counts as a
    // window of the desktop, but its changes (its title, every second with
    // seconds shown) are not followed, so they do not wake the program.
    void addOwnWindow(NativeWindow window);
    // The descriptor of the desktop's connection once its picture is kept
    // (a question was asked); -1 before, or without a display. The loop
    // watches it so that a change of the picture wakes the ticks.
    int descriptor();
    // Reads the events that have come in; true when the picture changed:
    // windows created, destroyed, mapped, unmapped, moved or restacked, a
    // class or state or the active window changed, or the X server's screen
    // saver went on or off. (Input and other windows' titles are no change.)
    bool takeChanges();

private:
    // The open connection, opened on first use; null when there is none.
    // Called with mutex_ held.
    Connection* connection();
    // The picture brought up to date with the events that have come in;
    // null without a connection. Called with mutex_ held.
    Picture* currentPicture();
    // True when the picture changed (takeChanges).
    bool takeEvents(Connection& connection, Picture& picture);
    void rebuild(Connection& connection, Picture& picture);

    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Picture> picture_;
    std::set<NativeWindow> own_;
    bool connectTried_ = false;
    bool turnsMarked_ = false;  // the loop calls beginTurn
    bool readThisTurn_ = false;
    std::uint32_t blackGraphics_ = 0;  // the graphics context of fillBlack; 0 until made
};

}  // namespace tickora::platform::x11
