// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/clock_home.h"

#include "alarms/alarm_entry.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tickora::test {

bool writeConfiguration(const std::filesystem::path& folder, const std::function<void(Settings&)>& change) {
    // The alarm table is left at its defaults.
    return writeConfiguration(folder, change, [](AlarmTable&) {});
}

bool writeConfiguration(const std::filesystem::path& folder, const std::function<void(Settings&)>& change,
                        const std::function<void(AlarmTable&)>& changeAlarms) {
    // Both records start from their defaults before the caller changes them.
    Settings record{};
    setSettingsDefaults(record);
    change(record);
    AlarmTable table{};
    setAlarmDefaults(table);
    changeAlarms(table);
    std::ofstream stream(folder / "TICKORA.CFG", std::ios::binary | std::ios::trunc);
    // The file holds the raw bytes of the settings, followed by the alarm table, in this build's
    // struct layout. writtenAlarms reads back this same layout.
    stream.write(reinterpret_cast<const char*>(&record), sizeof record);
    stream.write(reinterpret_cast<const char*>(table.data()), sizeof table);
    // The flush result reports whether every write succeeded.
    return static_cast<bool>(stream.flush());
}

std::optional<std::string> fileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // A missing or unreadable file gives nullopt, which is different from an empty file.
    if (!stream) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::optional<AlarmTable> writtenAlarms(const std::filesystem::path& folder) {
    const std::optional<std::string> bytes = fileBytes(folder / "TICKORA.CFG");
    // Any size other than exactly both records is treated as absent.
    if (!bytes || bytes->size() != sizeof(Settings) + sizeof(AlarmTable)) {
        return std::nullopt;
    }
    AlarmTable table{};
    std::memcpy(table.data(), bytes->data() + sizeof(Settings), sizeof table);
    return table;
}

std::optional<std::string> profileValue(const std::filesystem::path& folder, const std::string& key) {
    const std::optional<std::string> text = fileBytes(folder / "TICKORA.INI");
    if (!text) {
        return std::nullopt;
    }
    std::istringstream lines(*text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        // Trailing carriage returns are removed, so files with CRLF line endings still match.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            // Each section header resets the flag, so only keys under [Tickora] count, and the
            // first match wins. For example, key "Sound" and the line "Sound=ding.wav" give
            // "ding.wav".
            inSection = line == "[Tickora]";
        } else if (inSection && line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

}  // namespace tickora::test
