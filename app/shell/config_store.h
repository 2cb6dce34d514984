// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration store: the binary configuration file that holds the
// Settings record and the 25 alarms, the profile file with the version
// stamp, the window's place, the flash options and the late-alarms switch,
// and the numbered error box.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tickora {

inline constexpr char configFileName[] = "TICKORA.CFG";
inline constexpr char profileFileName[] = "TICKORA.INI";
inline constexpr char profileSection[] = "Tickora";
inline constexpr std::size_t configFileSize = 10660;  // Settings and 25 alarm records

// Full path of the configuration file, set by loadConfiguration.
std::filesystem::path& configPath();
// The profile file in the windows directory.
std::filesystem::path profilePath();

// 1 when start-up threw away a configuration saved by another version; the
// main window tells the user once.
std::uint16_t& configWasReset();

// Fills settings() and alarms() from the configuration file, or with their
// defaults when there is none or it belongs to another version. Deletes both
// files when the profile's version stamp names another version.
void loadConfiguration();

// Writes the configuration file when the records differ from the copy last
// written. 1 when written; 0 when nothing changed or the write failed (the
// failure is reported as error 1010 and the next save tries again).
int saveConfiguration(platform::WindowHandle owner);

// The same for the end of the session or of the desktop: a message box
// there would hold up the end, so a failure goes to standard error. True
// when the file is current.
bool saveConfigurationOnTheWayOut();

// Forgets the copy last written (a fresh start of the program).
void resetSavedConfiguration();

// The message for a configuration file that exists but could not be read at
// start-up (no permission, a folder or a FIFO at its name), the first time
// it is asked for; nothing when the file was read or the user has been told.
// Such a file is never written over in the same run.
std::optional<std::string> untoldConfigurationProblem();

// The profile rule: the value of `key` cut to a buffer of `bufferSize` bytes;
// when the key is missing or empty, `defaultText` is written to it and
// returned.
std::string readProfile(std::string_view key, std::string_view defaultText, std::size_t bufferSize);
// The raw value of `key` cut to the buffer, or "" when missing; nothing is written.
std::string readProfileRaw(std::string_view key, std::size_t bufferSize);
void writeProfile(std::string_view key, std::string_view value);

// The decimal conversion of profile values: leading spaces and tabs are
// skipped, an optional sign is taken, digits are read up to the first
// non-digit; text without digits gives 0. The result is cut to 16 bits.
std::int16_t profileNumber(std::string_view text);

// "Error W%d: %s" with the number and its string-table text (the numbers
// are in resources/string_table.h), in a message box titled
// "Tickora" with an exclamation icon, owned by `owner`.
void showNumberedError(platform::WindowHandle owner, int number);

}  // namespace tickora
