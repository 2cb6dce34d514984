// SPDX-License-Identifier: GPL-3.0-or-later
// The ink of a text in a window's pixels: which pixels are dark (black
// text on a light window), cut to their bounding box, and where the same
// ink stands in another window. A text drawn by the toolkit in the same
// font on the same X server gives the same ink wherever it is drawn, so a
// text found so in a window is drawn there as written, letter by letter.
#pragma once

#include "e2e/desktop_probe.h"

#include <optional>
#include <vector>

namespace tickora::test {

struct TextInk {
    int width = 0;
    int height = 0;
    std::vector<bool> dark;  // row by row

    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)]; }
};

// The dark pixels of the whole window within their bounding box; nothing
// when the window has none, or has some at its edge, as a window not drawn
// yet has.
std::optional<TextInk> inkOf(const WindowPixels& pixels);

struct InkMatch {
    ScreenPoint topLeft;  // in the window's own pixels
    int differing = 0;    // pixels dark in one and not in the other
};

// The place in the window where its dark pixels are most like the ink,
// when at most `tolerance` pixels differ there; nothing otherwise.
std::optional<InkMatch> findInk(const WindowPixels& pixels, const TextInk& ink, int tolerance);

// How many dark pixels the window has in the rectangle.
int darkPixelsIn(const WindowPixels& pixels, int left, int top, int right, int bottom);

}  // namespace tickora::test
