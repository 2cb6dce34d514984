// The program's icons, compiled in.
#pragma once

namespace tickora {

// Registers "tickora" (the program icon) and "bell" with the layer.
void registerIcons();

}  // namespace tickora
