// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/icons.h"

#include <map>

namespace tickora::platform {
namespace {

// The map is built on first use and looks names up exactly, with case mattering.
std::map<std::string, IconImages>& registry() {
    static std::map<std::string, IconImages> icons;
    return icons;
}

}  // namespace

// Registering a name again replaces the images it had.
void registerIcon(const std::string& name, IconImages images) { registry()[name] = images; }

IconImages findIcon(const std::string& name) {
    const auto found = registry().find(name);
    return found == registry().end() ? IconImages{} : found->second;
}

}  // namespace tickora::platform
