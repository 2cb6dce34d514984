// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program, in place of the original platform's program
// start call: the command line is split into words (double quotes group
// words with blanks; a quote inside stays part of no word), the program is
// looked for as a shell looks for it, and it is started without a shell,
// detached from the clock: nothing typed into the command line can become a
// command of its own, and the clock never waits for the program.
//
// Command lines are Windows-1252, as the records hold them; every word is
// handed to the file system and to the program in UTF-8 (file_names.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickora::platform {

// How the started program's window is asked to appear. No window-state
// hint reaches another program's windows on X11 whatever toolkit it uses,
// so the choice is recorded but not passed on.
enum class ShowProgram { normal = 1, minimized = 2, maximized = 3 };

// Whether the start first makes the folder of a program named by its path
// the clock's current directory, as a start from a drive and a folder did.
enum class ProgramFolder { keep, enter };

// The session-bus address the clock gives itself when there is no session
// bus (desktop.h): the toolkit then never starts one. Programs the clock
// starts do not inherit it; they find or start a bus as they would have.
inline constexpr std::string_view noSessionBusSetting = "DBUS_SESSION_BUS_ADDRESS=disabled:";

// The words of a command line: blanks and tabs separate them, a pair of
// double quotes keeps blanks inside a word.
std::vector<std::string> commandWords(std::string_view commandLine);

// A word as a command line writes it so that commandWords gives it back:
// in double quotes when it holds a blank or a tab (or is empty). Nothing for
// a word with a double quote: no command line can hold one.
std::optional<std::string> commandLineWord(std::string_view word);

// The folders of PATH in order, as a shell reads them: an empty element is
// the current directory; without PATH, the shell's usual folders.
std::vector<std::string> pathFolders();

// Where the start finds the program of a command line, and only when it can
// run there: the full path (in the file system's bytes) of a regular file
// the user may execute. A first word with a "/" names the file (relative to
// the current directory); a bare name is looked for in the folders of PATH,
// in order, as a shell does, and not in the current directory or the
// settings folder. Nothing when there is no such file.
std::optional<std::string> findProgram(std::string_view commandLine);

// Starts the program of the command line, found as findProgram finds it
// before any change of folder. True when it was started; false (with the
// reason on standard error) when it could not be found or run. The folder
// step is taken whether or not the program can then be started.
bool startProgram(std::string_view commandLine, ShowProgram show, ProgramFolder folder = ProgramFolder::keep);

}  // namespace tickora::platform
