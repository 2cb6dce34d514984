// SPDX-License-Identifier: GPL-3.0-or-later
// Which texts of the Alarm Settings dialog's time and date fields name a
// time and a day an alarm can reach.
#include "alarms/alarm_field_check.h"

#include <gtest/gtest.h>

namespace tickora::test {
namespace {

TEST(AlarmFieldCheck, Times) {
    struct Case {
        const char* text;
        bool reachable;
    };
    const Case cases[] = {
        {"7:05", true},     {"12:00", true},        {"0:00", true},   {"23:59", true},
        {"19:30", true},    {"8", true},             {"7:", true},     {" 7: 05 ", true},
        {"7:05:30", true},  {"", true},              {"   ", true},    // missing parts count as 0
        {"24:00", false},   {"7:60", false},         {"99999:99999", false},
        {"256:00", false},  {"1000000:00", false},   // never cut down to an hour that looks right
        {"-1:00", false},   {"7:-5", false},         {"abc", false},   {"7:05 pm", false},
        {"7.05", false},    {"-", false},            {"7 :05", false},  // read as 7:00 before
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAlarmTime(c.text), c.reachable) << '"' << c.text << '"';
    }
}

TEST(AlarmFieldCheck, DatesInEachOrder) {
    struct Case {
        std::uint16_t order;
        const char* text;
        bool reachable;
    };
    const Case cases[] = {
        {605, "12-25-2026", true},  {606, "25-12-2026", true},  {607, "2026-12-25", true},
        {605, "2-29-2024", true},   {605, "2-29-2000", true},   {605, "7-7-94", true},
        {605, "7-7-126", true},     {605, " 7- 7- 1994 ", true},
        {605, "2-29-2026", false},  {605, "2-29-1900", false},  {605, "4-31-2026", false},
        {605, "13-1-2026", false},  {605, "0-1-2026", false},   {605, "1-0-2026", false},
        {605, "159-159-2026", false}, {605, "99999-99999-99999", false}, {605, "7-7-10000", false},
        {605, "7-7", false},        {605, "", false},           {605, "7-7-2026x", false},
        {606, "12-25-2026", false},  // the 12th of a 25th month
        {605, "7-7--5", false},     {605, "7 -7-1994", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAlarmDate(c.text, c.order), c.reachable) << c.order << " \"" << c.text << '"';
    }
}

}  // namespace
}  // namespace tickora::test
