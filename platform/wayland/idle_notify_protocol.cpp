// SPDX-License-Identifier: GPL-3.0-or-later
// The interface descriptions of ext-idle-notify-v1 that wayland-scanner
// writes as C, built with the rest of the layer as C++: with C linkage, so
// that they meet the client library's own (wl_seat_interface) by name.
#include <wayland-util.h>

// Declared hidden before the generated header declares them without a
// word on visibility: in C++ the first declaration decides, and the
// generated definitions' own "hidden" then only repeats it (so GCC's note
// that it ignores the repetition is silenced below).
extern "C" {
__attribute__((visibility("hidden"))) extern const struct wl_interface ext_idle_notifier_v1_interface;
__attribute__((visibility("hidden"))) extern const struct wl_interface ext_idle_notification_v1_interface;
}

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "ext-idle-notify-v1-protocol.c"
}
#pragma GCC diagnostic pop
