// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config_store.h"

#include "alarms/alarm_entry.h"
#include "display/settings.h"
#include "platform/files/ansi_text.h"
#include "platform/files/files.h"
#include "platform/files/profile.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tickora {
namespace {

struct SavedCopy {
    Settings settings{};
    AlarmTable alarms{};
};

SavedCopy& savedCopy() {
    static SavedCopy copy;
    return copy;
}

bool versionMatches(const char* text) { return std::strncmp(text, settingsVersion, versionCompareLength) == 0; }

void setDefaults() {
    setSettingsDefaults(settings());
    setAlarmDefaults(alarms());
}

// The whole configuration as it lies in memory: Settings, then the alarms.
std::vector<char> configurationBytes() {
    std::vector<char> bytes(configFileSize);
    std::memcpy(bytes.data(), &settings(), sizeof(Settings));
    std::memcpy(bytes.data() + sizeof(Settings), alarms().data(), sizeof(AlarmTable));
    return bytes;
}

// A file the program could not read at start-up is never written over in
// the same run: it may hold the person's alarms.
struct UnreadableFile {
    bool unreadable = false;
    bool told = false;
    std::string reason;
};

UnreadableFile& unreadableFile() {
    static UnreadableFile file;
    return file;
}

}  // namespace

std::filesystem::path& configPath() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path profilePath() {
    const std::filesystem::path directory = platform::windowsDirectory();
    return directory.empty() ? std::filesystem::path() : directory / profileFileName;
}

std::uint16_t& configWasReset() {
    static std::uint16_t reset = 0;
    return reset;
}

std::string readProfileRaw(std::string_view key, std::size_t bufferSize) {
    std::string value = platform::readProfileString(profilePath(), profileSection, key).value_or("");
    if (bufferSize > 0 && value.size() > bufferSize - 1) {
        value.resize(bufferSize - 1);
    }
    return value;
}

std::string readProfile(std::string_view key, std::string_view defaultText, std::size_t bufferSize) {
    std::string value = readProfileRaw(key, bufferSize);
    if (value.empty()) {
        writeProfile(key, defaultText);
        value = std::string(defaultText);
    }
    return value;
}

void writeProfile(std::string_view key, std::string_view value) {
    // A profile write that fails is not reported, as with every profile write.
    platform::writeProfileString(profilePath(), profileSection, key, value);
}

std::int16_t profileNumber(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    std::uint32_t value = 0;  // wraps like the 16-bit field it ends in
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = value * 10 + static_cast<std::uint32_t>(text[position] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

void loadConfiguration() {
    const std::filesystem::path directory = platform::windowsDirectory();
    configPath() = directory.empty() ? std::filesystem::path() : directory / configFileName;
    // A save that a kill interrupted leaves its temporary file behind; this
    // copy holds the instance lock, so no save of another is under way.
    platform::removeLeftoverTemporaries(configPath());
    platform::removeLeftoverTemporaries(profilePath());

    const std::string version = readProfileRaw("Version", 10);
    if (!version.empty()) {
        configWasReset() = 0;
        if (!versionMatches(version.c_str())) {
            configWasReset() = 1;
            std::error_code ignored;
            std::filesystem::remove(profilePath(), ignored);
            std::filesystem::remove(configPath(), ignored);
        }
    }

    const platform::FileRead file = platform::readRegularFile(configPath(), configFileSize);
    if (file.state == platform::FileState::missing) {
        setDefaults();
        return;
    }
    if (file.state == platform::FileState::unreadable) {
        // Something is there that cannot be read (no permission, a folder,
        // a FIFO): run on the defaults and leave it alone.
        setDefaults();
        unreadableFile() = UnreadableFile{true, false, file.error.message()};
        return;
    }
    // The version text is in the buffer before the read, so a file shorter
    // than the stamp whose bytes agree with its start counts as current.
    char stamp[6];
    std::memcpy(stamp, settingsVersion, sizeof stamp);
    std::memcpy(stamp, file.content.data(), std::min(sizeof stamp, file.content.size()));
    configWasReset() = 0;
    if (!versionMatches(stamp)) {
        configWasReset() = 1;
        setDefaults();
        return;
    }
    // A short file fills the records as far as it goes; the rest stays zero.
    const std::size_t settingsBytes = std::min(sizeof(Settings), file.content.size());
    std::memcpy(&settings(), file.content.data(), settingsBytes);
    if (file.content.size() > sizeof(Settings)) {
        std::memcpy(alarms().data(), file.content.data() + sizeof(Settings),
                    std::min(sizeof(AlarmTable), file.content.size() - sizeof(Settings)));
    }
    convertLoadedAlarms(alarms());
}

namespace {

enum class SaveResult { unchanged, written, failed };

SaveResult writeIfChanged(std::error_code& failure) {
    SavedCopy& saved = savedCopy();
    const bool changed = std::memcmp(&saved.settings, &settings(), sizeof(Settings)) != 0 ||
                         std::memcmp(saved.alarms.data(), alarms().data(), sizeof(AlarmTable)) != 0;
    if (!changed || unreadableFile().unreadable) {
        return SaveResult::unchanged;
    }
    const std::vector<char> bytes = configurationBytes();
    if (const std::error_code error =
            platform::replaceFile(configPath(), std::string_view(bytes.data(), bytes.size()), platform::privateFileMode)) {
        failure = error;
        return SaveResult::failed;  // the copy keeps its old bytes, so the next save tries again
    }
    saved.settings = settings();
    saved.alarms = alarms();
    return SaveResult::written;
}

}  // namespace

int saveConfiguration(platform::WindowHandle owner) {
    std::error_code failure;
    switch (writeIfChanged(failure)) {
        case SaveResult::unchanged:
            return 0;
        case SaveResult::failed:
            showNumberedError(owner, configurationSaveFailedText);
            return 0;
        case SaveResult::written:
            return 1;
    }
    return 0;
}

bool saveConfigurationOnTheWayOut() {
    std::error_code failure;
    if (writeIfChanged(failure) != SaveResult::failed) {
        return true;
    }
    std::fprintf(stderr, "tickora: Error W%d: %s %s: %s\n", configurationSaveFailedText,
                 loadString(configurationSaveFailedText, 256).c_str(), configPath().c_str(),
                 failure.message().c_str());
    return false;
}

void resetSavedConfiguration() {
    savedCopy() = SavedCopy{};
    unreadableFile() = UnreadableFile{};
}

std::optional<std::string> untoldConfigurationProblem() {
    UnreadableFile& file = unreadableFile();
    if (!file.unreadable || file.told) {
        return std::nullopt;
    }
    file.told = true;
    const std::string path = platform::utf8ToAnsi(platform::keepAnsiRepresentable(configPath().string())).value_or("");
    return "Tickora could not read its configuration file " + path + " (" + file.reason +
           ").  Your settings and alarms in it are left as they are: the clock runs on the default settings this "
           "time and saves nothing over that file.";
}

void showNumberedError(platform::WindowHandle owner, int number) {
    const std::string text = loadString(number, 256);
    char message[300];
    std::snprintf(message, sizeof message, "Error W%d: %s", number, text.c_str());
    platform::messageBox(owner, message, "Tickora", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace tickora
