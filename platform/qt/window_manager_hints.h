// SPDX-License-Identifier: GPL-3.0-or-later
// How a window of ours asks the X window manager for what the program
// expects of a top-level window on its original platform. The window
// manager owns placing, stacking and focusing on X11, so the window states
// its wishes in the properties and messages of the ICCCM and the EWMH:
//
//  - Topmost ("stay in front"): the EWMH above state, _NET_WM_STATE_ABOVE.
//    While the window is withdrawn (hidden) the client writes _NET_WM_STATE
//    itself and the window manager reads it when the window is mapped; a
//    window manager drops the property when a window is withdrawn, so it is
//    written again before every map. While the window is mapped (or
//    iconic) the window manager is asked with a _NET_WM_STATE client
//    message to the root window.
//  - Never taking the focus except by a person's click: the ICCCM "globally
//    active" input model. WM_HINTS says input = False (Qt writes it for
//    Qt::WindowDoesNotAcceptFocus) and WM_PROTOCOLS holds WM_TAKE_FOCUS (Qt
//    puts it there for every window). The window manager then never sets
//    the focus on the window itself: it offers the focus with a
//    WM_TAKE_FOCUS message, and the window takes it (SetInputFocus with the
//    offer's time) or leaves the focus where it is. Giving the focus back is
//    simply declining the offer; the window stays mapped, listed and
//    stacked where it was.
//  - A fixed size: WM_NORMAL_HINTS with minimum = maximum = the size (Qt
//    writes them from the widget's fixed size), and _MOTIF_WM_HINTS whose
//    functions allow moving, minimising and closing but not resizing or
//    maximising, and whose decorations are none: the window manager neither
//    frames, resizes, maximises, tiles nor makes the window full screen.
//  - Moving with the keyboard: _NET_WM_MOVERESIZE with the keyboard-move
//    direction.
//
// Every function here works on the application's X connection and does
// nothing without one (another Qt platform, no display).
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>

namespace tickora::platform::qt::hints {

using NativeWindow = std::uint32_t;  // an X window id
using ServerTime = std::uint32_t;    // an X server timestamp

// True when the running window manager lists _NET_WM_STATE_ABOVE among
// what it supports (_NET_SUPPORTED on the root). One round trip.
bool windowManagerKeepsAbove();

// Writes the above state into the window's own _NET_WM_STATE, keeping the
// other states there: for a window about to be mapped.
void writeAboveState(NativeWindow window, bool above);
// Asks the window manager to add or remove the above state of a window it
// manages.
void requestAboveState(NativeWindow window, bool above);
// True when the window's _NET_WM_STATE holds the above state.
bool hasAboveState(NativeWindow window);

// Motif hints: move, minimise and close; no resizing, no maximising, no
// decorations. And the window type normal alone: Qt adds the type
// _KDE_NET_WM_WINDOW_TYPE_OVERRIDE to a frameless window, which openbox
// takes as "no functions at all" once the Motif hints name functions, so
// that the window could not even be moved.
void allowMoveMinimizeCloseOnly(NativeWindow window);

// Motif hints of a dialog or message box of a fixed size: it may be moved
// and closed, no more, and is framed with a border and a title bar with its
// window menu, but no minimise or maximise button. Written after the last
// change of the window's flags, since Qt writes the hints then.
void allowMoveCloseOnly(NativeWindow window);

// The offer of the focus: the WM_TAKE_FOCUS message of the ICCCM. The time
// of the offer when the event is one for this window; nothing otherwise.
std::optional<ServerTime> takeFocusOfferTime(const void* xcbEvent, NativeWindow window);
// Takes the keyboard focus, as a globally active client does on a click or
// on an offer it accepts; `time` is the time of the event that led to it.
void takeFocus(NativeWindow window, ServerTime time);

// True when the event tells that the window manager changed the window's
// _NET_WM_STATE.
bool isStateChange(const void* xcbEvent, NativeWindow window);
// The window manager may grant another program's request to maximise the
// window or make it full screen even so (xfwm4 does, now and then): the
// window asks to leave those states again. One round trip.
void leaveResizingStates(NativeWindow window);

// True when the event tells that the window has been mapped (MapNotify).
bool isMapNotify(const void* xcbEvent, NativeWindow window);

// The window's top left on the screen as the X server has it; nothing when
// it cannot tell. One round trip.
std::optional<Point> placeOnScreen(NativeWindow window);

// Asks again for the window's place (x, y on the screen) when the X server
// has it elsewhere: a window manager ignores a client's moves while it
// moves the window itself. One round trip.
void insistOnPlace(NativeWindow window, int x, int y);

// True while the first mouse button is held down anywhere on the screen.
// One round trip.
bool primaryButtonHeld();

// True when the window manager moves a window with the arrow keys on
// request (requestKeyboardMove): it names _NET_WM_MOVERESIZE among what it
// supports, and the session is not a Wayland one. One round trip.
bool windowManagerMovesByKeyboard();

// Asks the window manager to move the window with the arrow keys, the
// pointer starting at the screen point x, y.
void requestKeyboardMove(NativeWindow window, int x, int y);

}  // namespace tickora::platform::qt::hints
