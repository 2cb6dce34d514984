// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_field_check.h"

#include "display/date_time_text.h"
#include "kalendo/kalendo.h"

namespace tickora {
namespace {

constexpr long lastHour = 23;
constexpr long lastMinute = 59;
constexpr long lastMonth = 12;
constexpr int firstYear = 1000;
constexpr int lastYear = 9999;

bool within(long value, long first, long last) { return value >= first && value <= last; }

}  // namespace

bool isAlarmTime(std::string_view text) {
    const TypedTime typed = readTypedTime(text);
    return !typed.trailingText && within(typed.hour.value_or(0), 0, lastHour) &&
           within(typed.minute.value_or(0), 0, lastMinute);
}

bool isAlarmDate(std::string_view text, std::uint16_t dateOrder) {
    const TypedDate typed = readTypedDate(text, dateOrder);
    if (typed.trailingText || !typed.month || !typed.day || !typed.year) {
        return false;
    }
    const int year = fullYear(static_cast<int>(*typed.year));
    if (!within(*typed.month, 1, lastMonth) || !within(*typed.day, 1, 31) || !within(year, firstYear, lastYear)) {
        return false;
    }
    // A day the calendar has comes back unchanged from the library's
    // arithmetic; the 31st of a shorter month comes back in the next one.
    CalendarDate same{};
    INPUT(static_cast<std::int16_t>(*typed.month), static_cast<std::int16_t>(*typed.day),
          static_cast<std::int16_t>(year), 0, &same);
    return same.month == *typed.month && same.day == *typed.day && same.year == year;
}

}  // namespace tickora
