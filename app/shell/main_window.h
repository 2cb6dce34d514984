// SPDX-License-Identifier: GPL-3.0-or-later
// The clock window: a caption bar and nothing else. Its creation and
// re-creation, its size from the caption's length, its place and how that
// place is remembered, defended and restored, how it gives the focus back,
// how it hides for a few seconds on a right click, and how the program ends
// when it is destroyed.
#pragma once

#include "display/settings.h"
#include "platform/types.h"

#include <cstdint>

namespace tickora {

inline constexpr char mainWindowClass[] = "Tickora";
inline constexpr std::uintptr_t clockTimer = 1;         // every 500 ms: the clock proper
inline constexpr std::uintptr_t housekeepingTimer = 2;  // every 200 ms: the window's upkeep
inline constexpr std::uintptr_t relayoutCommand = 1280;

// The clock window (replaced when it is re-created).
platform::WindowHandle& mainWindow();

// The window procedure of class "Tickora".
platform::LResult WNDPROC(platform::WindowHandle window, std::uint32_t message, platform::WParam wParam,
                          platform::LParam lParam);

// Creates the clock window at its place and starts its clock timer; the new
// window, or none when the timer could not be started (the window then
// stays, without its clock tick).
platform::WindowHandle createMainWindow();

// The window's style bits from the systemBox and minimizeBox of a record
// (the live one when none is named), each counted only when it is exactly 1.
std::uint32_t windowStyleBitsFrom(const Settings& record);
std::uint32_t windowStyleBitsFromSettings();

// Minimise: the place is written to the profile and the caption becomes
// "Tickora", the title under the icon.
void minimizeMainWindow(platform::WindowHandle window);
// Restore from the icon: the window is replaced by a new one at the place it
// had when it was minimised.
void restoreMainWindow(platform::WindowHandle window);

// Sets captionText as the window's text; refreshCaption composes it first.
void showCaption(platform::WindowHandle window);
void refreshCaption(platform::WindowHandle window);

// Hides the window, applies its style, composes the caption, fits the width
// and shows it again at its place without activating it.
void relayout(platform::WindowHandle window);

}  // namespace tickora
