// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptor that wakes Qt's event dispatcher.
//
// Qt has no public way to ask whether its dispatcher has work. But all of
// its work arrives the same way: every posted event (a widget's repaint
// request, a deleteLater, a queued signal from the D-Bus thread), every
// batch of X events that the connection's reader thread queues, and every
// other thread's wake-up call writes to one event counter of the dispatcher,
// which its next pass reads back to zero. A loop that watches that counter
// beside its own descriptors knows when a pass is needed and can sleep
// through a tick without one.
#pragma once

namespace tickora::platform::qt {

// Finds the counter of the main thread's dispatcher: with everything handled,
// no event counter of the process is readable; after a wake-up call exactly
// one is, and a pass of the dispatcher empties it again. -1 when that cannot
// be told for certain (then the loop gives the toolkit a pass every turn).
// `ownCounter` is a counter of the caller's that is left out. Runs the
// dispatcher; call it from the main thread once the application exists.
int findDispatcherWakeDescriptor(int ownCounter);

}  // namespace tickora::platform::qt
