// SPDX-License-Identifier: GPL-3.0-or-later
// Snoozed alarms: an alarm whose note was put off with its Snooze button
// goes off again, the same alarm, after the snooze time. Each alarm has at
// most one snooze waiting; snoozing it again puts it off anew.
//
// A snooze is due at a moment of the wall clock, kept in UTC, so a change of
// daylight saving time does not move it. The list lives in the profile
// (key "Snoozed"), written at every change, so a snooze outlives the end of
// the program. The alarm scan lets the due ones go off; when one is late
// (the computer slept over it, the clock was not running) the rules of the
// late alarms decide (late_alarms.h).
//
// Profile key "SnoozeMinutes": the snooze time, 1 to 120 minutes (10 when
// missing or not such a number); 0 takes the Snooze button off the note.
#pragma once

#include "platform/time/clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickora {

inline constexpr std::uint16_t defaultSnoozeMinutes = 10;
inline constexpr std::uint16_t longestSnoozeMinutes = 120;
inline constexpr char snoozeMinutesKey[] = "SnoozeMinutes";
inline constexpr char snoozedKey[] = "Snoozed";

struct Snooze {
    std::size_t index = 0;        // the alarm, 0..24
    std::int64_t dueUtc = 0;      // milliseconds since 1970 UTC, on a whole minute
    platform::LocalTime wentOff;  // the date the alarm went off on (year, month, day): its title's date
    bool operator==(const Snooze& other) const {
        return index == other.index && dueUtc == other.dueUtc && wentOff.year == other.wentOff.year &&
               wentOff.month == other.wentOff.month && wentOff.day == other.wentOff.day;
    }
};

// The snooze time a profile value names: a whole number of minutes from 0
// to 120, blanks around it allowed; anything else is the default.
std::uint16_t snoozeMinutesFromText(std::string_view text);

// The list as the profile keeps it, "3 786168900 1994-07-07;12 ..." (alarm
// number, due time in seconds since 1970 UTC, the date it went off), and
// back (in the alarms' order). Reading skips entries that are not of that form or name no alarm; a
// later entry for the same alarm replaces an earlier one.
std::string snoozesProfileText(const std::vector<Snooze>& snoozes);
std::vector<Snooze> snoozesFromProfileText(std::string_view text);

// Puts alarm `index` off: due the snooze time after the start of the
// current minute. `wentOff` is the date of its first going off.
void snoozeAlarm(std::size_t index, const platform::LocalTime& wentOff);

// The snoozes waiting, soonest first.
std::vector<Snooze> snoozedAlarms();

void cancelSnooze(std::size_t index);
void cancelAllSnoozes();

// Takes off the list the soonest snooze due at `nowUtc` or before whose
// alarm `mayGoOff` accepts; nothing when none is.
std::optional<Snooze> takeDueSnooze(std::int64_t nowUtc, bool (*mayGoOff)(std::size_t index));

// When the next snooze is due (milliseconds UTC), so the tick can wake for it.
std::optional<std::int64_t> nextSnoozeDue();

// Reads the list from the profile (at start-up), and forgets it (a fresh
// program start, before reading).
void loadSnoozes();
void resetSnoozes();

}  // namespace tickora
