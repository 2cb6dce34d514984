// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser on its own on the real desktop, for the desktop tests:
//
//   chooser_window DIRECTORY PATTERN OPTIONS
//
// starts in DIRECTORY, runs the chooser with the pattern list and options,
// and prints "result N NAME" when it ends.
#include "chooser/file_chooser.h"
#include "platform/desktop.h"
#include "resources/dialog_templates.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: chooser_window DIRECTORY PATTERN OPTIONS\n");
        return 2;
    }
    int toolkitArgc = 1;
    if (!tickora::platform::startDesktop(toolkitArgc, argv)) {
        return 1;
    }
    tickora::registerDialogTemplates();
    std::string name;
    const auto options = static_cast<std::uint16_t>(std::atoi(argv[3]));
    const int result = tickora::chooseFile(tickora::platform::noWindow, "Select A Wave File",
                                           tickora::chooserOptionsAndMode(options, tickora::openToTestExistence),
                                           argv[2], name);
    std::printf("result %d %s\n", result, name.c_str());
    std::fflush(stdout);
    tickora::platform::endDesktop();
    return 0;
}
