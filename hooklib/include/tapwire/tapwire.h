// SPDX-License-Identifier: GPL-3.0-or-later
// libtapwire: the input-activity hook. It tells the program that the person
// used the keyboard or the mouse somewhere on the desktop by calling the
// program's exported SETSAVERSECONDS with 1.
//
// The two entries below are the library's whole interface, exported with C
// linkage under these names (the program's entries 2 and 3 of the hook).
// Nothing else in the library is visible, and it uses nothing of the program
// but the one routine it looks up by name when started.
#pragma once

#include <cstdint>

extern "C" {

// Starts watching for input. Returns 1 when the hook is watching (also when
// it already was), 0 when it stays silent: no X display, no way to learn the
// idle time (neither the SYNC extension's IDLETIME counter nor the
// XScreenSaver extension), or no SETSAVERSECONDS in the process.
std::int16_t tapwireStart();

// Stops watching and waits for the watcher to end. Returns 1 when a running
// watcher was stopped, 0 when none was running.
std::int16_t tapwireStop();

}  // extern "C"

namespace tapwire {

// The routine the program exports for the hook under this name: it stores
// the value in the program's activity word and returns it. The hook finds it
// in the running process when started.
inline constexpr const char* reportRoutineName = "SETSAVERSECONDS";
using ReportRoutine = std::int16_t(std::int16_t value);

}  // namespace tapwire
