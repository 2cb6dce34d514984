// SPDX-License-Identifier: GPL-3.0-or-later
// What the hook's thread knows of the person's input, and when it has to
// look at the server's idle time next.
//
// Where the server has the SYNC extension's IDLETIME counter, the watch is
// asleep while the person does nothing: an alarm on the counter wakes it at
// the first input. Input is then reported at once, and while it goes on the
// watch looks at the idle time once a second instead, until a look finds
// the person quiet since the look before and the alarm is armed again.
// Other servers are polled once a second through the XScreenSaver extension.
//
// The watch takes its caller's connection, waits on nothing itself, and is
// driven by two calls around the caller's wait on that connection:
//
//   for (;;) {
//       if (watch.update(SteadyClock::now())) report();
//       wait for the connection, for at most watch.timeUntilLook(now), or forever when it is nothing
//   }
#pragma once

#include <chrono>
#include <memory>
#include <optional>

using Display = struct _XDisplay;

namespace tapwire {

class IdleAlarm;
class ScreenSaverIdle;

using SteadyClock = std::chrono::steady_clock;

// Whether the watch uses the idle alarm when the server offers one. The hook
// always does; `never` polls as on a server without it.
enum class IdleAlarmUse { whenOffered, never };

enum class WatchMethod {
    idleAlarm,  // asleep until input, looking once a second while input goes on
    polling,    // looking at the XScreenSaver idle time once a second
    none,       // the server offers neither: there is nothing to watch with
};

class ActivityWatch {
public:
    // The connection must outlive the watch. The first update() looks.
    ActivityWatch(Display* display, IdleAlarmUse use);
    ~ActivityWatch();
    ActivityWatch(const ActivityWatch&) = delete;
    ActivityWatch& operator=(const ActivityWatch&) = delete;

    WatchMethod method() const;

    // How long the caller may wait on the connection before the next
    // update(); nothing when only an event on the connection brings news.
    std::optional<SteadyClock::duration> timeUntilLook(SteadyClock::time_point now) const;

    // Takes the events that have come in on the connection and looks at the
    // idle time when a look is due. True when it found input that happened
    // since the previous update() that found some. Leaves nothing unread in
    // the connection's queue and nothing unsent, so that the caller's wait
    // sees the next event.
    bool update(SteadyClock::time_point now);

private:
    struct Look {
        std::chrono::milliseconds idleTime;
        SteadyClock::time_point time;
    };

    bool look(SteadyClock::time_point now);
    bool takeAlarmEvents();
    void lookAgainInASecond(SteadyClock::time_point now);
    std::optional<std::chrono::milliseconds> idleTime();

    Display* display_;
    // At most one of the two: the alarm where the server offers it.
    std::unique_ptr<IdleAlarm> idleAlarm_;
    std::unique_ptr<ScreenSaverIdle> screenSaverIdle_;
    std::optional<Look> lastLook_;
    // Nothing while asleep on the alarm.
    std::optional<SteadyClock::time_point> nextLook_;
};

}  // namespace tapwire
