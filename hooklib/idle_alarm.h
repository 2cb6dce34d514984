// SPDX-License-Identifier: GPL-3.0-or-later
// The X server's IDLETIME counter (the SYNC extension) and one alarm on it.
//
// The counter holds the milliseconds since the last keyboard or pointer
// input on any device. The alarm is a negative transition through a
// threshold: the server sends an event on the connection when the idle time
// falls below the threshold having been at or above it, which is what the
// first input after a quiet spell does. Until then the alarm costs this
// side nothing at all.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

using Display = struct _XDisplay;
union _XEvent;

namespace tapwire {

class IdleAlarm {
public:
    // Nothing when the server offers no SYNC extension or no IDLETIME counter.
    static std::unique_ptr<IdleAlarm> open(Display* display);

    // X resource ids, as XSyncCounter and XSyncAlarm are.
    using ResourceId = unsigned long;

    IdleAlarm(Display* display, ResourceId idleCounter, int eventBase);
    ~IdleAlarm();  // disarms
    IdleAlarm(const IdleAlarm&) = delete;
    IdleAlarm& operator=(const IdleAlarm&) = delete;

    // The idle time now, read in one round trip; nothing when the server
    // did not answer.
    std::optional<std::chrono::milliseconds> idleTime();

    // Arms the alarm at the threshold unless it is armed already. Like
    // disarm(), the request leaves with the connection's next flush.
    void arm(std::chrono::milliseconds threshold);
    // Removes the alarm, so that the server watches the counter no longer.
    void disarm();
    bool armed() const { return alarm_ != noAlarm; }

    // True when the event tells that the armed alarm went off. Events of an
    // alarm disarmed since are not taken.
    bool wentOff(const _XEvent& event) const;

private:
    static constexpr ResourceId noAlarm = 0;  // X's None

    Display* display_;
    ResourceId idleCounter_;
    int eventBase_;
    ResourceId alarm_ = noAlarm;
};

}  // namespace tapwire
