// SPDX-License-Identifier: GPL-3.0-or-later
// The about box of the system menu.
#pragma once

#include "platform/types.h"

namespace tickora {

// Shows the program's title, description, version and icon, modally, owned
// by `owner`, until the user closes it.
void runAboutBox(platform::WindowHandle owner);

}  // namespace tickora
