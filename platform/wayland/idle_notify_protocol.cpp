// SPDX-License-Identifier: GPL-3.0-or-later
// The interface descriptions of ext-idle-notify-v1 that wayland-scanner
// writes as C, built as C++ with C linkage, so that they meet the Wayland
// library's own (wl_seat_interface) by name. They are data only, the same
// for a client and a compositor.
#include <wayland-util.h>

// Declared hidden first: in C++ the first declaration decides, and the
// generated definitions' own "hidden" then only repeats it (GCC's note that
// it ignores the repetition is silenced below).
extern "C" {
__attribute__((visibility("hidden"))) extern const struct wl_interface ext_idle_notifier_v1_interface;
__attribute__((visibility("hidden"))) extern const struct wl_interface ext_idle_notification_v1_interface;
extern const struct wl_interface wl_seat_interface;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "ext-idle-notify-v1-protocol.c"
}
#pragma GCC diagnostic pop
