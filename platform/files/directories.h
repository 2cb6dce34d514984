// SPDX-License-Identifier: GPL-3.0-or-later
// The directories and files the file chooser shows and moves through: the
// process's current directory, its subdirectories, its files by pattern,
// and the existence test of a chosen name.
//
// Linux has no drive letters: nothing lists a drive, and a text that names
// one ("C:", "a:\sounds") names a drive that does not exist.
//
// Names here, given and returned, are the file system's bytes (UTF-8 as a
// rule); the chooser converts between them and the Windows-1252 it shows and
// hands back (file_names.h, ansi_text.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickora::platform {

struct DirectoryListing {
    // The current directory after the change, absolute, as getcwd gives it
    // (symbolic links resolved).
    std::string currentPath;
    // Its subdirectories, each as "name/" so that a selected entry reads back
    // as a directory: "../" except at "/", no hidden ones (names starting
    // with "."), folders reached through symbolic links included. Sorted
    // without regard to ASCII case.
    std::vector<std::string> entries;
};

// Makes `directory` (absolute or relative, "." allowed) the current
// directory and lists it. Nothing, and nothing changed, when it cannot be
// made current. A directory that can be entered but not read lists no
// entries.
std::optional<DirectoryListing> listDirectories(std::string_view directory);

// The regular files (symbolic links followed) of the current directory whose
// names match `pattern` ("*", "?", "[...]") without regard to case, sorted
// the same way. Hidden files only for a pattern that starts with "." One
// pattern per call: a caller with "*.WAV;*.MID" calls twice. "*.EXE" in any
// case means the executable files, whatever their names.
std::vector<std::string> listFiles(std::string_view pattern);

// The existence test of a chosen file. A name with a "/" is taken as given
// (relative to the current directory); a bare name is looked for in the
// current directory, then the program's settings folder, then each folder
// of PATH. The canonical absolute path of the first regular file found
// (symbolic links followed); nothing when there is none.
std::optional<std::string> findExistingFile(std::string_view name);

// Makes the directory that `text` names current; true exactly when that
// worked. A text whose second character is ":" names a drive and fails.
bool changeDirectory(std::string_view text);

}  // namespace tickora::platform
