// SPDX-License-Identifier: GPL-3.0-or-later
// Screen-saver compatibility: the clock out of the way of a running screen
// saver (Auto, through the screen-saver detection library), hidden by the
// clock itself after the Delay time without input and back on the next
// input (Delay), or neither (None). The tick calls these at its marked steps.
#pragma once

#include "platform/types.h"

namespace tickora {

// Tick step 1, timer 1 only: in Auto mode, lets the library hide or
// restore the window.
void checkForScreenSaver(platform::WindowHandle window);

// Tick step 5, every tick: the activity steps. Compares the cursor with the
// previous tick's, brings a window hidden by Delay back on movement, takes in
// a report of the input hook, and remembers the cursor.
void takeInActivity(platform::WindowHandle window);

// Tick step 6: true when the rest of the tick is skipped because Delay
// keeps the window hidden and nothing new has been taken in.
bool hiddenAndIdle();

// Tick step 9.3, once a second in Delay mode: brings the window back after
// a report of the hook, and hides it once the idle time is above the Delay
// time.
void delayTest(platform::WindowHandle window);

}  // namespace tickora
