// SPDX-License-Identifier: GPL-3.0-or-later
// The interface descriptions of ext-idle-notify-v1 for the stand-in
// compositor, generated as C and built as C++ with C linkage (as the
// layer's own copy, which is hidden in its library).
#include <wayland-util.h>

// Declared hidden before the generated header declares them without a
// word on visibility: in C++ the first declaration decides, and the
// generated definitions' own "hidden" then only repeats it (so GCC's note
// that it ignores the repetition is silenced below).
extern "C" {
__attribute__((visibility("hidden"))) extern const struct wl_interface ext_idle_notifier_v1_interface;
__attribute__((visibility("hidden"))) extern const struct wl_interface ext_idle_notification_v1_interface;
}

#include <wayland-server.h>

#include "ext-idle-notify-v1-server-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "ext-idle-notify-v1-protocol.c"
}
#pragma GCC diagnostic pop
