// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser: a small modal dialog that picks an existing file (a
// WAVE file, a program to run) in the process's current directory, which it
// moves through as the person does.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tickora {

// Options of the chooser, the high 16 bits of chooseFile's third argument.
namespace chooserOption {
inline constexpr std::uint16_t beepWhenMissing = 1;  // a name that cannot be opened: beep and stay
inline constexpr std::uint16_t emptyEdit = 2;        // the edit starts (and returns to) empty
inline constexpr std::uint16_t saveButton = 4;       // OK reads "&Save"; the starting name is shown
inline constexpr std::uint16_t openButton = 8;       // OK reads "&Open"
inline constexpr std::uint16_t unused = 16;          // no effect with this dialog
}  // namespace chooserOption

// The open mode of the low 16 bits: test for existence only.
inline constexpr std::uint16_t openToTestExistence = 0x4000;

inline constexpr std::uint32_t chooserOptionsAndMode(std::uint16_t options, std::uint16_t mode) {
    return static_cast<std::uint32_t>(options) << 16 | mode;
}

// The most characters of a name handed back to the caller.
inline constexpr std::size_t chooserNameLimit = 127;

// Runs the chooser over `owner` with `title` (empty: "File Open"), the
// options and open mode, the pattern list ("*.WAV", or "*.WAV;*.MID") and
// the caller's name. 0 when cancelled; 1 when a file was chosen, its full
// path then in `name`; -1 when the chosen name could not be opened and
// option 1 was not given, or the dialog could not be made. `name` changes
// only when the result is not 0.
//
// Texts in and out are Windows-1252, as the records keep them. A file whose
// full path Windows-1252 cannot hold (a letter outside the code page, a
// name that is not UTF-8) shows in the lists with stand-ins, and choosing it
// is refused with a message box; the chooser then stays open.
int chooseFile(platform::WindowHandle owner, std::string_view title, std::uint32_t optionsAndMode,
               std::string_view pattern, std::string& name);

// The dialog procedure.
platform::LResult DLGFNOPEN(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                            platform::LParam lParam);

// The extension of the first pattern (".WAV" of "*.WAV;*.MID"), appended to
// `name` (as the file system holds it) when its last part has none. Patterns of programs ("*.EXE") give
// none: programs here have no extension.
std::string withDefaultExtension(std::string_view name, std::string_view patterns);

// Splits the directory off the first pattern of a pattern list: the
// directory ("." when none) and the pattern part.
struct PatternPlace {
    std::string directory;
    std::string patterns;
};
PatternPlace splitPatternPlace(std::string_view patternList);

}  // namespace tickora
