// SPDX-License-Identifier: GPL-3.0-or-later
// Private profile files: the INI files the program keeps its settings in,
// read and written with the semantics of the original platform.
//
// A file is lines of `[section]`, `key=value`, `;` comments and blank lines.
// Section and key names compare without regard to ASCII case; blanks (spaces
// and tabs) around names and values are trimmed, and a value wrapped in a
// pair of double quotes loses them. The first matching section and, inside
// it, the first matching key win. A write changes one line or adds lines and
// keeps every other byte of the file, in the file's own line endings. A value
// that a read would trim or unquote (" x ", "\"x\"") is written inside a pair
// of quotes, so every value reads back exactly as it was written.
//
// Values are Windows-1252 bytes and pass through untouched. Files are read up
// to 1 MiB; a larger file is never written, so it is never cut short.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tickora::platform {

// Reads `key` in `section` of the profile file. Nothing when the file, the
// section or the key is missing. (An empty value "key=" is present: "".)
std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);

// Sets `key` in `section` to `value`, keeping the rest of the file. False when the file cannot be written.
//
// Also false, leaving the file alone, when a name could break the file's
// lines (empty, blanks at either end, `]`, `=`, CR or LF; a key that starts
// with `[` or `;`), when the value holds CR or LF, when the file is larger
// than 1 MiB or would become so. The file is replaced atomically: it holds
// either its old or its new bytes, whatever happens during the write. A
// write that would leave the file as it is writes nothing.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace tickora::platform
