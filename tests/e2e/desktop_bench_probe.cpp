// SPDX-License-Identifier: GPL-3.0-or-later
// The helper of scripts/bench_desktop.sh: prepares a settings folder for the
// clock and times how long a program takes from its start until its window
// is on the screen.
//
//   desktop_bench_probe configure FOLDER [--show-seconds] [--place RIGHT TOP]
//       writes TICKORA.CFG (the defaults, seconds shown or not) and, with
//       --place, the profile keys that put the window's right edge and top
//       there on this screen (DISPLAY).
//   desktop_bench_probe launch CLASS LOG PROGRAM [ARGUMENTS...]
//       starts the program (its output to LOG), waits until a window of the
//       WM_CLASS class CLASS is viewable, prints "PID MILLISECONDS" and
//       leaves the program running. Exit code 1 when no window came within
//       10 seconds (the program is then killed).
#include "e2e/child_process.h"
#include "e2e/clock_home.h"
#include "e2e/desktop_probe.h"
#include "platform/files/profile.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tickora;
using SteadyClock = std::chrono::steady_clock;

int usage() {
    std::fprintf(stderr,
                 "usage: desktop_bench_probe configure FOLDER [--show-seconds] [--place RIGHT TOP]\n"
                 "       desktop_bench_probe launch CLASS LOG PROGRAM [ARGUMENTS...]\n");
    return 2;
}

int configure(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return usage();
    }
    const std::filesystem::path folder = arguments[0];
    bool showSeconds = false;
    std::optional<std::pair<std::string, std::string>> place;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        if (arguments[index] == "--show-seconds") {
            showSeconds = true;
        } else if (arguments[index] == "--place" && index + 2 < arguments.size()) {
            place = std::pair{arguments[index + 1], arguments[index + 2]};
            index += 2;
        } else {
            return usage();
        }
    }
    if (!test::writeConfiguration(folder, [&](Settings& record) { record.showSeconds = showSeconds ? 1 : 0; })) {
        std::fprintf(stderr, "cannot write %s/TICKORA.CFG\n", folder.c_str());
        return 1;
    }
    if (place) {
        // The stored place counts only on a screen of the width it was
        // stored for.
        const test::DesktopProbe probe;
        if (!probe.connected()) {
            std::fprintf(stderr, "--place needs the X display (DISPLAY)\n");
            return 1;
        }
        const std::filesystem::path profile = folder / "TICKORA.INI";
        const bool written = platform::writeProfileString(profile, "Tickora", "xPos", place->first) &&
                             platform::writeProfileString(profile, "Tickora", "yPos", place->second) &&
                             platform::writeProfileString(profile, "Tickora", "xScreen",
                                                          std::to_string(probe.screenWidth())) &&
                             platform::writeProfileString(profile, "Tickora", "Version", settingsVersion);
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", profile.c_str());
            return 1;
        }
    }
    return 0;
}

int launch(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) {
        return usage();
    }
    const std::string& className = arguments[0];
    test::DesktopProbe probe;
    if (!probe.connected()) {
        std::fprintf(stderr, "cannot connect to the X display (DISPLAY)\n");
        return 1;
    }
    // Every window the window manager maps, and every menu or other window
    // it leaves alone, is announced on the root: one look per announcement
    // instead of a busy poll that would take the processor from the program.
    XSelectInput(probe.display(), DefaultRootWindow(probe.display()), SubstructureNotifyMask);
    probe.sync();

    test::ChildProcess::Options options;
    options.arguments.assign(arguments.begin() + 2, arguments.end());
    options.errorFile = arguments[1];
    options.endsWithParent = false;
    const auto start = SteadyClock::now();
    test::ChildProcess program(options);
    if (!program.started()) {
        std::fprintf(stderr, "cannot start %s\n", options.arguments[0].c_str());
        return 1;
    }
    const auto deadline = start + std::chrono::seconds(10);
    while (SteadyClock::now() < deadline) {
        if (probe.findViewableByClass(className)) {
            const auto elapsed = std::chrono::duration<double, std::milli>(SteadyClock::now() - start);
            std::printf("%d %.1f\n", static_cast<int>(program.release()), elapsed.count());
            return 0;
        }
        if (!program.running()) {
            std::fprintf(stderr, "%s ended before its window appeared\n", options.arguments[0].c_str());
            return 1;
        }
        pollfd readable{ConnectionNumber(probe.display()), POLLIN, 0};
        ::poll(&readable, 1, 50);
        while (XPending(probe.display()) > 0) {
            XEvent event;
            XNextEvent(probe.display(), &event);
        }
    }
    std::fprintf(stderr, "no window of class %s within 10 s\n", className.c_str());
    return 1;  // the program is killed as it goes out of scope
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    if (command == "configure") {
        return configure(arguments);
    }
    if (command == "launch") {
        return launch(arguments);
    }
    return usage();
}
