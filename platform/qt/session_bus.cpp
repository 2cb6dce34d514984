// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/session_bus.h"

#include "platform/files/program_start.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace tickora::platform::qt {
namespace {

constexpr const char* addressVariable = "DBUS_SESSION_BUS_ADDRESS";

// Counts as present only when XDG_RUNTIME_DIR is set and non-empty and its "bus" entry exists and
// is a socket; a regular file or directory of that name does not count.
bool userBusSocketExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

bool addressNamed() {
    const char* address = std::getenv(addressVariable);
    return address && *address;
}

}  // namespace

void keepFromStartingSessionBus() {
    if (!addressNamed() && !userBusSocketExists()) {
        // putenv keeps the pointer; the text is a constant of the program.
        ::putenv(const_cast<char*>(noSessionBusSetting.data()));
    }
}

// A named address counts as reachable unless it is exactly the text after '=' in
// noSessionBusSetting, so the process's own mark of no bus, set by keepFromStartingSessionBus,
// reads as no bus.
bool sessionBusReachable() {
    if (addressNamed()) {
        const std::string_view noBus = noSessionBusSetting.substr(noSessionBusSetting.find('=') + 1);
        return std::getenv(addressVariable) != noBus;
    }
    return userBusSocketExists();
}

}  // namespace tickora::platform::qt
