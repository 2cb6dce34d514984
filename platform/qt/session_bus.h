// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop session's D-Bus message bus, as the clock's process sees it.
#pragma once

namespace tickora::platform::qt {

// Without a session bus, the first use of D-Bus in the process (the
// toolkit's accessibility bridge, the desktop screen-saver service) would
// have libdbus start a bus of its own: a fork and exec of dbus-launch before
// the window appears, and a bus left running after the clock. The clock
// never starts a bus: when none is named and the user's standard bus socket
// ($XDG_RUNTIME_DIR/bus) is missing, the process's address says there is
// none (noSessionBusSetting of program_start.h). Called before the toolkit
// starts.
void keepFromStartingSessionBus();

// Whether a session bus may be reached: one is named, or the user's
// standard bus socket exists.
bool sessionBusReachable();

}  // namespace tickora::platform::qt
