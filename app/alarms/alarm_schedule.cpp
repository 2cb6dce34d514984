// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_schedule.h"

#include "alarms/alarm_entry.h"
#include "alarms/alarm_firing.h"
#include "alarms/late_alarms.h"
#include "alarms/snooze.h"
#include "kalendo/kalendo.h"
#include "platform/time/clock.h"
#include "platform/window.h"
#include "shell/config_store.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

#include <array>

namespace tickora {

using namespace platform;

namespace {

// The minute (date and time of day) each alarm last went off in. The scan's
// minute mark keeps it from being tested twice in one minute; this keeps it
// from going off twice in one minute when the clock is set back over it.
struct FiredMinute {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = -1;
    int minute = -1;
    bool operator==(const FiredMinute&) const = default;
};

std::array<FiredMinute, alarmCount>& lastFired() {
    static std::array<FiredMinute, alarmCount> fired{};
    return fired;
}

FiredMinute minuteOf(const LocalTime& now) { return FiredMinute{now.year, now.month, now.day, now.hour, now.minute}; }

// Whether today lies a whole number of periods (14, 21 or 28 days) from
// the anchor, before or after it.
bool periodMatches(const CalendarDate& anchor, const LocalTime& today, int days) {
    return ISCORRECTDATE(anchor.month, anchor.day, anchor.year, static_cast<std::int16_t>(today.month),
                         static_cast<std::int16_t>(today.day), static_cast<std::int16_t>(today.year),
                         static_cast<std::int16_t>(days)) == 1;
}

// Whether the scan looks at the alarm at all: it is on and, while the Delay
// mode keeps the clock hidden, marked to go off even then.
bool isWatched(std::size_t index) {
    const AlarmEntry& alarm = alarms()[index];
    return alarm.enabled == 1 && (shell().hiddenByDelay == 0 || alarm.evenIfSaverActive != 0);
}

// Lets the alarm go off for the minute `dueAt` unless it already went off
// in that minute.
//
// The clock timer runs on while the alarm's note is up, so the caption keeps
// the time (minutes, seconds, timers, the date at midnight) for as long as the
// note stays; a clock that showed the minute before the alarm beside its note
// would be showing a wrong time. The marks keep every alarm to once a minute
// in the nested scans, and the caption is brought up to the alarm's minute
// before the note appears, since the scan runs before the caption's step.
void goOff(WindowHandle window, std::size_t index, const LocalTime& dueAt, Ringing ringing = Ringing::first) {
    if (ringing == Ringing::first) {
        if (lastFired()[index] == minuteOf(dueAt)) {
            return;
        }
        lastFired()[index] = minuteOf(dueAt);
    }
    showWindow(window, Show::showNA);
    if (!isIconic(window)) {
        refreshCaption(window);
    }
    if (shell().flashOnAlarm != 0) {
        flashWindow(window, true);
        flashWindow(window, false);
    }
    fireAlarm(window, index, dueAt, ringing);
}

// A snooze goes off whether its alarm is still on or not (a One Date alarm
// is off once it went off), but keeps to the Delay mode's rule; one that
// must wait for it goes off when the clock shows again.
bool snoozeIsWatched(std::size_t index) {
    return shell().hiddenByDelay == 0 || alarms()[index].evenIfSaverActive != 0;
}

}  // namespace

bool isAlarmDue(std::size_t index, bool requireTime) { return isAlarmDueAt(index, localTime(), requireTime); }

bool isAlarmDueAt(std::size_t index, const LocalTime& today, bool requireTime) {
    const AlarmEntry& alarm = alarms()[index];
    const bool dayMatch = alarm.weekdays[today.dayOfWeek] != 0;
    const bool timeMatch = !requireTime || (alarm.hour == today.hour && alarm.minute == today.minute);

    // The first date on or after the start date that falls on today's
    // weekday: the phase of the weekly periods.
    const std::int16_t startWeekday = CALC_DAYOFWEEK(alarm.month, alarm.day, static_cast<std::int16_t>(alarm.year));
    const int offset = ((today.dayOfWeek - startWeekday) % 7 + 7) % 7;
    CalendarDate anchor{};
    INPUT(alarm.month, alarm.day, static_cast<std::int16_t>(alarm.year), offset, &anchor);

    // Week of the month: days 1-7 are the first week, 29-31 the fifth.
    const int weekOfMonth = (today.day - 1) / 7;
    const bool weekMatch = weekOfMonth >= 0 && weekOfMonth < 5 && alarm.weekOfMonth[weekOfMonth] != 0;

    const bool repeatingRule = dayMatch && timeMatch &&
                               ((alarm.everyOtherWeek != 0 && periodMatches(anchor, today, 14)) ||
                                (alarm.everyThirdWeek != 0 && periodMatches(anchor, today, 21)) ||
                                (alarm.everyFourthWeek != 0 && periodMatches(anchor, today, 28)) ||
                                alarm.everyWeek != 0 || weekMatch);
    const bool oneDateRule = alarm.dateMode == oneDateMode && alarm.month == today.month &&
                             alarm.day == today.day && alarm.year == today.year && timeMatch;
    return repeatingRule || oneDateRule;
}

void scanAlarms(WindowHandle window) {
    ShellState& state = shell();
    if (noticeClockJump() != ClockJump::none) {
        // The marks keep only the minute of the hour, so after a jump one may
        // name the new minute by chance: every alarm is tested afresh in it.
        state.lastAlarmMinute.fill(untestedMinute);
    }
    // Late alarms go off first, in the order of their minutes; a scan nested
    // in the firing of one takes the next, as alarms of one minute do.
    while (const std::optional<LateAlarm> late = takeLateAlarm()) {
        if (isWatched(late->index)) {
            goOff(window, late->index, late->dueAt);
        }
    }
    // Snoozes due by now go off next, soonest first, each taken off the
    // list before its note opens; one found too late by the late alarms'
    // rules is dropped.
    while (const std::optional<Snooze> snooze =
               takeDueSnooze(platform::clock().utcMilliseconds(), snoozeIsWatched)) {
        if (dueMomentGoesOffNow(snooze->dueUtc)) {
            goOff(window, snooze->index, snooze->wentOff, Ringing::snoozed);
        }
    }
    // The time is read again after each alarm that went off: its note or
    // sound may have taken a while.
    LocalTime now = localTime();
    for (std::size_t index = 0; index < alarmCount; ++index) {
        if (!isWatched(index)) {
            continue;
        }
        // The mark is set before the test, whatever it finds, so a scan
        // nested inside a firing never tests the same alarm again.
        if (state.lastAlarmMinute[index] == now.minute) {
            continue;
        }
        state.lastAlarmMinute[index] = static_cast<std::uint8_t>(now.minute);
        if (isAlarmDueAt(index, now, true)) {
            goOff(window, index, now);
            now = localTime();
        }
    }
}

void remindAlarmsAtStartup(WindowHandle window) {
    for (std::size_t index = 0; index < alarmCount; ++index) {
        AlarmEntry& alarm = alarms()[index];
        if (alarm.remindOnStartup == 0 || alarm.enabled == 0 || !isAlarmDue(index, false)) {
            continue;
        }
        // A One Date alarm reminded of keeps its date, so it still goes off
        // at its time today; the firing clears the date, so it is put back.
        const std::uint8_t month = alarm.month;
        const std::uint8_t day = alarm.day;
        const std::uint16_t year = alarm.year;
        fireAlarm(window, index);
        if (alarm.dateMode == oneDateMode) {
            alarm.remindOnStartup = 0;
            alarm.enabled = 1;
            alarm.month = month;
            alarm.day = day;
            alarm.year = year;
        }
    }
}

void resetAlarmSchedule() {
    lastFired() = {};
    resetLateAlarms();
}

}  // namespace tickora
