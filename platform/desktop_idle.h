// SPDX-License-Identifier: GPL-3.0-or-later
// The person's keyboard and mouse input as the desktop itself sees it.
//
// On an X11 session the X server sees all input, and the input-activity
// hook watches its idle time. On a Wayland session the X server (XWayland)
// sees only the input that goes to X programs: typing into a native Wayland
// window leaves its idle time rising. There the layer follows the
// compositor instead, chosen once at start:
//  - the ext-idle-notify-v1 protocol, where the compositor offers it (KWin,
//    wlroots desktops);
//  - otherwise GNOME's org.gnome.Mutter.IdleMonitor on the session bus;
//  - otherwise (a compositor with neither) the X server, as on X11.
// Both desktop sources tell of input by events, never by asking: the source
// says when the person has been quiet for a second and when input comes
// again. The layer tells the program of input as it comes after quiet and
// once a second while it goes on, the same rhythm as the hook's.
#pragma once

#include <cstdint>
#include <optional>

namespace tickora::platform {

enum class IdleSource {
    xServer,           // the X server's idle time (X11 sessions, or no desktop source)
    idleNotify,        // the compositor's ext-idle-notify-v1
    gnomeIdleMonitor,  // org.gnome.Mutter.IdleMonitor on the session bus
};

// Called from a thread of the layer's, so it must only do what is safe on
// any thread (store into an atomic). The layer's loop wakes after it.
using ActivityListener = void (*)();

// The source the layer follows. Chosen as the desktop starts; the X server
// until a desktop source has answered.
IdleSource desktopIdleSource();

// Milliseconds since the last input the source saw, to within a second on
// a desktop source (it tells only of a quiet second and of input after it);
// nothing when it cannot tell.
std::optional<std::uint64_t> desktopIdleMilliseconds();

// Input seen by a desktop source goes to `listener` (nullptr: to nobody).
// The X server's source tells nobody: the hook watches it.
void setDesktopActivityListener(ActivityListener listener);

namespace detail {
// For the sources: tells the listener of input, and wakes the loop.
void reportDesktopActivity();
}  // namespace detail

}  // namespace tickora::platform
