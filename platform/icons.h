// SPDX-License-Identifier: GPL-3.0-or-later
// Icons the program registers with the layer by name, as XPM image data
// (the format is C source, so the program compiles its icons in).
#pragma once

#include <string>

namespace tickora::platform {

struct IconImages {
    const char* const* large = nullptr;  // 32 x 32
    const char* const* small = nullptr;  // 16 x 16
};

void registerIcon(const std::string& name, IconImages images);
// The images of `name`; empty when none is registered.
IconImages findIcon(const std::string& name);

}  // namespace tickora::platform
