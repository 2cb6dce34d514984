// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_field_check.h"

#include "display/date_time_text.h"
#include "kalendo/kalendo.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"

#include <cstdio>
#include <string>

namespace tickora {
namespace {

// Inclusive bounds of each typed part; the year bounds admit only years of four digits.
constexpr long lastHour = 23;
constexpr long lastMinute = 59;
constexpr long lastMonth = 12;
constexpr int firstYear = 1000;
constexpr int lastYear = 9999;

// The fields as the dialog reads them: 28 characters.
constexpr std::size_t fieldBufferSize = 29;

// Both ends count: within(23, 0, 23) is true, within(24, 0, 23) is false.
bool within(long value, long first, long last) { return value >= first && value <= last; }

// snprintf cuts the text to the 200-byte buffer and always ends it with a NUL, so the returned
// string never runs past it.
std::string unreachableTimeMessage(int alarmNumber) {
    char message[200];
    std::snprintf(message, sizeof message,
                  "The time of Alarm %d is not a time of day.\n\nType it as hours:minutes, from 0:00 to 23:59, such "
                  "as 7:05 or 19:30; AM and PM are chosen with their buttons.",
                  alarmNumber);
    return message;
}

// Any order other than day-month-year or year-month-day is named month-day-year, and the example
// is written in that same order.
std::string unreachableDateMessage(int alarmNumber, std::uint16_t dateOrder) {
    const char* order = dateOrder == preferences::orderDmy   ? "day-month-year"
                        : dateOrder == preferences::orderYmd ? "year-month-day"
                                                             : "month-day-year";
    // The example in the same order: Christmas of a year of four digits.
    const std::string example = dateFieldText(12, 25, 2026, dateOrder);
    char message[200];
    std::snprintf(message, sizeof message,
                  "The date of Alarm %d is not a day of the calendar.\n\nType it as %s, such as %s.", alarmNumber,
                  order, example.c_str());
    return message;
}

// The message comes first; then the whole text (0 to -1) is selected and the field takes the
// focus, so typing replaces the bad entry.
void refuseField(platform::WindowHandle dialog, int field, const std::string& message) {
    platform::messageBox(dialog, message, "Tickora", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    platform::setEditSelection(dialog, field, 0, -1);
    platform::setDlgFocus(dialog, field);
}

// A size of 29 includes the NUL, so at most 28 characters are read and checked; anything beyond
// them is never seen.
std::string fieldText(platform::WindowHandle dialog, int field) {
    return platform::getDlgItemText(dialog, field, fieldBufferSize);
}

}  // namespace

bool isAlarmTime(std::string_view text) {
    const TypedTime typed = readTypedTime(text);
    // A missing hour or minute counts as 0, so "" and ":" pass as 0:00; "99999:5" fails on the
    // hour, and "7:05 pm" fails on its trailing text.
    return !typed.trailingText && within(typed.hour.value_or(0), 0, lastHour) &&
           within(typed.minute.value_or(0), 0, lastMinute);
}

bool isAlarmDate(std::string_view text, std::uint16_t dateOrder) {
    const TypedDate typed = readTypedDate(text, dateOrder);
    // Unlike the time, every part must be present: "12/25" has no year and is refused.
    if (typed.trailingText || !typed.month || !typed.day || !typed.year) {
        return false;
    }
    // The year is widened as the dialogs read it before the 1000..9999 test, so the range applies
    // to the full year.
    const int year = fullYear(static_cast<int>(*typed.year));
    if (!within(*typed.month, 1, lastMonth) || !within(*typed.day, 1, 31) || !within(year, firstYear, lastYear)) {
        return false;
    }
    // A day the calendar has comes back unchanged from the library's
    // arithmetic; the 31st of a shorter month comes back in the next one.
    CalendarDate same{};
    // An offset of 0 days: a real day comes back as it went in, while February 31 comes back as a
    // day of March.
    INPUT(static_cast<std::int16_t>(*typed.month), static_cast<std::int16_t>(*typed.day),
          static_cast<std::int16_t>(year), 0, &same);
    // Any changed part means the typed day is not in the calendar.
    return same.month == *typed.month && same.day == *typed.day && same.year == year;
}

bool alarmFieldsHold(platform::WindowHandle dialog, std::uint16_t dateOrder) {
    // With &&, the date is not read when the time already fails.
    return isAlarmTime(fieldText(dialog, alarmSettings::time)) &&
           isAlarmDate(fieldText(dialog, alarmSettings::date), dateOrder);
}

bool checkAlarmFields(platform::WindowHandle dialog, int alarmNumber, std::uint16_t dateOrder) {
    // The time is checked first and each failure returns at once, so a single message names only
    // the first bad field.
    if (!isAlarmTime(fieldText(dialog, alarmSettings::time))) {
        refuseField(dialog, alarmSettings::time, unreachableTimeMessage(alarmNumber));
        return false;
    }
    if (!isAlarmDate(fieldText(dialog, alarmSettings::date), dateOrder)) {
        refuseField(dialog, alarmSettings::date, unreachableDateMessage(alarmNumber, dateOrder));
        return false;
    }
    return true;
}

}  // namespace tickora
