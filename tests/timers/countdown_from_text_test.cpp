// SPDX-License-Identifier: GPL-3.0-or-later
// The "Countdown From" text read and shown again.
#include "timers/countdown_from_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tickora::test {
namespace {

TEST(CountdownFromText, ReadsAndShowsAgain) {
    struct Case {
        const char* typed;
        int hours;
        int totalMinutes;
        const char* shown;
    };
    const Case cases[] = {
        {"1:30", 1, 90, "1:30"},
        {"01:30", 1, 90, "1:30"},
        {"90", 1, 90, "1:30"},
        {"5", 0, 5, "0:05"},
        {"1:5", 1, 65, "1:05"},
        {"", 0, 0, "0:00"},
        {"abc", 0, 0, "0:00"},
        {"59", 0, 59, "0:59"},
        {"60", 1, 60, "1:00"},
        {"  75", 1, 75, "1:15"},
        {"12:345", 12, 754, "12:34"},   // two characters after the colon
        {"2:", 2, 120, "2:00"},
        {"0", 0, 0, "0:00"},
        {"-5", 0, -5, "0:0-5"},        // below 10, so written with a leading 0
        {"32767", 546, 32767, "546:07"},
        {"6000", 100, 6000, "100:00"},
        {"100:00", 100, 6000, "100:00"},  // what is shown for 100 hours reads back as 100 hours
        {"546:07", 546, 32767, "546:07"},
        {"1x0:05", 0, 1, "0:01"},        // not all digits before the colon: a number of minutes
        {"33000", 0, -32536, "0:0-32536"},  // read as 16 bits: negative, refused by Start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const CountdownFrom value = readCountdownFrom(c.typed);
        EXPECT_EQ(value.hours, c.hours);
        EXPECT_EQ(value.totalMinutes, c.totalMinutes);
        EXPECT_EQ(countdownFromText(value.hours, value.totalMinutes), c.shown);
    }
}

TEST(CountdownFromText, ReadsOnly79Characters) {
    const std::string longText = std::string(78, ' ') + "45";
    EXPECT_EQ(readCountdownFrom(longText).totalMinutes, 4);
}

}  // namespace
}  // namespace tickora::test
