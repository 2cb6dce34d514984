// SPDX-License-Identifier: GPL-3.0-or-later
// The caption text: the clock display itself.
//
// The clock window is nothing but a caption bar, so composing its text is
// composing the clock: the time, the date with names in one of six
// languages, the extra text on either side, and the running timers beside or
// instead of the clock. The same steps serve the Preferences preview, which
// runs them on a working record of its own.
#pragma once

#include "display/settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tickora {

// The caption buffer holds 130 bytes: at most 129 characters and the
// terminator. Everything composed from dialog-stored values fits.
inline constexpr std::size_t captionBufferSize = 130;
inline constexpr std::size_t captionMaxLength = captionBufferSize - 1;

// The process-wide caption, rebuilt by composeCaption and applied as the
// window text by the main window.
std::string& captionText();

// The window width counted in average character widths; 25 until the first
// rebuild. Kept 16-bit signed, as the main window sizes itself from it.
std::int16_t& captionChars();

// 1 while the time separator is visible, 0 while it is blanked. The clock
// tick toggles it; the Preferences dialog sets it back to 1.
std::uint16_t& blinkPhase();

// Writes the time of day now into `text`, replacing what it held. The AM/PM
// texts always follow the live record's amPmStyle, also when `record` is
// another one (the Preferences dialog writes it there before it previews).
void composeTimeText(const Settings& record, std::string& text);

// Appends one space, the date now and two spaces to `text`. Returns the
// width count of the text as it then stands: its length plus 2, plus 2 more
// for full month names, whose letters run wider than the average.
int appendDateText(const Settings& record, std::string& text);

// Puts leftSpace before and rightSpace after `text`, as plain text. Returns
// the number of characters added.
int addDisplaySpace(const Settings& record, std::string& text);

// Rebuilds captionText and captionChars from the live record, the date and
// time now and the timers. The width counts the time and date even where the
// timers push them out of the caption, and never counts the timer text.
void composeCaption();

}  // namespace tickora
