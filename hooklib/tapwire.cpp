// The hook watches the X server's idle time (the XScreenSaver extension) on a
// thread of its own with its own display connection. Every keyboard or mouse
// event anywhere on the display starts the idle time again from zero, so a
// look that finds less idle time than the previous look plus the time waited
// in between knows that input happened in between, and reports it.
//
// All symbols are hidden (see CMakeLists.txt) except the two entries.
#include "tapwire/tapwire.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#define TAPWIRE_EXPORT __attribute__((visibility("default")))

namespace tapwire {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto lookInterval = std::chrono::milliseconds(250);

// The idle time and the time waited are measured on two clocks (the server's
// and ours) and the thread may be held up between a reply and reading our
// clock, so differences below this are not taken as input.
constexpr std::int64_t toleranceMilliseconds = 100;

class Watcher {
public:
    ~Watcher() { stop(); }

    bool start();
    bool stop();

private:
    void run(Display* display, XScreenSaverInfo* info, ReportRoutine* report);

    std::mutex controlMutex_;  // one start or stop at a time
    std::thread thread_;

    std::mutex mutex_;  // guards stopping_
    std::condition_variable wake_;
    bool stopping_ = false;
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
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo* info =
        XScreenSaverQueryExtension(display, &eventBase, &errorBase) ? XScreenSaverAllocInfo() : nullptr;
    if (!info) {
        XCloseDisplay(display);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread(&Watcher::run, this, display, info, report);
    return true;
}

bool Watcher::stop() {
    std::lock_guard control(controlMutex_);
    if (!thread_.joinable()) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    return true;
}

void Watcher::run(Display* display, XScreenSaverInfo* info, ReportRoutine* report) {
    std::optional<std::int64_t> lastIdle;  // milliseconds, at the previous look
    SteadyClock::time_point lastLook;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        const SteadyClock::time_point now = SteadyClock::now();
        if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
            const auto idle = static_cast<std::int64_t>(info->idle);
            if (lastIdle) {
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastLook).count();
                // Without input the idle time has grown by exactly the time waited.
                if (idle + toleranceMilliseconds < *lastIdle + waited) {
                    report(1);
                }
            }
            lastIdle = idle;
            lastLook = now;
        }
        lock.lock();
        wake_.wait_for(lock, lookInterval, [this] { return stopping_; });
    }
    lock.unlock();
    XFree(info);
    XCloseDisplay(display);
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
