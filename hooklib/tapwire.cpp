// SPDX-License-Identifier: GPL-3.0-or-later
// The hook's two entries and the thread that watches for input on a display
// connection of its own (activity_watch.h). The thread spends its life in
// one wait on that connection and on an eventfd that stop() writes, so it
// wakes only when the watch has something to do and ends at once when told.
//
// All symbols are hidden (see CMakeLists.txt) except the two entries.
#include "tapwire/tapwire.h"

#include "activity_watch.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#define TAPWIRE_EXPORT __attribute__((visibility("default")))

namespace tapwire {
namespace {

// The watcher thread's name, as top -H and /proc/<pid>/task show it.
constexpr const char* threadName = "tapwire";

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// What the thread works with; it lets go of them when it ends, the watch
// before the connection that the watch uses.
struct Session {
    DisplayConnection display;
    std::unique_ptr<ActivityWatch> watch;
    ReportRoutine* report = nullptr;
    int stopEvent = -1;
};

// poll() takes whole milliseconds; rounding up keeps the thread from waking
// just before a look is due and then once more for it.
int pollTimeout(std::optional<SteadyClock::duration> wait) {
    if (!wait) {
        return -1;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*wait).count());
}

// Xlib ends the whole process when a connection breaks, unless told
// otherwise. The desktop going away (the end of the X session) is the
// program's business, not the hook's: the hook only falls silent. The I/O
// error handler is one for the whole process, so it answers for the hook's
// own connection and hands every other one on to the handler before it.
std::atomic<Display*> hookDisplay{nullptr};
XIOErrorHandler previousIOErrorHandler = nullptr;

int onIOError(Display* display) {
    if (display == hookDisplay.load()) {
        return 0;  // Xlib then calls the display's exit handler below
    }
    return previousIOErrorHandler ? previousIOErrorHandler(display) : 0;
}

void onConnectionLost(Display*, void*) {}

bool connectionLost(Display* display) { return xcb_connection_has_error(XGetXCBConnection(display)) != 0; }

void run(Session session) {
    pthread_setname_np(pthread_self(), threadName);
    pollfd waits[] = {
        {ConnectionNumber(session.display.get()), POLLIN, 0},
        {session.stopEvent, POLLIN, 0},
    };
    const pollfd& stopWait = waits[1];
    for (;;) {
        if (connectionLost(session.display.get())) {
            return;
        }
        if (session.watch->update(SteadyClock::now())) {
            session.report(1);
        }
        poll(waits, std::size(waits), pollTimeout(session.watch->timeUntilLook(SteadyClock::now())));
        if (stopWait.revents != 0) {
            return;
        }
    }
}

class Watcher {
public:
    ~Watcher() { stop(); }

    bool start();
    bool stop();

private:
    std::mutex controlMutex_;  // one start or stop at a time
    std::thread thread_;
    int stopEvent_ = -1;
};

bool Watcher::start() {
    std::lock_guard control(controlMutex_);
    if (thread_.joinable()) {
        return true;
    }
    auto* report = reinterpret_cast<ReportRoutine*>(dlsym(RTLD_DEFAULT, reportRoutineName));
    if (!report) {
        return false;
    }
    DisplayConnection display(XOpenDisplay(nullptr));
    if (!display) {
        return false;
    }
    XSetIOErrorExitHandler(display.get(), onConnectionLost, nullptr);
    hookDisplay.store(display.get());
    static const XIOErrorHandler installed = previousIOErrorHandler = XSetIOErrorHandler(onIOError);
    (void)installed;
    auto watch = std::make_unique<ActivityWatch>(display.get(), IdleAlarmUse::whenOffered);
    if (watch->method() == WatchMethod::none) {
        return false;
    }
    stopEvent_ = eventfd(0, EFD_CLOEXEC);
    if (stopEvent_ < 0) {
        return false;
    }
    thread_ = std::thread(run, Session{std::move(display), std::move(watch), report, stopEvent_});
    return true;
}

bool Watcher::stop() {
    std::lock_guard control(controlMutex_);
    if (!thread_.joinable()) {
        return false;
    }
    // An eventfd write fails only when its counter would overflow; it is
    // written once per start.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopEvent_, &one, sizeof one);
    thread_.join();
    hookDisplay.store(nullptr);
    close(stopEvent_);
    stopEvent_ = -1;
    return true;
}

Watcher& watcher() {
    static Watcher instance;
    return instance;
}

}  // namespace
}  // namespace tapwire

extern "C" {

TAPWIRE_EXPORT std::int16_t tapwireStart() { return tapwire::watcher().start() ? 1 : 0; }

TAPWIRE_EXPORT std::int16_t tapwireStop() { return tapwire::watcher().stop() ? 1 : 0; }

}  // extern "C"
