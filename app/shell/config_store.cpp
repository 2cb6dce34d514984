#include "shell/config_store.h"

#include "alarms/alarm_entry.h"
#include "display/settings.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/string_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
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

bool writeAll(int descriptor, const std::vector<char>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Writes the file beside itself and renames it into place, so a crash or a
// full disk leaves the old file whole rather than half a new one.
bool writeConfigurationFile(const std::filesystem::path& path) {
    if (path.empty()) {
        return false;
    }
    std::string temporary = (path.parent_path() / (path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return false;
    }
    const bool written = writeAll(descriptor, configurationBytes()) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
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

    std::ifstream file(configPath(), std::ios::binary);
    if (!file) {
        setDefaults();
        return;
    }
    // The version text is in the buffer before the read, so a file shorter
    // than the stamp whose bytes agree with its start counts as current.
    char stamp[6];
    std::memcpy(stamp, settingsVersion, sizeof stamp);
    file.read(stamp, sizeof stamp);
    configWasReset() = 0;
    if (!versionMatches(stamp)) {
        configWasReset() = 1;
        setDefaults();
        return;
    }
    file.clear();
    file.seekg(0);
    // A short file fills the records as far as it goes; the rest stays zero.
    file.read(reinterpret_cast<char*>(&settings()), sizeof(Settings));
    file.clear();
    file.seekg(sizeof(Settings));
    file.read(reinterpret_cast<char*>(alarms().data()), sizeof(AlarmTable));
    convertLoadedAlarms(alarms());
}

namespace {

enum class SaveResult { unchanged, written, failed };

SaveResult writeIfChanged() {
    SavedCopy& saved = savedCopy();
    const bool changed = std::memcmp(&saved.settings, &settings(), sizeof(Settings)) != 0 ||
                         std::memcmp(saved.alarms.data(), alarms().data(), sizeof(AlarmTable)) != 0;
    if (!changed) {
        return SaveResult::unchanged;
    }
    if (!writeConfigurationFile(configPath())) {
        return SaveResult::failed;  // the copy keeps its old bytes, so the next save tries again
    }
    saved.settings = settings();
    saved.alarms = alarms();
    return SaveResult::written;
}

}  // namespace

int saveConfiguration(platform::WindowHandle owner) {
    switch (writeIfChanged()) {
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

bool saveConfigurationQuietly() { return writeIfChanged() != SaveResult::failed; }

void resetSavedConfiguration() { savedCopy() = SavedCopy{}; }

void showNumberedError(platform::WindowHandle owner, int number) {
    const std::string text = loadString(number, 256);
    char message[300];
    std::snprintf(message, sizeof message, "Error W%d: %s", number, text.c_str());
    platform::messageBox(owner, message, "Tickora", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace tickora
