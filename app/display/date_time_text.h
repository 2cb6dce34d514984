// SPDX-License-Identifier: GPL-3.0-or-later
// The time and date as the dialogs show them in their edit fields and read
// them back: "15:07:09" and "12-25-2026" (three numbers joined by "-" in the
// order of the date-order preference).
//
// Years: a field shows the full year, so that what is shown reads back
// exactly. A year read from a field is the full year from 1000 on; 100 to
// 999 is the old form, the year minus 1900 ("126" is 2026); below 100 it is
// a two-digit year in the window 1980 to 2079 ("94" is 1994, "27" is 2027).
// A year part that is missing altogether stays 0, which no date accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tickora {

// A field's numbers as typed, before each is cut to the byte it is stored
// in: nothing for a part that is missing. `trailingText` says that something
// other than blanks follows the parts read ("abc", "7:05 pm"); the reading
// passes over it.
struct TypedTime {
    std::optional<long> hour;
    std::optional<long> minute;
    std::optional<long> second;
    bool trailingText = false;
};

struct TypedDate {
    std::optional<long> month;
    std::optional<long> day;
    std::optional<long> year;  // as typed: fullYear says which year it stands for
    bool trailingText = false;
};

struct FieldTime {
    int hour = 0;    // each part its value modulo 256, as it is stored in a byte
    int minute = 0;
    int second = 0;
    bool startsWith24 = false;  // the text begins with the number 24
};

struct FieldDate {
    int month = 0;  // modulo 256
    int day = 0;    // modulo 256
    int year = 0;   // the full year, or 0 when the part is missing
};

// "%d:%02d:%02d".
std::string timeFieldText(int hour, int minute, int second);
// Up to 28 characters of `text` as hour, minute and second separated by
// ":"; a part that is missing counts as 0.
FieldTime readTimeField(std::string_view text);
TypedTime readTypedTime(std::string_view text);

// The date in the order 605 month-day-year, 606 day-month-year, 607
// year-month-day (any other order reads as 605), with the full year.
std::string dateFieldText(int month, int day, int year, std::uint16_t dateOrder);
// Up to 28 characters of `text` as three numbers separated by "-" in that
// order; a part that is missing counts as 0.
FieldDate readDateField(std::string_view text, std::uint16_t dateOrder);
TypedDate readTypedDate(std::string_view text, std::uint16_t dateOrder);

// The full year that a typed year number stands for (the rule above).
int fullYear(int typed);

}  // namespace tickora
