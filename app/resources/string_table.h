// SPDX-License-Identifier: GPL-3.0-or-later
// The program's string table: the day and month names of the six caption
// languages and the texts of the numbered error box.
//
// Texts are Windows-1252 bytes, like every text the program keeps, so a
// character is one byte and cutting a text to a buffer cuts whole letters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tickora {

// Error texts of the numbered error box.
inline constexpr int noSystemTimersText = 1000;
inline constexpr int configurationSaveFailedText = 1010;
inline constexpr int invalidTimeText = 1020;
inline constexpr int invalidDateText = 1021;

// Day and month names: languageBase + weekday (0 = Sunday) and
// languageBase + monthNameOffset + month (1 = January); the identifiers in
// between have no text. The bases are 2000 + 100 * language: English, French,
// German, Italian, Japanese, Spanish.
inline constexpr int monthNameOffset = 15;

// The whole text of `id`; empty when the table has no such identifier.
std::string_view stringTableText(int id);

// The text of `id` as it reads when loaded into a buffer of `bufferSize`
// bytes with its terminator: cut to bufferSize - 1 bytes. Unknown ids and a
// buffer of no bytes give "".
std::string loadString(int id, std::size_t bufferSize);

}  // namespace tickora
