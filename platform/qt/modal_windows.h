// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes and dialogs of the program that are up, innermost last.
// A window under one of them takes no input of its own; when the window
// manager offers it the focus, the innermost one takes it instead, as the
// original platform activated a window's modal popup in its place.
#pragma once

class QWidget;

namespace tickora::platform::qt {

void pushModalWindow(QWidget* window);
void popModalWindow(QWidget* window);
// Gives the focus to the innermost box or dialog; false when none is up.
bool activateInnermostModal();

}  // namespace tickora::platform::qt
