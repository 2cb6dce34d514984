// SPDX-License-Identifier: GPL-3.0-or-later
// A window's pixels written as a PNG file, for a person to look at what a
// desktop test saw.
#pragma once

#include "e2e/desktop_probe.h"

#include <filesystem>

namespace tickora::test {

// False when the file could not be written.
bool savePng(const WindowPixels& pixels, const std::filesystem::path& file);

}  // namespace tickora::test
