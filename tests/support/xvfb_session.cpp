// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/xvfb_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr auto startTimeout = 10s;
constexpr auto stopTimeout = 5s;

std::optional<std::string> findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

enum class Output { inherit, discard };

struct SpawnOptions {
    Output output = Output::inherit;
    int keepOpen = -1;  // a descriptor the child keeps (the pipe Xvfb reports its display on)
    // Set on top of the test's own environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // The child leads a process group of its own, so that stopping the group
    // stops whatever it started as well.
    bool ownProcessGroup = false;
};

// Starts a program; -1 when it cannot be found. The child is killed when
// the test process dies, so a crashed test leaves no server.
pid_t spawn(const std::vector<std::string>& arguments, const SpawnOptions& options) {
    const std::optional<std::string> program = findInPath(arguments.at(0));
    if (!program) {
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The environment is put together before the fork: the child may only
    // make async-signal-safe calls.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                          [&](const auto& setting) { return setting.first == name; });
        if (!replaced) {
            variables.push_back(entry);
        }
    }
    for (const auto& [name, value] : options.environment) {
        variables.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    // Only async-signal-safe calls from here to exec.
    if (options.ownProcessGroup) {
        setpgid(0, 0);
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(127);
    }
    if (options.output == Output::discard) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    if (options.keepOpen >= 0) {
        fcntl(options.keepOpen, F_SETFD, 0);
    }
    execve(program->c_str(), argv.data(), envp.data());
    _exit(127);
}

// True once the process has ended. It is not reaped: while it waits as a
// zombie its number cannot be given to another process, so its process
// group can still be signalled safely.
bool hasEnded(pid_t process) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == process;
}

// Waits for the process to end, killing it if it outlasts the timeout, and
// reaps it. With `group`, the whole process group it leads is stopped,
// including what it started and what outlives it; the group is signalled
// only before its leader is reaped.
void stopProcess(pid_t process, bool group = false) {
    if (process <= 0) {
        return;
    }
    const pid_t target = group ? -process : process;
    kill(target, SIGTERM);
    const auto deadline = SteadyClock::now() + stopTimeout;
    while (!hasEnded(process) && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    if (group || !hasEnded(process)) {
        kill(target, SIGKILL);
    }
    waitpid(process, nullptr, 0);
}

std::optional<Window> windowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<Window> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        value = *reinterpret_cast<Window*>(data);
    }
    if (data) {
        XFree(data);
    }
    return value;
}

// EWMH: a window manager is running once the root's _NET_SUPPORTING_WM_CHECK
// names a window that carries the same property naming itself.
bool windowManagerRunning(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::optional<Window> supporting = windowProperty(display, DefaultRootWindow(display), check);
    return supporting && windowProperty(display, *supporting, check) == supporting;
}

bool hasWmState(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining, &data);
    if (data) {
        XFree(data);
    }
    return type == wmState;
}

// Right after it has claimed the screen, a window manager may still drop a
// request to map a window. It is ready once it has taken a window of ours
// under its management (set WM_STATE on it); a probe window that it missed
// is asked for again.
bool windowManagerTakesWindows(Display* display, SteadyClock::time_point deadline) {
    while (SteadyClock::now() < deadline) {
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const auto probeDeadline = std::min(deadline, SteadyClock::now() + 150ms);
        bool managed = false;
        while (!(managed = hasWmState(display, probe)) && SteadyClock::now() < probeDeadline) {
            std::this_thread::sleep_for(10ms);
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        if (managed) {
            return true;
        }
    }
    return false;
}

// The command line of each window manager. The two GTK window managers
// run on a session bus of their own (dbus-run-session), as they would in a
// desktop session: xfwm4 reads its settings over it, and without one
// either would start a bus of its own that outlives the test. Compositing
// is off, so that what is on the screen is what the windows drew.
// KWin's program carries a file capability (to raise its own limits),
// which a sandbox may not grant: executing it then fails with "Operation
// not permitted". A copy without it runs; the copy keeps the name, since
// KWin's own toolkit plugin refuses to load into a program of another name.
constexpr const char* kwinProgram = "kwin_wayland";

std::vector<std::string> windowManagerCommand(XvfbSession::WindowManager windowManager) {
    switch (windowManager) {
        case XvfbSession::WindowManager::openbox:
            return {"openbox", "--sm-disable"};
        case XvfbSession::WindowManager::metacity:
            return {"dbus-run-session", "--", "metacity", "--sm-disable", "--no-composite"};
        case XvfbSession::WindowManager::xfwm4:
            return {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
        case XvfbSession::WindowManager::mutter:
            return {"dbus-run-session", "--", "mutter", "--headless", "--wayland"};
        case XvfbSession::WindowManager::kwin:
            return {"dbus-run-session", "--", kwinProgram, "--virtual", "--xwayland", "--no-lockscreen"};
        case XvfbSession::WindowManager::weston:
            return {"weston", "--backend=headless-backend.so", "--xwayland", "--no-config"};
        case XvfbSession::WindowManager::none:
            break;
    }
    return {};
}

// What a compositor's first client is, a script in `folder`: it writes the
// session's variables into the file `session` there, once everything is up,
// and then waits to be stopped. The compositor's XWayland server takes only
// clients that show the session's key, which the file named by XAUTHORITY
// holds. The script's path.
constexpr std::size_t sessionLines = 4;
std::string writeSessionReporter(const std::string& folder) {
    const std::string script = folder + "/report-session.sh";
    std::ofstream(script) << "printf '%s\\n%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$WAYLAND_DISPLAY\" "
                             "\"$DBUS_SESSION_BUS_ADDRESS\" \"$XAUTHORITY\" > '"
                          << folder << "/session.part' && mv '" << folder << "/session.part' '" << folder
                          << "/session' && exec sleep 86400\n";
    return script;
}

// The window manager's home and settings in its own folder. No
// accessibility bus, and settings kept in memory: nothing more is started
// than the window manager needs.
SpawnOptions windowManagerSpawn(const std::string& home) {
    SpawnOptions spawnOptions;
    spawnOptions.output = Output::discard;
    spawnOptions.ownProcessGroup = true;
    spawnOptions.environment = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"XDG_CACHE_HOME", home + "/cache"},
        {"XDG_DATA_HOME", home + "/data"},
        {"NO_AT_BRIDGE", "1"},
        {"GSETTINGS_BACKEND", "memory"},
    };
    return spawnOptions;
}

// A compositor's runtime folder (its sockets), in the same folder.
std::string compositorRuntimeFolder(const std::string& home) {
    const std::string runtime = home + "/runtime";
    mkdir(runtime.c_str(), 0700);
    return runtime;
}

const char* packageOf(const std::string& program) {
    if (program == kwinProgram) {
        return "kwin-wayland";
    }
    return program == "dbus-run-session" ? "dbus-bin" : program.c_str();
}

}  // namespace

const char* XvfbSession::name(WindowManager windowManager) {
    switch (windowManager) {
        case WindowManager::openbox:
            return "openbox";
        case WindowManager::metacity:
            return "metacity";
        case WindowManager::xfwm4:
            return "xfwm4";
        case WindowManager::mutter:
            return "mutter";
        case WindowManager::kwin:
            return "kwin";
        case WindowManager::weston:
            return "weston";
        case WindowManager::none:
            break;
    }
    return "none";
}

std::optional<std::string> XvfbSession::missingProgram(const Options& options) {
    if (isCompositor(options.windowManager) && !findInPath("Xwayland")) {
        return "Xwayland is not installed (package xwayland); this test needs it under " +
               std::string(name(options.windowManager));
    }
    if (!isCompositor(options.windowManager) && !findInPath("Xvfb")) {
        return "Xvfb is not installed (package xvfb); this test needs its own X server";
    }
    // The words of the command that are not options are programs.
    for (const std::string& word : windowManagerCommand(options.windowManager)) {
        if (word.front() != '-' && !findInPath(word)) {
            return word + " is not installed (package " + packageOf(word) + "); this test needs " +
                   name(options.windowManager) + " as its window manager";
        }
    }
    return std::nullopt;
}

XvfbSession::XvfbSession(const Options& options) {
    if (std::optional<std::string> missing = missingProgram(options)) {
        error_ = *missing;
        return;
    }
    if (isCompositor(options.windowManager)) {
        if (!startCompositor(options)) {
            stopAll();
        }
        return;
    }
    if (!startServer(options)) {
        stopAll();
        return;
    }
    displayVariable_ = std::make_unique<EnvironmentVariable>("DISPLAY", display_);
    if (options.windowManager != WindowManager::none && !startWindowManager(options.windowManager)) {
        stopAll();
    }
}

XvfbSession::~XvfbSession() { stopAll(); }

void XvfbSession::stopAll() {
    stopProcess(windowManager_, true);
    windowManager_ = -1;
    stopProcess(server_);
    server_ = -1;
    displayVariable_.reset();
    sessionVariables_.clear();
}

bool XvfbSession::startServer(const Options& options) {
    // Xvfb picks a free display itself and writes its number to the pipe
    // once it accepts connections (-displayfd).
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error_ = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    const std::string screen =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + std::to_string(options.depth);
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                     "-noreset"},
                    SpawnOptions{.output = Output::discard, .keepOpen = pipeEnds[1], .environment = {},
                                 .ownProcessGroup = false});
    close(pipeEnds[1]);
    std::string number;
    const auto deadline = SteadyClock::now() + startTimeout;
    while (number.find('\n') == std::string::npos && server_ > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[32];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;  // the server ended without a display
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start (no display number within " + std::to_string(startTimeout.count()) + " s)";
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

bool XvfbSession::startWindowManager(WindowManager windowManager) {
    windowManager_ = spawn(windowManagerCommand(windowManager), windowManagerSpawn(windowManagerHome_.path().string()));
    return waitForWindowManager(windowManager);
}

// The compositor starts its XWayland server and then its first client,
// which tells the session's display, Wayland socket and bus.
bool XvfbSession::startCompositor(const Options& options) {
    if (options.windowManager == WindowManager::weston) {
        return startWeston(options);
    }
    const std::string home = windowManagerHome_.path().string();
    const std::string runtime = compositorRuntimeFolder(home);
    const std::string reportFile = home + "/session";
    const std::string reporter = writeSessionReporter(home);
    SpawnOptions spawnOptions = windowManagerSpawn(home);
    spawnOptions.environment.emplace_back("XDG_RUNTIME_DIR", runtime);
    std::vector<std::string> command = windowManagerCommand(options.windowManager);
    if (options.windowManager == WindowManager::kwin) {
        const std::optional<std::string> installed = findInPath(kwinProgram);
        const std::filesystem::path copy = std::filesystem::path(home) / "kwin" / kwinProgram;
        std::error_code failed;
        std::filesystem::create_directories(copy.parent_path(), failed);
        std::filesystem::copy_file(*installed, copy, failed);
        command[2] = copy.string();
        for (const std::string& word : {std::string("--width"), std::to_string(options.width),
                                        std::string("--height"), std::to_string(options.height),
                                        std::string("--exit-with-session"), "sh " + reporter}) {
            command.push_back(word);
        }
    } else {
        for (const std::string& word : {std::string("--virtual-monitor"),
                                        std::to_string(options.width) + "x" + std::to_string(options.height),
                                        std::string("--"), std::string("sh"), reporter}) {
            command.push_back(word);
        }
    }
    windowManager_ = spawn(command, spawnOptions);
    std::vector<std::string> lines;
    const auto deadline = SteadyClock::now() + startTimeout;
    while (SteadyClock::now() < deadline && windowManager_ > 0 && !hasEnded(windowManager_)) {
        std::ifstream report(reportFile);
        std::string line;
        while (std::getline(report, line)) {
            lines.push_back(line);
        }
        if (lines.size() == sessionLines) {
            break;
        }
        lines.clear();
        std::this_thread::sleep_for(20ms);
    }
    if (lines.size() != sessionLines || lines[0].empty()) {
        error_ = std::string(name(options.windowManager)) + " did not start its XWayland server within " +
                 std::to_string(startTimeout.count()) + " s";
        return false;
    }
    display_ = lines[0];
    sessionEnvironment_ = {{"WAYLAND_DISPLAY", lines[1]}, {"XDG_RUNTIME_DIR", runtime},
                           {"DBUS_SESSION_BUS_ADDRESS", lines[2]}, {"XAUTHORITY", lines[3]}};
    setSessionVariables();
    return waitForWindowManager(options.windowManager);
}

void XvfbSession::setSessionVariables() {
    displayVariable_ = std::make_unique<EnvironmentVariable>("DISPLAY", display_);
    for (const auto& [variable, value] : sessionEnvironment_) {
        sessionVariables_.push_back(std::make_unique<EnvironmentVariable>(variable, value));
    }
}

// weston runs no client of ours; its log says the display of its XWayland
// server once that listens. It has no session bus, and its XWayland asks
// for no key.
bool XvfbSession::startWeston(const Options& options) {
    const std::string runtime = compositorRuntimeFolder(windowManagerHome_.path().string());
    const std::string log = windowManagerHome_.path().string() + "/weston.log";
    const std::string socket = "tickora-test-weston";
    SpawnOptions spawnOptions = windowManagerSpawn(windowManagerHome_.path().string());
    spawnOptions.environment.emplace_back("XDG_RUNTIME_DIR", runtime);
    std::vector<std::string> command = windowManagerCommand(options.windowManager);
    command.push_back("--socket=" + socket);
    command.push_back("--width=" + std::to_string(options.width));
    command.push_back("--height=" + std::to_string(options.height));
    command.push_back("--log=" + log);
    windowManager_ = spawn(command, spawnOptions);
    const std::string listening = "xserver listening on display ";
    const auto deadline = SteadyClock::now() + startTimeout;
    while (display_.empty() && SteadyClock::now() < deadline && windowManager_ > 0 && !hasEnded(windowManager_)) {
        std::ifstream lines(log);
        std::string line;
        while (std::getline(lines, line)) {
            if (const std::size_t at = line.find(listening); at != std::string::npos) {
                display_ = line.substr(at + listening.size());
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    if (display_.empty()) {
        error_ = "weston did not start its XWayland server within " + std::to_string(startTimeout.count()) + " s";
        return false;
    }
    sessionEnvironment_ = {{"WAYLAND_DISPLAY", socket}, {"XDG_RUNTIME_DIR", runtime}};
    setSessionVariables();
    return waitForWindowManager(options.windowManager);
}

bool XvfbSession::waitForWindowManager(WindowManager windowManager) {
    // For a compositor, with its key (XAUTHORITY) already in the environment.
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) {
        error_ = "cannot connect to Xvfb on " + display_;
        return false;
    }
    bool running = false;
    const auto deadline = SteadyClock::now() + startTimeout;
    while (!(running = windowManagerRunning(display)) && SteadyClock::now() < deadline && windowManager_ > 0) {
        if (hasEnded(windowManager_)) {
            break;  // stopAll reaps it and stops what it started
        }
        std::this_thread::sleep_for(20ms);
    }
    running = running && windowManagerTakesWindows(display, deadline);
    XCloseDisplay(display);
    if (!running) {
        error_ = std::string(name(windowManager)) + " did not become the window manager on " + display_;
    }
    return running;
}

int XvfbSession::run(const std::vector<std::string>& arguments) {
    const pid_t process = spawn(arguments, {});
    if (process <= 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(process, &status, 0) != process || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace tickora::test
