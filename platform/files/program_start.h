// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program, in place of the original platform's program
// start call: the command line is split into words (double quotes group
// words with blanks; a quote inside stays part of no word), the program is
// looked for in PATH when its name has no "/", and it is started without a
// shell, detached from the clock: nothing typed into the command line can
// become a command of its own, and the clock never waits for the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tickora::platform {

// How the started program's window is asked to appear. No window-state
// hint reaches another program's windows on X11 whatever toolkit it uses,
// so the choice is recorded but not passed on.
enum class ShowProgram { normal = 1, minimized = 2, maximized = 3 };

// The session-bus address the clock gives itself when there is no session
// bus (desktop.h): the toolkit then never starts one. Programs the clock
// starts do not inherit it; they find or start a bus as they would have.
inline constexpr std::string_view noSessionBusSetting = "DBUS_SESSION_BUS_ADDRESS=disabled:";

// The words of a command line: blanks and tabs separate them, a pair of
// double quotes keeps blanks inside a word.
std::vector<std::string> commandWords(std::string_view commandLine);

// Starts the program of the command line. True when it was started; false
// (with the reason on standard error) when it could not be found or run.
bool startProgram(std::string_view commandLine, ShowProgram show);

}  // namespace tickora::platform
