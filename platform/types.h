// SPDX-License-Identifier: GPL-3.0-or-later
// Handles, message parameters and geometry shared by the whole layer.
#pragma once

#include <cstdint>

namespace tickora::platform {

// A window of this program (a small positive number), a window of another
// program (foreignWindowBit set), or none (0).
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle noWindow = 0;
inline constexpr WindowHandle foreignWindowBit = 0x80000000u;

using MenuHandle = std::uint32_t;
inline constexpr MenuHandle noMenu = 0;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProcedure = LResult (*)(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Right and bottom are exclusive: width = right - left.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Two signed 16-bit values packed into an LParam, low word first, as the
// position messages carry them.
inline LParam makeLParam(int low, int high) {
    return static_cast<LParam>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
}
inline int lowWord(LParam value) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFF); }
inline int highWord(LParam value) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) >> 16); }

}  // namespace tickora::platform
