// SPDX-License-Identifier: GPL-3.0-or-later
#include "idle_alarm.h"

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tapwire {
namespace {

constexpr std::string_view idleCounterName = "IDLETIME";

// A SYNC value is a signed 64-bit number sent as two 32-bit halves.
std::int64_t toInteger(XSyncValue value) {
    const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(XSyncValueHigh32(value)));
    return static_cast<std::int64_t>(high << 32 | XSyncValueLow32(value));
}

XSyncValue toValue(std::int64_t integer) {
    XSyncValue value;
    const auto bits = static_cast<std::uint64_t>(integer);
    XSyncIntsToValue(&value, static_cast<unsigned int>(bits & 0xFFFF'FFFFu), static_cast<int>(bits >> 32));
    return value;
}

}  // namespace

static_assert(None == 0, "noAlarm stands for None");

std::unique_ptr<IdleAlarm> IdleAlarm::open(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XSyncQueryExtension(display, &eventBase, &errorBase) || !XSyncInitialize(display, &major, &minor)) {
        return nullptr;
    }
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    XSyncCounter idleCounter = None;
    for (int index = 0; index < count; ++index) {
        if (counters[index].name && counters[index].name == idleCounterName) {
            idleCounter = counters[index].counter;
        }
    }
    if (counters) {
        XSyncFreeSystemCounterList(counters);
    }
    if (idleCounter == None) {
        return nullptr;
    }
    return std::make_unique<IdleAlarm>(display, idleCounter, eventBase);
}

IdleAlarm::IdleAlarm(Display* display, ResourceId idleCounter, int eventBase)
    : display_(display), idleCounter_(idleCounter), eventBase_(eventBase) {}

IdleAlarm::~IdleAlarm() { disarm(); }

std::optional<std::chrono::milliseconds> IdleAlarm::idleTime() {
    XSyncValue value;
    if (!XSyncQueryCounter(display_, idleCounter_, &value)) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(toInteger(value));
}

void IdleAlarm::arm(std::chrono::milliseconds threshold) {
    if (armed()) {
        return;
    }
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = idleCounter_;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.wait_value = toValue(threshold.count());
    attributes.trigger.test_type = XSyncNegativeTransition;
    // With the default delta of 1 the threshold would creep up by a
    // millisecond each time the alarm goes off.
    attributes.delta = toValue(0);
    attributes.events = True;
    alarm_ = XSyncCreateAlarm(display_,
                              XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta |
                                  XSyncCAEvents,
                              &attributes);
}

void IdleAlarm::disarm() {
    if (!armed()) {
        return;
    }
    // The server tells everyone who takes an alarm's events that it has been
    // destroyed; taking them no longer first spares the watcher that wake-up.
    XSyncAlarmAttributes attributes{};
    attributes.events = False;
    XSyncChangeAlarm(display_, alarm_, XSyncCAEvents, &attributes);
    XSyncDestroyAlarm(display_, alarm_);
    alarm_ = noAlarm;
}

bool IdleAlarm::wentOff(const XEvent& event) const {
    if (!armed() || event.type != eventBase_ + XSyncAlarmNotify) {
        return false;
    }
    // Xlib hands extension events over in the XEvent union, which is larger.
    static_assert(sizeof(XSyncAlarmNotifyEvent) <= sizeof(XEvent));
    XSyncAlarmNotifyEvent notice;
    std::memcpy(&notice, &event, sizeof notice);
    return notice.alarm == alarm_ && notice.state != XSyncAlarmDestroyed;
}

}  // namespace tapwire
