// SPDX-License-Identifier: GPL-3.0-or-later
// Services of the operating system the program uses outside its windows:
// its directory for settings, the single-instance lock, its own file name,
// and the help viewer.
#pragma once

#include "platform/constants.h"
#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tickora::platform {

// The directory that holds the program's configuration, profile and lock
// (the "Windows directory" of the original platform): $TICKORA_HOME, else
// $XDG_CONFIG_HOME/tickora, else ~/.config/tickora. It is created, with mode
// 0700, when missing; nothing when it cannot be.
std::filesystem::path windowsDirectory();

// Takes the single-instance lock, held until the process ends: an advisory
// flock on "tickora.lock" in the windows directory, and one on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR) named after the windows
// directory's real path, which holds also where the first cannot be created.
// False when another running copy holds either.
bool takeInstanceLock();
// Lets the lock go (for tests that start the program twice in one process).
void releaseInstanceLock();

// The full file name of the running program.
std::string programFileName();

// Opens the help: `helpPath` names the help folder, whose pages are
// "index.html" (the contents) and "context-<number>.html" (one topic each).
// A missing folder or page, and a desktop with no program to show a page,
// are reported by the viewer in a message box owned by `owner`; the result
// says whether a page was opened.
bool winHelp(WindowHandle owner, std::string_view helpPath, HelpCommand command, std::uint32_t context);

}  // namespace tickora::platform
