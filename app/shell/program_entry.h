// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: start-up, then the message loop until the program quits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tickora {

// Runs the whole program on the installed platform backend; the exit code.
int runTickora();

// The help folder beside a program whose full file name is `programFile`:
// the name is cut after its last "/" and "tickora.hlp" appended when the
// result fits in `limit` bytes with its terminator; otherwise "?" is.
std::string helpPathFor(std::string_view programFile, std::size_t limit);

}  // namespace tickora
