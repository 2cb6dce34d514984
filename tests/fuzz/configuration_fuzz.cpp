// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file as outside bytes: any file the program may find in
// its directory is loaded, and the records it leaves are composed into a
// caption, without reading or writing past any field.
#include "alarms/alarm_entry.h"
#include "display/caption.h"
#include "display/settings.h"
#include "platform/time/clock.h"
#include "shell/config_store.h"
#include "timers/timer_slots.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path home() {
    static const std::filesystem::path directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tickora-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        setenv("TICKORA_HOME", pattern.c_str(), 1);
        tickora::platform::installClock(
            tickora::platform::makeOffsetClock(*tickora::platform::parseLocalTime("2005-09-28 13:05:07")));
        return std::filesystem::path(pattern);
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tickora;
    const std::filesystem::path directory = home();
    {
        std::ofstream file(directory / "TICKORA.CFG", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    settings() = Settings{};
    alarms() = AlarmTable{};
    initTimerSlots();
    loadConfiguration();

    // The first 6 bytes decide between the file and the defaults.
    const bool current = std::strncmp(reinterpret_cast<const char*>(data), "04.00", std::min<std::size_t>(size, 5)) == 0;
    if (current && size >= sizeof(Settings)) {
        if (std::memcmp(&settings(), data, sizeof(Settings)) != 0) {
            std::abort();  // a file of this version is used exactly as it is
        }
    }
    if (!current && settings().timeFormat != 105) {
        std::abort();  // another version gives the defaults
    }

    std::string text;
    composeTimeText(settings(), text);
    appendDateText(settings(), text);
    addDisplaySpace(settings(), text);
    composeCaption();
    if (captionText().size() > captionMaxLength) {
        std::abort();
    }
    return 0;
}
