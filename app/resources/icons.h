// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icons, compiled in.
#pragma once

namespace tickora {

// Registers "tickora" (the program icon) and "bell" with the layer.
void registerIcons();

}  // namespace tickora
