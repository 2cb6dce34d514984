// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the loop when the wall clock did something a monotonic timer cannot
// see: the clock was set (by the person, the network or a time service), the
// computer resumed from a suspend past the moment the loop sleeps until, or
// the time zone changed.
//
// The ticks sleep on the steady clock, which stands still while the computer
// sleeps, yet their deadlines are times of day (the next minute, the next
// second). A timerfd on CLOCK_REALTIME, armed for the same moment with
// TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, fires on resume when that
// moment has passed, and is cancelled at once whenever the clock is set.
// The time zone is the file /etc/localtime (a link that tools such as
// timedatectl replace), watched with inotify on its folder; a change is read
// again by the C library (tzset) before the ticks wake.
#pragma once

#include <cstdint>
#include <optional>

namespace tickora::platform {

class WallClockWatch {
public:
    WallClockWatch();
    ~WallClockWatch();
    WallClockWatch(const WallClockWatch&) = delete;
    WallClockWatch& operator=(const WallClockWatch&) = delete;

    // Arms the watch for the moment the steady clock (clock().steadyMilliseconds())
    // reaches `deadline`; with none, only for a change of the clock.
    void arm(std::optional<std::int64_t> deadline);
    // The descriptors to wait on (-1 when the kernel refused one).
    int timerDescriptor() const { return timer_; }
    int zoneDescriptor() const { return zone_; }
    // Reads what came on either; true when the clock was set, the computer
    // resumed before the steady deadline came, or the time zone changed.
    bool takeChange();

private:
    int timer_ = -1;
    int zone_ = -1;
    std::optional<std::int64_t> armedFor_;  // steady milliseconds
};

}  // namespace tickora::platform
