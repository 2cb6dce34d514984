// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/icons.h"

#include "platform/icons.h"

namespace {

#include "resources/icons/bell-16.xpm"
#include "resources/icons/bell-32.xpm"
#include "resources/icons/tickora-16.xpm"
#include "resources/icons/tickora-32.xpm"

}  // namespace

namespace tickora {

// Each icon gets its _32 array first and its _16 array second; the arrays come from the XPM files
// included into the anonymous namespace, so they are visible only in this file.
void registerIcons() {
    platform::registerIcon("tickora", {tickora_32, tickora_16});
    platform::registerIcon("bell", {bell_32, bell_16});
}

}  // namespace tickora
