// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/snooze.h"

#include "alarms/alarm_entry.h"
#include "alarms/snoozed_alarms_dialog.h"
#include "platform/window.h"
#include "shell/config_store.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

namespace tickora {

using namespace platform;

namespace {

constexpr std::int64_t millisecondsPerMinute = 60'000;
constexpr std::int64_t millisecondsPerSecond = 1'000;
// Room for 25 entries of the longest form in the profile's value.
constexpr std::size_t snoozedValueSize = 1024;
constexpr char entrySeparator = ';';

// One slot per alarm, and a slot's position is the alarm index. Snoozing an alarm again replaces
// its earlier snooze.
std::array<std::optional<Snooze>, alarmCount>& waiting() {
    static std::array<std::optional<Snooze>, alarmCount> snoozes{};
    return snoozes;
}

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs count as blanks; all-blank text gives an empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number that is all of `text`.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus but no plus sign or blanks. The end check rejects trailing
    // text such as "12a", and empty text is refused.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "1994-07-07": the date an alarm went off.
std::optional<LocalTime> dateFromText(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const std::optional<int> year = wholeNumber<int>(text.substr(0, 4));
    const std::optional<int> month = wholeNumber<int>(text.substr(5, 2));
    const std::optional<int> day = wholeNumber<int>(text.substr(8, 2));
    // Checks month 1..12 and day 1..31 after the dashes have been checked at positions 4 and 7.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    LocalTime date;
    date.year = *year;
    date.month = *month;
    date.day = *day;
    return date;
}

std::optional<Snooze> snoozeFromText(std::string_view entry) {
    std::vector<std::string_view> fields;
    entry = trimmed(entry);
    // Splits the entry on runs of blanks. It needs exactly three fields: the alarm number 1..25,
    // the due moment in UTC seconds, and the date it went off.
    while (!entry.empty()) {
        const std::size_t end = entry.find_first_of(" \t");
        fields.push_back(entry.substr(0, end));
        entry = end == std::string_view::npos ? std::string_view() : trimmed(entry.substr(end));
    }
    if (fields.size() != 3) {
        return std::nullopt;
    }
    const std::optional<int> number = wholeNumber<int>(fields[0]);
    const std::optional<std::int64_t> dueSeconds = wholeNumber<std::int64_t>(fields[1]);
    const std::optional<LocalTime> wentOff = dateFromText(fields[2]);
    // The seconds are capped so that multiplying by 1000 below cannot overflow 64 bits.
    constexpr std::int64_t latestSecond = std::numeric_limits<std::int64_t>::max() / millisecondsPerSecond;
    if (!number || *number < 1 || *number > static_cast<int>(alarmCount) || !dueSeconds || *dueSeconds < 0 ||
        *dueSeconds > latestSecond || !wentOff) {
        return std::nullopt;
    }
    // The stored number is one-based: "3 120" followed by a valid date gives index 2 and dueUtc
    // 120000.
    return Snooze{static_cast<std::size_t>(*number - 1), *dueSeconds * millisecondsPerSecond, *wentOff};
}

// The list changed: the profile keeps it, and an open list of snoozes shows it.
void listChanged() {
    writeProfile(snoozedKey, snoozesProfileText(snoozedAlarms()));
    // The open list is told to refresh only while its window still exists.
    if (isWindow(snoozedAlarmsDialog())) {
        sendMessage(snoozedAlarmsDialog(), snoozeListChangedMessage, 0, 0);
    }
}

}  // namespace

std::uint16_t snoozeMinutesFromText(std::string_view text) {
    const std::optional<int> minutes = wholeNumber<int>(trimmed(text));
    // Text that is not a whole number within 0..longestSnoozeMinutes gives defaultSnoozeMinutes
    // instead of an error.
    if (!minutes || *minutes < 0 || *minutes > longestSnoozeMinutes) {
        return defaultSnoozeMinutes;
    }
    return static_cast<std::uint16_t>(*minutes);
}

std::string snoozesProfileText(const std::vector<Snooze>& snoozes) {
    std::string text;
    for (const Snooze& snooze : snoozes) {
        char entry[64];
        // Each snooze is written as a one-based number, the due seconds and the date. Entries are
        // joined by ';' with none after the last. Due times set by snoozeAlarm are whole minutes,
        // so dividing to seconds loses nothing.
        std::snprintf(entry, sizeof entry, "%zu %lld %04d-%02d-%02d", snooze.index + 1,
                      static_cast<long long>(snooze.dueUtc / millisecondsPerSecond), snooze.wentOff.year,
                      snooze.wentOff.month, snooze.wentOff.day);
        if (!text.empty()) {
            text += entrySeparator;
        }
        text += entry;
    }
    return text;
}

std::vector<Snooze> snoozesFromProfileText(std::string_view text) {
    std::array<std::optional<Snooze>, alarmCount> found{};
    // Unreadable entries are skipped, including empty ones between two separators. A later entry
    // for the same alarm replaces an earlier one.
    while (!text.empty()) {
        const std::size_t end = text.find(entrySeparator);
        if (const std::optional<Snooze> snooze = snoozeFromText(text.substr(0, end))) {
            found[snooze->index] = snooze;
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    std::vector<Snooze> snoozes;
    // Read back in slot order, so the result is in alarm-number order, not due order.
    for (const std::optional<Snooze>& snooze : found) {
        if (snooze) {
            snoozes.push_back(*snooze);
        }
    }
    return snoozes;
}

void snoozeAlarm(std::size_t index, const LocalTime& wentOff) {
    const std::uint16_t minutes = shell().snoozeMinutes;
    // A snooze length of 0 turns snoozing off, and then nothing is stored.
    if (index >= alarmCount || minutes == 0) {
        return;
    }
    const std::int64_t now = platform::clock().utcMilliseconds();
    // From the start of the minute, as the alarms count: snoozed at 7:05
    // (and some seconds) for 10 minutes, it goes off as 7:15 begins.
    const std::int64_t minuteStart =
        now - ((now % millisecondsPerMinute) + millisecondsPerMinute) % millisecondsPerMinute;
    // Only the date of the went-off time is kept, since the profile stores nothing finer.
    LocalTime date;
    date.year = wentOff.year;
    date.month = wentOff.month;
    date.day = wentOff.day;
    waiting()[index] = Snooze{index, minuteStart + minutes * millisecondsPerMinute, date};
    listChanged();
}

std::vector<Snooze> snoozedAlarms() {
    std::vector<Snooze> snoozes;
    for (const std::optional<Snooze>& snooze : waiting()) {
        if (snooze) {
            snoozes.push_back(*snooze);
        }
    }
    // The sort is stable, so snoozes due at the same moment keep alarm-number order.
    std::stable_sort(snoozes.begin(), snoozes.end(),
                     [](const Snooze& left, const Snooze& right) { return left.dueUtc < right.dueUtc; });
    return snoozes;
}

void cancelSnooze(std::size_t index) {
    // The profile is rewritten only when a snooze was actually removed.
    if (index < alarmCount && waiting()[index]) {
        waiting()[index].reset();
        listChanged();
    }
}

void cancelAllSnoozes() {
    // As in cancelSnooze, the profile is written only if some slot was filled.
    if (std::any_of(waiting().begin(), waiting().end(), [](const auto& snooze) { return snooze.has_value(); })) {
        waiting() = {};
        listChanged();
    }
}

std::optional<Snooze> takeDueSnooze(std::int64_t nowUtc, bool (*mayGoOff)(std::size_t index)) {
    // Walks the snoozes in due order and stops at the first one not yet due. A due snooze that
    // mayGoOff refuses stays waiting, and the next one is tried. Each call removes and returns at
    // most one snooze.
    for (const Snooze& snooze : snoozedAlarms()) {
        if (snooze.dueUtc > nowUtc) {
            break;
        }
        if (mayGoOff(snooze.index)) {
            waiting()[snooze.index].reset();
            listChanged();
            return snooze;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> nextSnoozeDue() {
    const std::vector<Snooze> snoozes = snoozedAlarms();
    return snoozes.empty() ? std::nullopt : std::optional<std::int64_t>(snoozes.front().dueUtc);
}

void loadSnoozes() {
    // The slots are cleared first, so entries missing from the profile do not survive. listChanged
    // is not called, so loading does not write the profile back.
    resetSnoozes();
    for (const Snooze& snooze : snoozesFromProfileText(readProfileRaw(snoozedKey, snoozedValueSize))) {
        waiting()[snooze.index] = snooze;
    }
}

void resetSnoozes() { waiting() = {}; }

}  // namespace tickora
