// SPDX-License-Identifier: GPL-3.0-or-later
// The clock tick: all time-driven work of the program, from the clock
// window's two timers, in a fixed order that the rest of the program relies on.
#pragma once

#include "platform/types.h"

namespace tickora {

// Handles a timer message of the clock window (timer 1 every 500 ms, timer 2
// every 200 ms, each held afterwards until its next deadline or an event:
// platform/window.h, holdTimer); always answers 0.
platform::LResult onTimer(platform::WindowHandle window, platform::WParam timer);

}  // namespace tickora
