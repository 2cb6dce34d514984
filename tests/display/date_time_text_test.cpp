// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the dialogs' time and date fields, and the Delay entry of
// the Preferences dialog.
#include "display/date_time_text.h"
#include "display/preferences_dialog.h"

#include <gtest/gtest.h>

namespace tickora::test {
namespace {

// The reader stops each field at the first non-digit, so a missing or unreadable field is 0 and
// anything after the third field is dropped; the hour keeps only its value modulo 256, so "300"
// reads as 44 while "240" stays 240.
TEST(TimeField, ReadsHourMinuteSecondAsAScanWould) {
    struct Case {
        const char* text;
        int hour, minute, second;
        // Expected true only for the hour 24 itself; "240:0:0" and every other hour give false.
        bool starts24;
    };
    const Case cases[] = {
        {"15:07:09", 15, 7, 9, false}, {"10:30", 10, 30, 0, false},   {"3", 3, 0, 0, false},
        {"", 0, 0, 0, false},          {"ab", 0, 0, 0, false},        {"24:00:00", 24, 0, 0, true},
        {" 7: 5: 3", 7, 5, 3, false},  {"300:1:1", 300 % 256, 1, 1, false}, {"12:xx:30", 12, 0, 0, false},
        {"1:2:3:4", 1, 2, 3, false},   {"240:0:0", 240, 0, 0, false},
    };
    for (const Case& c : cases) {
        const FieldTime time = readTimeField(c.text);
        EXPECT_EQ(time.hour, c.hour) << c.text;
        EXPECT_EQ(time.minute, c.minute) << c.text;
        EXPECT_EQ(time.second, c.second) << c.text;
        EXPECT_EQ(time.startsWith24, c.starts24) << c.text;
    }
    // The hour is written unpadded and the minutes and seconds with two digits, so 3, 7, 9 gives
    // "3:07:09".
    EXPECT_EQ(timeFieldText(3, 7, 9), "3:07:09");
    EXPECT_EQ(timeFieldText(0, 0, 0), "0:00:00");
}

// The years rule: full from 1000, the old form from 100, two digits in the
// window 1980 to 2079; a missing year stays 0.
TEST(DateField, ReadsTheOrderAndTheYears) {
    // The order code picks the field layout: 605 month-day-year, 606 day-month-year, 607
    // year-month-day; the "7-7-94" case shows order 0 reading like 605.
    struct Case {
        const char* text;
        std::uint16_t order;
        int month, day, year;
    };
    // Worked years: "126" gives 2026 and "999" gives 2899 (1900 added from 100), "79" gives 2079
    // and "80" gives 1980. Months and days are not range-checked ("2-30", "13"), the day 260 reads
    // as 4, and only '-' separates fields, so "7/7/94" yields day and year 0.
    const Case cases[] = {
        {"12-25-2026", 605, 12, 25, 2026}, {"25-12-2026", 606, 12, 25, 2026}, {"2026-12-25", 607, 12, 25, 2026},
        {"2-30-95", 605, 2, 30, 1995},     {"2-29-96", 605, 2, 29, 1996},     {"7-7-126", 605, 7, 7, 2026},
        {"7-7-105", 605, 7, 7, 2005},      {"7-7-27", 605, 7, 7, 2027},       {"7-7-79", 605, 7, 7, 2079},
        {"7-7-80", 605, 7, 7, 1980},       {"7-7-0", 605, 7, 7, 2000},        {"7-7-999", 605, 7, 7, 2899},
        {"7-7-1000", 605, 7, 7, 1000},     {"12-25", 605, 12, 25, 0},         {"", 605, 0, 0, 0},
        {"13-260-94", 605, 13, 4, 1994},   {"7/7/94", 605, 7, 0, 0},          {"94-7", 607, 7, 0, 1994},
        {"7-7-94", 0, 7, 7, 1994},
    };
    for (const Case& c : cases) {
        const FieldDate date = readDateField(c.text, c.order);
        EXPECT_EQ(date.month, c.month) << c.text << " order " << c.order;
        EXPECT_EQ(date.day, c.day) << c.text << " order " << c.order;
        EXPECT_EQ(date.year, c.year) << c.text << " order " << c.order;
    }
}

// Each order must write the full four-digit year and read its own text back unchanged.
TEST(DateField, ShowsTheFullYearInEachOrderAndReadsItBack) {
    struct Case {
        std::uint16_t order;
        const char* text;
    };
    const Case cases[] = {{605, "12-5-2026"}, {606, "5-12-2026"}, {607, "2026-12-5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(dateFieldText(12, 5, 2026, c.order), c.text);
        const FieldDate back = readDateField(c.text, c.order);
        EXPECT_EQ(back.month, 12);
        EXPECT_EQ(back.day, 5);
        EXPECT_EQ(back.year, 2026);
    }
    EXPECT_EQ(dateFieldText(7, 7, 1994, 605), "7-7-1994");
}

// Per the cases, seconds holds the whole delay and minutes its whole minutes; the shown text is
// minutes, then seconds less minutes times 60 with two digits: 90 s gives 1 and "1:30", 6039 s
// gives 99 and "99:99", and "120:30" stores 120 s and 2, shown "2:00".
TEST(DelayEntry, MinutesAndSecondsAsStoredAndShown) {
    struct Case {
        const char* text;
        int seconds, minutes;
        const char* shown;
    };
    const Case cases[] = {
        {"4:56", 296, 4, "4:56"},   {"12:05", 725, 12, "12:05"}, {"90", 90, 1, "1:30"},
        {"45", 45, 0, "0:45"},      {"99:99", 99 * 60 + 99, 99, "99:99"}, {"", 0, 0, "0:00"},
        {"abc", 0, 0, "0:00"},      {"1:5", 65, 1, "1:05"},      {"0:0", 0, 0, "0:00"},
        {"5:", 300, 5, "5:00"},     {"120:30", 120, 2, "2:00"},
    };
    for (const Case& c : cases) {
        const DelayTime delay = readDelayEntry(c.text);
        EXPECT_EQ(delay.seconds, c.seconds) << c.text;
        EXPECT_EQ(delay.minutes, c.minutes) << c.text;
        // A zero-filled record with only the two delay fields set shows that the text depends on
        // those fields alone.
        Settings record{};
        record.saverDelaySeconds = delay.seconds;
        record.saverDelayMinutes = delay.minutes;
        EXPECT_EQ(delayEntryText(record), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace tickora::test
