#include "support/xvfb_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Starts a program; -1 when it cannot be found. `keepOpen` is a descriptor
// the child keeps (the pipe Xvfb reports its display on). The child is
// killed when the test process dies, so a crashed test leaves no server.
pid_t spawn(const std::vector<std::string>& arguments, Output output, int keepOpen = -1) {
    const std::optional<std::string> program = findInPath(arguments.at(0));
    if (!program) {
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(127);
    }
    if (output == Output::discard) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    if (keepOpen >= 0) {
        fcntl(keepOpen, F_SETFD, 0);
    }
    execv(program->c_str(), argv.data());
    _exit(127);
}

// Waits for the process to end, killing it if it outlasts the timeout.
void stopProcess(pid_t process) {
    if (process <= 0) {
        return;
    }
    kill(process, SIGTERM);
    const auto deadline = SteadyClock::now() + stopTimeout;
    while (waitpid(process, nullptr, WNOHANG) == 0) {
        if (SteadyClock::now() > deadline) {
            kill(process, SIGKILL);
            waitpid(process, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
}

bool hasExited(pid_t process) { return waitpid(process, nullptr, WNOHANG) == process; }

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

// Right after it has claimed the screen, openbox may still drop a request to
// map a window. It is ready once it has taken a window of ours under its
// management (set WM_STATE on it); a probe window that it missed is asked
// for again.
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

}  // namespace

std::optional<std::string> XvfbSession::missingProgram(const Options& options) {
    if (!findInPath("Xvfb")) {
        return "Xvfb is not installed (package xvfb); this test needs its own X server";
    }
    if (options.windowManager == WindowManager::openbox && !findInPath("openbox")) {
        return "openbox is not installed (package openbox); this test needs a window manager";
    }
    return std::nullopt;
}

XvfbSession::XvfbSession(const Options& options) {
    if (std::optional<std::string> missing = missingProgram(options)) {
        error_ = *missing;
        return;
    }
    if (!startServer(options)) {
        stopAll();
        return;
    }
    displayVariable_ = std::make_unique<EnvironmentVariable>("DISPLAY", display_);
    if (options.windowManager == WindowManager::openbox && !startWindowManager()) {
        stopAll();
    }
}

XvfbSession::~XvfbSession() { stopAll(); }

void XvfbSession::stopAll() {
    stopProcess(windowManager_);
    windowManager_ = -1;
    stopProcess(server_);
    server_ = -1;
    displayVariable_.reset();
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
                    Output::discard, pipeEnds[1]);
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

bool XvfbSession::startWindowManager() {
    windowManager_ = spawn({"openbox", "--sm-disable"}, Output::discard);
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) {
        error_ = "cannot connect to Xvfb on " + display_;
        return false;
    }
    bool running = false;
    const auto deadline = SteadyClock::now() + startTimeout;
    while (!(running = windowManagerRunning(display)) && SteadyClock::now() < deadline && windowManager_ > 0) {
        if (hasExited(windowManager_)) {
            windowManager_ = -1;
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    running = running && windowManagerTakesWindows(display, deadline);
    XCloseDisplay(display);
    if (!running) {
        error_ = "openbox did not become the window manager on " + display_;
    }
    return running;
}

int XvfbSession::run(const std::vector<std::string>& arguments) {
    const pid_t process = spawn(arguments, Output::inherit);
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
