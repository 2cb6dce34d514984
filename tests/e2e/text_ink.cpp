// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/text_ink.h"

#include <algorithm>

namespace tickora::test {

// Scans every pixel once for the bounding box of the dark ones, then copies that box row by row
// into the result.
std::optional<TextInk> inkOf(const WindowPixels& pixels) {
    // Starts are past the far edges so the first dark pixel replaces them; right still at -1
    // afterwards means no dark pixel at all.
    int left = pixels.width;
    int right = -1;
    int top = pixels.height;
    int bottom = -1;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (isInk(pixels.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Text stands inside the window's margins; ink up to an edge is a
    // window not drawn yet, dark all over.
    if (right < 0 || left == 0 || top == 0 || right == pixels.width - 1 || bottom == pixels.height - 1) {
        return std::nullopt;
    }
    // Both bounds are inclusive, so ink in columns 3 to 7 gives width 5.
    TextInk ink{right - left + 1, bottom - top + 1, {}};
    ink.dark.reserve(static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            ink.dark.push_back(isInk(pixels.at(x, y)));
        }
    }
    return ink;
}

std::optional<InkMatch> findInk(const WindowPixels& pixels, const TextInk& ink, int tolerance) {
    std::optional<InkMatch> best;
    // Every top-left place where the ink fits wholly is tried; ink larger than the window gives no
    // place and so nothing.
    for (int top = 0; top + ink.height <= pixels.height; ++top) {
        for (int left = 0; left + ink.width <= pixels.width; ++left) {
            // A place is given up as soon as it differs more than the best so far.
            const int limit = best ? best->differing : tolerance;
            int differing = 0;
            for (int y = 0; y < ink.height && differing <= limit; ++y) {
                for (int x = 0; x < ink.width && differing <= limit; ++x) {
                    // A pixel counts once whichever side is dark.
                    differing += isInk(pixels.at(left + x, top + y)) != ink.at(x, y) ? 1 : 0;
                }
            }
            // With ties the strict comparison keeps the first place scanned, topmost and then
            // leftmost.
            if (differing <= limit && (!best || differing < best->differing)) {
                best = InkMatch{ScreenPoint{left, top}, differing};
            }
        }
    }
    return best;
}

int darkPixelsIn(const WindowPixels& pixels, int left, int top, int right, int bottom) {
    int dark = 0;
    // Right and bottom are excluded, and the rectangle is clipped to the window: left 2, right 5
    // counts columns 2 to 4, and an empty or outside rectangle gives 0.
    for (int y = std::max(top, 0); y < std::min(bottom, pixels.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, pixels.width); ++x) {
            dark += isInk(pixels.at(x, y)) ? 1 : 0;
        }
    }
    return dark;
}

}  // namespace tickora::test
