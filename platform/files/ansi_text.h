// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 ("ANSI") text at the display boundary.
//
// Records and files hold Windows-1252 bytes, exactly as their formats say.
// Text is converted to UTF-8 only where it is shown, and back only where a
// person types it. The rule for characters that Windows-1252 cannot hold
// (a Greek letter, an emoji, most of Unicode): they are refused where they
// are typed, so they never reach a record. An edit field runs its new text
// through keepAnsiRepresentable and puts back what it returns; utf8ToAnsi is
// strict and gives nothing at all for such text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tickora::platform {

// The UTF-8 form of Windows-1252 bytes. The five byte values that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) show as U+FFFD.
std::string ansiToUtf8(std::string_view ansi);

// The Windows-1252 bytes of UTF-8 text, or nothing when the text holds a
// character the code page cannot hold or is not valid UTF-8.
std::optional<std::string> utf8ToAnsi(std::string_view utf8);

// The UTF-8 text with every character dropped that Windows-1252 cannot hold
// (invalid UTF-8 sequences are dropped too).
std::string keepAnsiRepresentable(std::string_view utf8);

// The byte that stands in a shown text for what Windows-1252 cannot hold: one
// the code page leaves undefined, so it shows as U+FFFD and nobody can type it.
inline constexpr char ansiStandIn = '\x81';

// The Windows-1252 bytes of UTF-8 text for showing only: each character the
// code page cannot hold, and each byte that is not UTF-8, becomes ansiStandIn.
std::string utf8ToAnsiWithStandIns(std::string_view utf8);

}  // namespace tickora::platform
