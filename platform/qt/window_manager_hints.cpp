// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/window_manager_hints.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tickora::platform::qt::hints {
namespace {

// The atoms used here, interned once for the application's connection.
enum Atom {
    // These values index both atomNames and the interned array. atomCount must stay last, since it
    // sizes both.
    netSupported,
    netWmState,
    netWmStateAbove,
    netWmStateFullScreen,
    netWmStateMaximizedVertical,
    netWmStateMaximizedHorizontal,
    netWmMoveResize,
    wmProtocols,
    wmTakeFocus,
    motifWmHints,
    netWmWindowType,
    netWmWindowTypeNormal,
    atomCount
};

// The names follow the order of Atom: atomNames[netWmState] is "_NET_WM_STATE".
constexpr std::array<const char*, atomCount> atomNames = {
    "_NET_SUPPORTED",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_MOVERESIZE",
    "WM_PROTOCOLS",   "WM_TAKE_FOCUS", "_MOTIF_WM_HINTS",     "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
};

// Values of the EWMH client messages.
constexpr std::uint32_t stateRemove = 0;
// stateAdd and stateRemove are the action in data32[0] of a _NET_WM_STATE message.
// sourceApplication marks the request as coming from a normal application.
constexpr std::uint32_t stateAdd = 1;
constexpr std::uint32_t sourceApplication = 1;
// Goes into data32[2] of a _NET_WM_MOVERESIZE message as the direction.
constexpr std::uint32_t moveWithKeyboard = 10;  // _NET_WM_MOVERESIZE_MOVE_KEYBOARD

// The five longs of _MOTIF_WM_HINTS and the bits used here.
struct MotifHints {
    // The bits in flags tell the window manager which of the following fields to read.
    std::uint32_t flags;
    std::uint32_t functions;
    std::uint32_t decorations;
    std::int32_t inputMode;
    // Five 32-bit fields without padding, so sizeof is 20 and sizeof / 4 gives the 5 longs
    // written.
    std::uint32_t status;
};
// These are bits of flags.
constexpr std::uint32_t motifHasFunctions = 1u << 0;
constexpr std::uint32_t motifHasDecorations = 1u << 1;
// These are bits of functions.
constexpr std::uint32_t motifMove = 1u << 2;
constexpr std::uint32_t motifMinimize = 1u << 3;
constexpr std::uint32_t motifClose = 1u << 5;
// These are bits of decorations: border, title and window menu.
constexpr std::uint32_t motifDecorateBorder = 1u << 1;
constexpr std::uint32_t motifDecorateTitle = 1u << 3;
constexpr std::uint32_t motifDecorateMenu = 1u << 4;

// The core pointer's state bit of the first button.
constexpr std::uint16_t primaryButtonMask = XCB_BUTTON_MASK_1;

// Properties read here are short lists; this bounds the read.
constexpr std::uint32_t longestList = 1024;

// Frees an XCB reply with free when it goes out of scope.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The first screen's root window, where the window manager's lists live and its client messages
// are sent.
xcb_window_t rootWindow(xcb_connection_t* x11) { return xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root; }

// All atoms asked for at once: one wait for the server.
const std::array<xcb_atom_t, atomCount>& atoms(xcb_connection_t* x11) {
    // A function-local static: the atoms are interned on the first call with that call's
    // connection, and every later call gets the same array whatever connection it passes. C++ runs
    // the initializer once.
    static const std::array<xcb_atom_t, atomCount> interned = [x11] {
        std::array<xcb_intern_atom_cookie_t, atomCount> cookies{};
        for (std::size_t index = 0; index < atomCount; ++index) {
            // only_if_exists is 0, so missing atoms are created. Each slot holds a real atom
            // unless the server gives no reply.
            cookies[index] = xcb_intern_atom(x11, 0, static_cast<std::uint16_t>(std::strlen(atomNames[index])),
                                             atomNames[index]);
        }
        std::array<xcb_atom_t, atomCount> found{};
        for (std::size_t index = 0; index < atomCount; ++index) {
            ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x11, cookies[index], nullptr),
                                                        &std::free);
            // A missing reply leaves NONE, which no property or list entry will match.
            found[index] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        }
        return found;
    }();
    return interned;
}

xcb_atom_t atom(xcb_connection_t* x11, Atom which) { return atoms(x11)[which]; }

std::vector<xcb_atom_t> atomList(xcb_connection_t* x11, xcb_window_t window, xcb_atom_t property) {
    // Reads from offset 0, without deleting, at most longestList longs of type ATOM.
    ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x11, xcb_get_property(x11, 0, window, property, XCB_ATOM_ATOM, 0, longestList),
                               nullptr),
        &std::free);
    std::vector<xcb_atom_t> list;
    // A missing property (type NONE), or one of another type or format, yields an empty list.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 8 bytes give 2 atoms.
        list.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    return list;
}

bool contains(const std::vector<xcb_atom_t>& list, xcb_atom_t wanted) {
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

// A client message to the window manager about one of our windows, sent to
// the root as the EWMH says.
void sendToWindowManager(xcb_connection_t* x11, xcb_window_t window, xcb_atom_t type,
                         const std::array<std::uint32_t, 5>& data) {
    // Zeroed first, so every field not set below goes out as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    // Sent to the root with the substructure masks, so the window manager, which selects
    // SubstructureRedirect there, receives it.
    xcb_send_event(x11, 0, rootWindow(x11),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x11);
}

}  // namespace

// True only when the root's _NET_SUPPORTED lists _NET_WM_STATE_ABOVE. No connection, or an empty
// list, gives false.
bool windowManagerKeepsAbove() {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return false;
    }
    return contains(atomList(x11, rootWindow(x11), atom(x11, netSupported)), atom(x11, netWmStateAbove));
}

bool windowManagerMovesByKeyboard() {
    // A Wayland compositor takes the request but moves an X window only
    // with keys that reach the compositor itself, not with keys the X
    // server passes to the clock (as input of another X program or a
    // person's tool, through XTEST, does): GNOME's and KWin's both. The
    // clock's own move takes the keys wherever they come from.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return false;
    }
    xcb_connection_t* x11 = connection();
    // Without a connection, or when _NET_WM_MOVERESIZE is not in _NET_SUPPORTED, the answer is
    // false.
    return x11 && contains(atomList(x11, rootWindow(x11), atom(x11, netSupported)), atom(x11, netWmMoveResize));
}

// Edits the window's own _NET_WM_STATE and keeps its other states. EWMH lets a client write it
// directly only before mapping; afterwards requestAboveState asks the window manager instead.
void writeAboveState(NativeWindow window, bool above) {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return;
    }
    const xcb_atom_t aboveAtom = atom(x11, netWmStateAbove);
    std::vector<xcb_atom_t> states = atomList(x11, window, atom(x11, netWmState));
    // Nothing is written when the state already matches, so no needless PropertyNotify of
    // _NET_WM_STATE follows.
    if (contains(states, aboveAtom) == above) {
        return;
    }
    if (above) {
        states.push_back(aboveAtom);
    } else {
        // std::erase removes every copy of the atom.
        std::erase(states, aboveAtom);
    }
    // No flush here: the request leaves with the connection's next flush.
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, window, atom(x11, netWmState), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

void requestAboveState(NativeWindow window, bool above) {
    if (xcb_connection_t* x11 = connection()) {
        // The longs are action, first property, no second property, source and an unused one.
        sendToWindowManager(x11, window, atom(x11, netWmState),
                            {above ? stateAdd : stateRemove, atom(x11, netWmStateAbove), 0, sourceApplication, 0});
    }
}

bool hasAboveState(NativeWindow window) {
    xcb_connection_t* x11 = connection();
    // Reads the window's property as it stands. After a request the window manager updates it
    // later, so a request just sent may not show yet.
    return x11 && contains(atomList(x11, window, atom(x11, netWmState)), atom(x11, netWmStateAbove));
}

void allowMoveMinimizeCloseOnly(NativeWindow window) {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return;
    }
    // Only move, minimize and close are offered, so there is no resize or maximize. With its flag
    // set, decorations 0 asks for no frame.
    const MotifHints motif{motifHasFunctions | motifHasDecorations, motifMove | motifMinimize | motifClose, 0, 0, 0};
    const xcb_atom_t property = atom(x11, motifWmHints);
    // The property's type is the _MOTIF_WM_HINTS atom itself.
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, window, property, property, 32, sizeof motif / 4, &motif);
    const xcb_atom_t normal = atom(x11, netWmWindowTypeNormal);
    // The window is typed normal, with one atom.
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, window, atom(x11, netWmWindowType), XCB_ATOM_ATOM, 32, 1,
                        &normal);
}

void allowMoveCloseOnly(NativeWindow window) {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return;
    }
    // Unlike allowMoveMinimizeCloseOnly, this keeps the border, title and window menu, and offers
    // no minimize.
    const MotifHints motif{motifHasFunctions | motifHasDecorations, motifMove | motifClose,
                           motifDecorateBorder | motifDecorateTitle | motifDecorateMenu, 0, 0};
    const xcb_atom_t property = atom(x11, motifWmHints);
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, window, property, property, 32, sizeof motif / 4, &motif);
}

// WM_TAKE_FOCUS comes as a WM_PROTOCOLS client message with the protocol in data32[0] and the
// server time in data32[1]. Any other event answers nothing.
std::optional<ServerTime> takeFocusOfferTime(const void* xcbEvent, NativeWindow window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    xcb_connection_t* x11 = connection();
    if (!x11 || (event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return std::nullopt;
    }
    const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
    const bool offer = message->window == window && message->format == 32 && message->type == atom(x11, wmProtocols) &&
                       message->data.data32[0] == atom(x11, wmTakeFocus);
    return offer ? std::optional<ServerTime>(message->data.data32[1]) : std::nullopt;
}

void takeFocus(NativeWindow window, ServerTime time) {
    if (xcb_connection_t* x11 = connection()) {
        // The offer's time lets the server refuse a focus change older than the current one.
        // PARENT says where focus reverts if the window becomes unviewable.
        xcb_set_input_focus(x11, XCB_INPUT_FOCUS_PARENT, window, time);
        xcb_flush(x11);
    }
}

bool isStateChange(const void* xcbEvent, NativeWindow window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    xcb_connection_t* x11 = connection();
    if (!x11 || (event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(xcbEvent);
    // A PropertyNotify of this window's _NET_WM_STATE, whether written by the window manager or by
    // writeAboveState.
    return notify->window == window && notify->atom == atom(x11, netWmState);
}

void leaveResizingStates(NativeWindow window) {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return;
    }
    const std::vector<xcb_atom_t> states = atomList(x11, window, atom(x11, netWmState));
    // A removal is sent only for a state the window has, so a window with none gets no message.
    if (contains(states, atom(x11, netWmStateFullScreen))) {
        sendToWindowManager(x11, window, atom(x11, netWmState),
                            {stateRemove, atom(x11, netWmStateFullScreen), 0, sourceApplication, 0});
    }
    if (contains(states, atom(x11, netWmStateMaximizedVertical)) ||
        contains(states, atom(x11, netWmStateMaximizedHorizontal))) {
        // One message removes both maximized states, whichever of them is set.
        sendToWindowManager(x11, window, atom(x11, netWmState),
                            {stateRemove, atom(x11, netWmStateMaximizedVertical),
                             atom(x11, netWmStateMaximizedHorizontal), sourceApplication, 0});
    }
}

bool isMapNotify(const void* xcbEvent, NativeWindow window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // Needs no connection: only the event's type and window are read.
    return (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
           static_cast<const xcb_map_notify_event_t*>(xcbEvent)->window == window;
}

std::optional<Point> placeOnScreen(NativeWindow window) {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return std::nullopt;
    }
    // Translating the window's (0, 0) to the root includes any frame offset.
    ReplyPointer<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(x11, xcb_translate_coordinates(x11, window, rootWindow(x11), 0, 0), nullptr),
        &std::free);
    return place ? std::optional<Point>(Point{place->dst_x, place->dst_y}) : std::nullopt;
}

void insistOnPlace(NativeWindow window, int x, int y) {
    xcb_connection_t* x11 = connection();
    const std::optional<Point> place = placeOnScreen(window);
    // Moved only when elsewhere. Asked for (100, 50) but found at (110, 80), it is configured
    // back; already at (100, 50), nothing is sent.
    if (place && (place->x != x || place->y != y)) {
        // A negative coordinate becomes its two's-complement bit pattern, which the server reads
        // as the signed value.
        const std::array<std::uint32_t, 2> values{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(x11, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values.data());
        xcb_flush(x11);
    }
}

bool primaryButtonHeld() {
    xcb_connection_t* x11 = connection();
    if (!x11) {
        return false;
    }
    ReplyPointer<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(x11, xcb_query_pointer(x11, rootWindow(x11)), nullptr), &std::free);
    // The mask holds the pointer's button and modifier state at the moment the server answers.
    return reply && (reply->mask & primaryButtonMask) != 0;
}

void requestKeyboardMove(NativeWindow window, int x, int y) {
    if (xcb_connection_t* x11 = connection()) {
        sendToWindowManager(x11, window, atom(x11, netWmMoveResize),
                            {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), moveWithKeyboard, 0,
                             sourceApplication});
    }
}

}  // namespace tickora::platform::qt::hints
