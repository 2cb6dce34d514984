// SPDX-License-Identifier: GPL-3.0-or-later
#include "activity_watch.h"

#include "idle_alarm.h"
#include "screen_saver_idle.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace tapwire {
namespace {

using std::chrono::milliseconds;

// The program's Delay mode counts from the last input, so while input goes
// on it must hear of it about once a second. A server without the idle
// alarm is polled at the same pace.
constexpr auto lookInterval = std::chrono::seconds(1);

// The alarm goes off at the first input after the idle time has reached
// this. A look that finds no input since the look before, a second
// earlier, always finds the idle time past it; it matters at the first
// look, which can go to sleep at once unless input came in the last tenth
// of a second. It is still far above the few milliseconds the server may
// take to notice that input reset the idle time.
constexpr milliseconds alarmThreshold(100);

// The idle time and the time between two looks are measured on two clocks
// (the server's and ours), and the thread may be held up between a reply
// and reading our clock, so differences below this are not taken as input.
constexpr milliseconds tolerance(100);

}  // namespace

ActivityWatch::ActivityWatch(Display* display, IdleAlarmUse use)
    : display_(display), nextLook_(SteadyClock::now()) {
    if (use == IdleAlarmUse::whenOffered) {
        idleAlarm_ = IdleAlarm::open(display);
    }
    if (!idleAlarm_) {
        screenSaverIdle_ = ScreenSaverIdle::open(display);
    }
}

ActivityWatch::~ActivityWatch() {
    idleAlarm_.reset();  // sends the request that removes the alarm
    XFlush(display_);
}

WatchMethod ActivityWatch::method() const {
    if (idleAlarm_) {
        return WatchMethod::idleAlarm;
    }
    return screenSaverIdle_ ? WatchMethod::polling : WatchMethod::none;
}

std::optional<SteadyClock::duration> ActivityWatch::timeUntilLook(SteadyClock::time_point now) const {
    if (!nextLook_ || method() == WatchMethod::none) {
        return std::nullopt;
    }
    return std::max(SteadyClock::duration::zero(), *nextLook_ - now);
}

bool ActivityWatch::update(SteadyClock::time_point now) {
    bool input = false;
    if (nextLook_ && now >= *nextLook_) {
        input = look(now);
    }
    // The alarm's event may have come in during the look's round trip, so
    // the queue is emptied after the look.
    if (takeAlarmEvents()) {
        input = true;
        lastLook_ = Look{milliseconds(0), now};
        lookAgainInASecond(now);
    }
    XFlush(display_);
    return input;
}

bool ActivityWatch::look(SteadyClock::time_point now) {
    // Armed before the idle time is read, so that input just after the read
    // still sets it off.
    if (idleAlarm_) {
        idleAlarm_->arm(alarmThreshold);
    }
    const std::optional<milliseconds> idle = idleTime();
    if (!idle) {
        lookAgainInASecond(now);
        return false;
    }
    // Without input the idle time has grown by exactly the time between the
    // two looks.
    const bool input = lastLook_ && *idle + tolerance < lastLook_->idleTime + (now - lastLook_->time);
    lastLook_ = Look{*idle, now};
    if (idleAlarm_ && !input && *idle >= alarmThreshold) {
        nextLook_.reset();
    } else {
        lookAgainInASecond(now);
    }
    return input;
}

bool ActivityWatch::takeAlarmEvents() {
    bool wentOff = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        wentOff = (idleAlarm_ && idleAlarm_->wentOff(event)) || wentOff;
    }
    return wentOff;
}

// While input goes on the alarm would go off at nearly every pause, so it
// is removed until a look finds the person quiet.
void ActivityWatch::lookAgainInASecond(SteadyClock::time_point now) {
    if (idleAlarm_) {
        idleAlarm_->disarm();
    }
    nextLook_ = now + lookInterval;
}

std::optional<milliseconds> ActivityWatch::idleTime() {
    if (idleAlarm_) {
        return idleAlarm_->idleTime();
    }
    if (screenSaverIdle_) {
        return screenSaverIdle_->idleTime();
    }
    return std::nullopt;
}

}  // namespace tapwire
