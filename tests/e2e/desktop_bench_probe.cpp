// SPDX-License-Identifier: GPL-3.0-or-later
// The helper of scripts/bench_desktop.sh: prepares a settings folder for the
// clock and times how long a program takes from its start until its window
// is on the screen.
//
//   desktop_bench_probe configure FOLDER [--show-seconds] [--delay SECONDS] [--place RIGHT TOP]
//       writes TICKORA.CFG (the defaults, seconds shown or not, Delay mode
//       with that delay) and, with --place, the profile keys that put the
//       window's right edge and top there on this screen (DISPLAY).
//   desktop_bench_probe seconds CLASS SECONDS
//       watches the title of the viewable window of class CLASS for that many
//       seconds and prints how its changes fall after each whole second of
//       the computer's clock: "CHANGES LATEST_MS MEDIAN_MS SKIPPED REPEATED"
//       (a second that never showed, a second that showed twice).
//   desktop_bench_probe window CLASS
//       maps a small window of the WM_CLASS class CLASS (as a screen saver
//       of another program would show) and keeps it until killed.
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
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tickora;
using SteadyClock = std::chrono::steady_clock;

int usage() {
    std::fprintf(stderr,
                 "usage: desktop_bench_probe configure FOLDER [--show-seconds] [--delay SECONDS] [--place RIGHT TOP]\n"
                 "       desktop_bench_probe seconds CLASS SECONDS\n"
                 "       desktop_bench_probe window CLASS\n"
                 "       desktop_bench_probe launch CLASS LOG PROGRAM [ARGUMENTS...]\n");
    return 2;
}

int configure(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return usage();
    }
    const std::filesystem::path folder = arguments[0];
    bool showSeconds = false;
    std::optional<int> delaySeconds;
    std::optional<std::pair<std::string, std::string>> place;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        if (arguments[index] == "--show-seconds") {
            showSeconds = true;
        } else if (arguments[index] == "--delay" && index + 1 < arguments.size()) {
            delaySeconds = std::atoi(arguments[index + 1].c_str());
            ++index;
        } else if (arguments[index] == "--place" && index + 2 < arguments.size()) {
            place = std::pair{arguments[index + 1], arguments[index + 2]};
            index += 2;
        } else {
            return usage();
        }
    }
    constexpr std::uint16_t delayMode = 906;
    const bool written = test::writeConfiguration(folder, [&](Settings& record) {
        record.showSeconds = showSeconds ? 1 : 0;
        if (delaySeconds) {
            record.saverMode = delayMode;
            record.saverDelaySeconds = static_cast<std::int16_t>(*delaySeconds);
        }
    });
    if (!written) {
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

// The seconds of the time of day in a title such as " 3:04:21 PM ...".
std::optional<int> secondsShown(const std::string& title) {
    const std::size_t first = title.find(':');
    const std::size_t second = first == std::string::npos ? first : title.find(':', first + 1);
    if (second == std::string::npos || second + 2 >= title.size()) {
        return std::nullopt;
    }
    return std::atoi(title.substr(second + 1, 2).c_str());
}

int seconds(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) {
        return usage();
    }
    test::DesktopProbe probe;
    const std::optional<test::DesktopProbe::WindowId> clock = probe.findViewableByClass(arguments[0]);
    if (!clock) {
        std::fprintf(stderr, "no window of class %s\n", arguments[0].c_str());
        return 1;
    }
    XSelectInput(probe.display(), *clock, PropertyChangeMask);
    probe.sync();
    const Atom netWmName = XInternAtom(probe.display(), "_NET_WM_NAME", False);
    const auto end = SteadyClock::now() + std::chrono::seconds(std::atoi(arguments[1].c_str()));
    std::vector<long> lateness;  // ms after the whole second, per change
    int skipped = 0;
    int repeated = 0;
    std::optional<int> last = secondsShown(probe.title(*clock));
    while (SteadyClock::now() < end) {
        pollfd readable{ConnectionNumber(probe.display()), POLLIN, 0};
        ::poll(&readable, 1, 100);
        while (XPending(probe.display()) > 0) {
            XEvent event;
            XNextEvent(probe.display(), &event);
            if (event.type != PropertyNotify || event.xproperty.atom != netWmName) {
                continue;
            }
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const std::optional<int> shown = secondsShown(probe.title(*clock));
            if (!shown || shown == last) {
                repeated += shown && shown == last ? 1 : 0;
                continue;
            }
            lateness.push_back(now.tv_nsec / 1'000'000);
            if (last && *shown != (*last + 1) % 60) {
                ++skipped;
            }
            last = shown;
        }
    }
    if (lateness.empty()) {
        std::printf("0 n/a n/a 0 0\n");
        return 0;
    }
    std::vector<long> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%zu %ld %ld %d %d\n", lateness.size(), sorted.back(), sorted[sorted.size() / 2], skipped, repeated);
    return 0;
}

int window(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        return usage();
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot connect to the X display (DISPLAY)\n");
        return 1;
    }
    const Window shown = XCreateSimpleWindow(display, DefaultRootWindow(display), 300, 300, 200, 150, 0, 0, 0);
    std::string name = arguments[0];
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(display, shown, &hint);
    XMapWindow(display, shown);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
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
    if (command == "seconds") {
        return seconds(arguments);
    }
    if (command == "window") {
        return window(arguments);
    }
    return usage();
}
