// SPDX-License-Identifier: GPL-3.0-or-later
// Running on the real desktop: the Qt backend of the layer.
#pragma once

namespace tickora::platform {

// Creates the application and installs the desktop backend. False (with a
// message on standard error) when there is no desktop to show windows on.
bool startDesktop(int& argc, char** argv);

// Closes every window of the layer and shuts the toolkit down, in that
// order; called once the message loop has ended, so that nothing of the
// toolkit is left for the destructors that run after main.
void endDesktop();

}  // namespace tickora::platform
