// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own connection to the X server, and the few requests it is
// built from. Inside the X11 part of the layer only.
//
// The connection is opened with Xlib (the XScreenSaver extension needs an
// Xlib display) and used through its XCB side for everything else, because
// XCB lets many requests go out before the first answer is read: a walk over
// every window of the desktop then costs one round trip per level of the
// window tree rather than one per window. A request about a window that has
// gone away meanwhile (BadWindow) returns its error to the caller, which
// answers "nothing"; an error that still reaches Xlib is swallowed by the
// connection's error handler.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tickora::platform::x11 {

// An XCB reply, freed with free() as XCB requires.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Atoms {
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateMaximizedVert = XCB_ATOM_NONE;
    xcb_atom_t netWmStateMaximizedHorz = XCB_ATOM_NONE;
    xcb_atom_t netWmStateHidden = XCB_ATOM_NONE;
    xcb_atom_t systemCommand = XCB_ATOM_NONE;
};

// A property as it came back: its type, its format (8, 16 or 32) and its
// value bytes in the client's byte order.
struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    std::vector<std::uint8_t> bytes;

    // The value as 32-bit items (format 32 only; empty otherwise).
    std::vector<std::uint32_t> items() const;
};

// A request for a property whose answer is read later.
struct PropertyRequest {
    xcb_get_property_cookie_t cookie;
};

class Connection {
public:
    // Nothing when no X server can be reached on the display DISPLAY names.
    static std::unique_ptr<Connection> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // True once the server has gone away; nothing is sent after that.
    bool lost();

    xcb_connection_t* xcb() const { return xcb_; }
    xcb_window_t root() const { return root_; }
    const Atoms& atoms() const { return atoms_; }

    // Up to `maxBytes` of the property, of any type.
    PropertyRequest requestProperty(xcb_window_t window, xcb_atom_t property, std::uint32_t maxBytes);
    // Nothing when the window does not exist or has no such property.
    std::optional<Property> takeProperty(PropertyRequest request);

    // The window's children, bottom of the stacking order first; its parent.
    xcb_query_tree_cookie_t requestTree(xcb_window_t window) { return xcb_query_tree(xcb_, window); }
    Reply<xcb_query_tree_reply_t> takeTree(xcb_query_tree_cookie_t cookie);

    // The XScreenSaver idle time; nothing without the extension.
    std::optional<std::uint64_t> idleMilliseconds();
    // Whether the X server's own screen saver is on now (one round trip),
    // and the number of its notify event; nothing without the extension.
    std::optional<bool> screenSaverOn();
    std::optional<std::uint8_t> screenSaverNotifyEvent() const;
    // Asks the server to send screen-saver notify events for the root.
    void watchScreenSaver();
    std::uint32_t blackPixel() const;
    // Arms an alarm on the server's IDLETIME counter (the SYNC extension)
    // that sends an event on this connection at every first keyboard or
    // pointer input after a quiet millisecond; the number of that event, or
    // nothing without the extension.
    std::optional<std::uint8_t> watchInput();

    // Round trip to the server; false when it is gone.
    bool ping();

private:
    Connection(Display* display);
    void internAtoms();
    static void onConnectionLost(Display* display, void* self);

    Display* display_;
    xcb_connection_t* xcb_;
    xcb_window_t root_;
    Atoms atoms_;
    XScreenSaverInfo* saverInfo_ = nullptr;  // null without the extension
    int saverEventBase_ = 0;
    std::atomic<bool> lost_{false};
};

// The class part of a WM_CLASS value: the second of its two NUL-terminated
// strings (the first is the instance name). Empty when it is missing.
std::string classPart(const std::vector<std::uint8_t>& wmClass);

}  // namespace tickora::platform::x11
