// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/late_alarms.h"

#include "alarms/alarm_entry.h"
#include "alarms/alarm_schedule.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

namespace tickora {

using namespace platform;

namespace {

// Late alarms and late moments are looked for no further back than 24 hours, which is 1440
// minutes.
constexpr std::int64_t minutesLookedBack = 24 * 60;
constexpr std::int64_t millisecondsPerMinute = 60'000;

// Kept between scans. lastScan and previousScan let dueMomentGoesOffNow compare this scan with the
// one before it, and queued holds late alarms until takeLateAlarm hands them out.
struct LateAlarmState {
    std::optional<ClockReadings> lastScan;
    // The scan before the last one, and the jump seen between the two.
    std::optional<ClockReadings> previousScan;
    ClockJump lastJump = ClockJump::none;
    std::deque<LateAlarm> queued;
};

// Rounds toward minus infinity, so negative times land in the right minute: -1 ms gives minute -1,
// not 0.
std::int64_t utcMinuteNumber(std::int64_t utcMilliseconds) {
    return utcMilliseconds >= 0 ? utcMilliseconds / millisecondsPerMinute
                                : -((-utcMilliseconds + millisecondsPerMinute - 1) / millisecondsPerMinute);
}

LateAlarmState& lateAlarmState() {
    static LateAlarmState state;
    return state;
}

}  // namespace

std::vector<LateAlarm> findLateAlarms(const LocalTime& lastScanned, const LocalTime& now) {
    const std::int64_t nowMinute = localMinuteNumber(now);
    // Starts after the last scanned minute, but no more than 1439 minutes before now. With last
    // minute 100 and now 105, minutes 101..104 are checked. With last 100 and now 5000, checking
    // starts at 3561.
    const std::int64_t firstMinute = std::max(localMinuteNumber(lastScanned) + 1, nowMinute - minutesLookedBack + 1);
    std::vector<LateAlarm> found;
    // Marks the alarms already found, so each one is reported only for its earliest due minute.
    std::array<bool, alarmCount> seen{};
    for (std::int64_t minute = firstMinute; minute < nowMinute; ++minute) {
        const LocalTime when = localTimeAt(minute * millisecondsPerMinute);
        for (std::size_t index = 0; index < alarmCount; ++index) {
            const AlarmEntry& alarm = alarms()[index];
            // Only the minute of the alarm's own time can make it due; the
            // cheap look at the time spares the calendar work of the others.
            if (seen[index] || alarm.enabled != 1 || alarm.hour != when.hour || alarm.minute != when.minute) {
                continue;
            }
            if (isAlarmDueAt(index, when, true)) {
                seen[index] = true;
                found.push_back(LateAlarm{index, when});
            }
        }
    }
    return found;
}

ClockJump noticeClockJump() {
    LateAlarmState& state = lateAlarmState();
    const ClockReadings now = readClocks();
    // The new readings become lastScan and the old ones previousScan. The jump is cleared first,
    // so the first scan after start-up, with no earlier readings, reports none.
    const std::optional<ClockReadings> before = std::exchange(state.lastScan, now);
    state.previousScan = before;
    state.lastJump = ClockJump::none;
    if (!before) {
        return ClockJump::none;
    }
    const ClockJump jump = classifyJump(*before, now);
    state.lastJump = jump;
    // Nothing is queued after a jump whose skipped minutes did not really pass, or while late
    // alarms are off.
    if (skippedMinutesPassed(jump) && shell().lateAlarms != 0) {
        for (const LateAlarm& late : findLateAlarms(before->local, now.local)) {
            state.queued.push_back(late);
        }
    }
    return jump;
}

bool dueMomentGoesOff(std::int64_t dueUtcMilliseconds, const std::optional<ClockReadings>& previousScan,
                      const ClockReadings& thisScan, ClockJump jump, bool lateAlarmsOn) {
    // Counted in whole UTC minutes, so something due at 7:15:00 and seen at 7:15:59 is 0 minutes
    // late and goes off.
    const std::int64_t minutesLate = utcMinuteNumber(thisScan.utc) - utcMinuteNumber(dueUtcMilliseconds);
    if (minutesLate <= 0) {
        return true;
    }
    if (minutesLate >= minutesLookedBack) {
        return false;
    }
    if (!previousScan) {
        return lateAlarmsOn;  // due while the clock was not running
    }
    // The moment lies after the previous scan and the computer was suspended in between, so it
    // came during the sleep.
    if (dueUtcMilliseconds > previousScan->utc && jump == ClockJump::suspended) {
        return lateAlarmsOn;
    }
    return true;
}

bool dueMomentGoesOffNow(std::int64_t dueUtcMilliseconds) {
    const LateAlarmState& state = lateAlarmState();
    if (!state.lastScan) {
        return true;  // no scan has read the clocks yet: nothing says it is late
    }
    return dueMomentGoesOff(dueUtcMilliseconds, state.previousScan, *state.lastScan, state.lastJump,
                            shell().lateAlarms != 0);
}

std::optional<LateAlarm> takeLateAlarm() {
    std::deque<LateAlarm>& queued = lateAlarmState().queued;
    if (queued.empty()) {
        return std::nullopt;
    }
    // Entries come out in the order noticeClockJump queued them, which is the order findLateAlarms
    // found them in.
    const LateAlarm next = queued.front();
    queued.pop_front();
    return next;
}

// Replaces the whole state, dropping both readings, the last jump and the queue.
void resetLateAlarms() { lateAlarmState() = LateAlarmState{}; }

}  // namespace tickora
