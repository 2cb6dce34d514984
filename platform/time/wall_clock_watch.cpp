// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/wall_clock_watch.h"

#include "platform/time/clock.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tickora::platform {
namespace {

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// With no deadline the timer still has to be armed for a clock setting to
// cancel it: a day ahead, armed again at every wait.
constexpr std::int64_t farAheadMilliseconds = 24 * 3600 * millisecondsPerSecond;
// The timer is armed this much after the steady deadline: the loop's own wait
// ends at the deadline and arms it afresh, so it fires only when the wall
// clock ran ahead of the steady one (a resume), never beside the wait.
constexpr std::int64_t behindTheWaitMilliseconds = 50;
constexpr const char* zoneFolder = "/etc";
constexpr const char* zoneFile = "localtime";

std::int64_t realtimeMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * millisecondsPerSecond + now.tv_nsec / nanosecondsPerMillisecond;
}

}  // namespace

WallClockWatch::WallClockWatch()
    : timer_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)),
      zone_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (zone_ >= 0 &&
        ::inotify_add_watch(zone_, zoneFolder, IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
        ::close(zone_);
        zone_ = -1;
    }
}

WallClockWatch::~WallClockWatch() {
    if (timer_ >= 0) {
        ::close(timer_);
    }
    if (zone_ >= 0) {
        ::close(zone_);
    }
}

void WallClockWatch::arm(std::optional<std::int64_t> deadline) {
    if (timer_ < 0) {
        return;
    }
    armedFor_ = deadline;
    // The wall clock's reading at the steady deadline, on the computer's own
    // clock (TICKORA_TIME runs on with it).
    const std::int64_t ahead =
        deadline ? std::max<std::int64_t>(*deadline - clock().steadyMilliseconds(), 0) : farAheadMilliseconds;
    const std::int64_t at = realtimeMilliseconds() + ahead + behindTheWaitMilliseconds;
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(at / millisecondsPerSecond);
    when.it_value.tv_nsec = static_cast<long>((at % millisecondsPerSecond) * nanosecondsPerMillisecond);
    ::timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

bool WallClockWatch::takeChange() {
    bool changed = false;
    if (timer_ >= 0) {
        std::uint64_t expirations = 0;
        const ssize_t got = ::read(timer_, &expirations, sizeof expirations);
        if (got < 0 && errno == ECANCELED) {
            changed = true;  // the clock was set
        } else if (got == sizeof expirations) {
            // Fired: after a resume, when the steady deadline is still
            // ahead; past the deadline it only says the loop was late.
            changed = !armedFor_ || clock().steadyMilliseconds() < *armedFor_;
        }
    }
    if (zone_ >= 0) {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got = 0; (got = ::read(zone_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t offset = 0; offset < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && std::strcmp(event->name, zoneFile) == 0) {
                    changed = true;
                    ::tzset();
                }
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    return changed;
}

}  // namespace tickora::platform
