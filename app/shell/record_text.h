// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields of the records: Windows-1252 bytes ending at a NUL inside a
// field of fixed width, and the way the dialogs fill them.
#pragma once

#include "platform/dialog.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tickora {

// The text of a field up to its terminator. A field read from a damaged
// file may have none; it then ends at the field's width.
template <std::size_t Width>
std::string_view fieldText(const char (&field)[Width]) {
    return std::string_view(field, static_cast<std::size_t>(std::find(field, field + Width, '\0') - field));
}

// A dialog control's text into a field, cut to `length` characters and
// terminated; the bytes after the terminator stay as they were.
template <std::size_t Width>
void readDialogText(platform::WindowHandle dialog, int control, char (&field)[Width], std::size_t length) {
    static_assert(Width > 0);
    const std::string text = platform::getDlgItemText(dialog, control, std::min(length + 1, Width));
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

}  // namespace tickora
