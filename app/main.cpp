// SPDX-License-Identifier: GPL-3.0-or-later
// Tickora: a desktop alarm clock whose whole window is a caption bar.
#include "platform/desktop.h"
#include "resources/icons.h"
#include "shell/program_entry.h"

#include "platform/time/clock.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (const char* fixed = std::getenv("TICKORA_TIME"); fixed && !tickora::platform::parseLocalTime(fixed)) {
        std::fprintf(stderr, "tickora: TICKORA_TIME must be a local time as YYYY-MM-DD HH:MM:SS, not \"%s\"\n", fixed);
        return 2;
    }
    if (!tickora::platform::startDesktop(argc, argv)) {
        return 1;
    }
    tickora::registerIcons();
    const int exitCode = tickora::runTickora();
    tickora::platform::endDesktop();
    return exitCode;
}
