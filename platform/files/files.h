// SPDX-License-Identifier: GPL-3.0-or-later
// platform/files/: the file system. Settings files (this header and the
// private profile files of profile.h), the folders and file lists of the file
// chooser (directories.h), starting other programs (program_start.h) and the
// Windows-1252 text the records hold (ansi_text.h).
//
// Reading and replacing the small files the program keeps its settings in
// (the configuration file and the profile), one way for both.
//
// A read takes only a regular file and never blocks: a FIFO, a folder or a
// device at the name is "unreadable", as is a file the user may not read, so
// the caller can tell "there is nothing yet" from "there is something we
// must not write over".
//
// A replacement writes a temporary file beside the target, makes it durable,
// renames it over the target and syncs the folder: the target holds its old
// bytes or its new ones, whatever happens meanwhile. A target reached through
// a symbolic link (settings kept in a dotfiles folder) is replaced where the
// link points, so the link survives; the file keeps its permission bits.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tickora::platform {

// A settings file that did not exist is created readable by its owner only:
// it holds the user's settings, in the user's own folder.
inline constexpr mode_t privateFileMode = 0600;

enum class FileState { present, missing, tooLarge, unreadable };

struct FileRead {
    FileState state = FileState::unreadable;
    std::string content;      // at most the limit asked for
    mode_t mode = 0600;       // permission bits of the file read
    std::error_code error;    // why it was unreadable (or missing)
};

// Reads a regular file up to `limit` bytes; a longer one is tooLarge, with
// its first `limit` bytes in content.
FileRead readRegularFile(const std::filesystem::path& file, std::size_t limit);

// Replaces `file` with `content` atomically; a file that does not exist yet
// is created with `newFileMode`. The error says why it failed; nothing is
// left behind on failure. An empty path is refused: it would name the
// current directory, which is no place for the program's files.
std::error_code replaceFile(const std::filesystem::path& file, std::string_view content, mode_t newFileMode);

// The file a replacement of `file` writes: where a symbolic link points.
std::filesystem::path replacedPath(const std::filesystem::path& file);

// Removes the temporary files that replacements of `file` left behind when
// the process was killed in the middle of one. Call it only while no other
// process may be replacing the same file (the instance lock is held).
void removeLeftoverTemporaries(const std::filesystem::path& file);

}  // namespace tickora::platform
