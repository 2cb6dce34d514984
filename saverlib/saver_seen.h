// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a screen saver runs, as the desktop shows it: the table of the
// screen savers' window classes, the desktop's own screen saver, and the
// rule of the lock screen that overrides them all.
#pragma once

namespace noctiva {

// True when a screen saver counts as seen now.
bool screenSaverSeen();

}  // namespace noctiva
