// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's settings folder ($TICKORA_HOME) as a test prepares and reads
// it: a configuration file written before the start, the files the clock
// leaves behind, and the keys of its profile file read as plain text.
#pragma once

#include "alarms/alarm_entry.h"
#include "display/settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tickora::test {

// Writes TICKORA.CFG into the folder as the clock of this version would:
// the default Settings with `change` applied, then the 25 default alarms.
bool writeConfiguration(const std::filesystem::path& folder, const std::function<void(Settings&)>& change);
// The same with `changeAlarms` applied to the 25 default alarms.
bool writeConfiguration(const std::filesystem::path& folder, const std::function<void(Settings&)>& change,
                        const std::function<void(AlarmTable&)>& changeAlarms);

// The 25 alarms of TICKORA.CFG as the clock last wrote it; nothing when the
// file cannot be read or is not of this version's size.
std::optional<AlarmTable> writtenAlarms(const std::filesystem::path& folder);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::filesystem::path& file);

// The value of a key of the section [Tickora] in TICKORA.INI, read with a
// parser of the test's own (no trimming, exact names), so that a fault in
// the program's profile code cannot hide itself here.
std::optional<std::string> profileValue(const std::filesystem::path& folder, const std::string& key);

}  // namespace tickora::test
