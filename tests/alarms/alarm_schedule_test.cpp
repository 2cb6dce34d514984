// SPDX-License-Identifier: GPL-3.0-or-later
// The due test of one alarm against the date and time, rule by rule, with
// the dates worked out by hand from the calendar.
#include "alarms/alarm_entry.h"
#include "alarms/alarm_schedule.h"
#include "platform/time/clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace tickora::test {
namespace {

using namespace platform;

// One row of the parameterised table: `set` is applied on top of alarmAt705, `now` is parsed as
// local time, and `requireTime` is passed straight to isAlarmDue.
struct DueCase {
    const char* name;
    std::function<void(AlarmEntry&)> set;  // on top of an enabled alarm at 7:05
    const char* now;
    bool requireTime;
    bool due;
};

// Lets the test framework print a failing row by its name alone, since the struct holds a
// std::function it could not print.
void PrintTo(const DueCase& row, std::ostream* out) { *out << row.name; }

// Starts from the first default entry, so every field a row does not set keeps its default value,
// such as the default dateMode that the one-date rows rely on.
AlarmEntry alarmAt705() {
    AlarmTable table{};
    setAlarmDefaults(table);
    AlarmEntry alarm = table[0];
    alarm.enabled = 1;
    alarm.hour = 7;
    alarm.minute = 5;
    return alarm;
}

// The year is cut to 16 bits and the month and day to 8, as the entry stores them.
void startDate(AlarmEntry& alarm, int year, int month, int day) {
    alarm.year = static_cast<std::uint16_t>(year);
    alarm.month = static_cast<std::uint8_t>(month);
    alarm.day = static_cast<std::uint8_t>(day);
}

// Enhanced, Tuesday, one period chosen, start Tuesday 14 June 1994.
std::function<void(AlarmEntry&)> tuesdaysEvery(std::uint16_t AlarmEntry::*period) {
    // The captured member pointer picks the period flag, so one helper serves every week, every
    // other, third and fourth week; weekday index 2 is Tuesday, as the dates below bear out.
    return [period](AlarmEntry& alarm) {
        alarm.dateMode = repeatingMode;
        alarm.weekdays[2] = 1;
        alarm.*period = 1;
        startDate(alarm, 1994, 6, 14);
    };
}

// Each DueCase value below becomes one test of this suite.
class AlarmDueTest : public ::testing::TestWithParam<DueCase> {};

// The alarm goes into slot 4 of the shared table and a clock offset to the row's time is
// installed, so isAlarmDue reads both from shared state and each row replaces what the previous
// one left.
TEST_P(AlarmDueTest, MatchesTheCalendar) {
    const DueCase& row = GetParam();
    AlarmEntry alarm = alarmAt705();
    row.set(alarm);
    alarms()[4] = alarm;
    installClock(makeOffsetClock(*parseLocalTime(row.now)));
    EXPECT_EQ(isAlarmDue(4, row.requireTime), row.due);
}

// 7 July 1994, a Thursday.
const auto oneDate = [](AlarmEntry& alarm) { startDate(alarm, 1994, 7, 7); };

// The last argument names each test after its row, so names must stay unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, AlarmDueTest,
    ::testing::Values(
        DueCase{"OneDateAtItsMinute", oneDate, "1994-07-07 07:05:00", true, true},
        DueCase{"OneDateAtItsMinuteEnd", oneDate, "1994-07-07 07:05:59", true, true},
        DueCase{"OneDateAMinuteLater", oneDate, "1994-07-07 07:06:00", true, false},
        DueCase{"OneDateAnotherHour", oneDate, "1994-07-07 08:05:00", true, false},
        DueCase{"OneDateAnyTimeWhenTimeIsNotAsked", oneDate, "1994-07-07 23:59:00", false, true},
        DueCase{"OneDateTheNextDay", oneDate, "1994-07-08 07:05:00", true, false},
        DueCase{"OneDateAYearLater", oneDate, "1995-07-07 07:05:00", true, false},
        DueCase{"NoDateNeverByTheOneDateRule", [](AlarmEntry&) {}, "1994-07-07 07:05:00", true, false},
        DueCase{"RepeatingModeIgnoresTheOneDateRule",
                [](AlarmEntry& alarm) {
                    // With repeatingMode the date is ignored, and no weekday is set, so nothing
                    // repeats either.
                    oneDate(alarm);
                    alarm.dateMode = repeatingMode;
                },
                "1994-07-07 07:05:00", true, false},
        // Every other week from Tuesday 14 June 1994: both directions.
        DueCase{"OtherWeekTwoWeeksOn", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1994-06-28 07:05:00", true, true},
        DueCase{"OtherWeekTwoWeeksBefore", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1994-05-31 07:05:00", true,
                true},
        DueCase{"OtherWeekOneWeekOn", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1994-06-21 07:05:00", true, false},
        DueCase{"OtherWeekOnItsStart", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1994-06-14 07:05:00", true, true},
        DueCase{"OtherWeekAWednesday", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1994-06-29 07:05:00", true, false},
        // 203 days later is 29 weeks: an odd number, so not; 210 days is 15 periods.
        DueCase{"OtherWeekAcrossTheYearOdd", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1995-01-03 07:05:00", true,
                false},
        DueCase{"OtherWeekAcrossTheYearEven", tuesdaysEvery(&AlarmEntry::everyOtherWeek), "1995-01-10 07:05:00", true,
                true},
        DueCase{"ThirdWeekThreeWeeksOn", tuesdaysEvery(&AlarmEntry::everyThirdWeek), "1994-07-05 07:05:00", true, true},
        DueCase{"ThirdWeekThreeWeeksBefore", tuesdaysEvery(&AlarmEntry::everyThirdWeek), "1994-05-24 07:05:00", true,
                true},
        DueCase{"ThirdWeekTwoWeeksOn", tuesdaysEvery(&AlarmEntry::everyThirdWeek), "1994-06-28 07:05:00", true, false},
        DueCase{"FourthWeekFourWeeksOn", tuesdaysEvery(&AlarmEntry::everyFourthWeek), "1994-07-12 07:05:00", true,
                true},
        DueCase{"FourthWeekTwoWeeksOn", tuesdaysEvery(&AlarmEntry::everyFourthWeek), "1994-06-28 07:05:00", true,
                false},
        // The start date on a Thursday: the anchor is the first Tuesday after it.
        DueCase{"OtherWeekStartOnAnotherWeekday",
                [](AlarmEntry& alarm) {
                    // The helper's start of 14 June is overridden; from the anchor of 21 June, 5
                    // July is exactly two weeks on, so it is due.
                    tuesdaysEvery(&AlarmEntry::everyOtherWeek)(alarm);
                    startDate(alarm, 1994, 6, 16);  // Thursday: the anchor is Tuesday 21 June
                },
                "1994-07-05 07:05:00", true, true},
        DueCase{"EveryWeekAnyTuesday", tuesdaysEvery(&AlarmEntry::everyWeek), "2026-12-15 07:05:00", true, true},
        DueCase{"EveryWeekWithoutADay",
                [](AlarmEntry& alarm) {
                    // A period without any weekday chosen never matches.
                    alarm.dateMode = repeatingMode;
                    alarm.everyWeek = 1;
                },
                "1994-07-05 07:05:00", true, false},
        DueCase{"RepeatingRulesAlsoInOneDateMode",
                [](AlarmEntry& alarm) {
                    // No date is set and dateMode keeps its default, yet the Thursday and the
                    // every-week flag alone make it due.
                    alarm.weekdays[4] = 1;
                    alarm.everyWeek = 1;  // left from an earlier setting
                },
                "1994-07-07 07:05:00", true, true},
        // Weeks of the month: days 1-7 first, 29-31 fifth.
        DueCase{"FirstMonday",
                [](AlarmEntry& alarm) {
                    // 4 July 1994 is a Monday and day 4, inside days 1-7.
                    alarm.weekdays[1] = 1;
                    alarm.weekOfMonth[0] = 1;
                },
                "1994-07-04 07:05:00", true, true},
        DueCase{"SecondMondayIsNotFirst",
                [](AlarmEntry& alarm) {
                    // Day 11 falls in the second week, which is not chosen.
                    alarm.weekdays[1] = 1;
                    alarm.weekOfMonth[0] = 1;
                },
                "1994-07-11 07:05:00", true, false},
        DueCase{"FifthMonday",
                [](AlarmEntry& alarm) {
                    // 29 August 1994 is a Monday, inside days 29-31.
                    alarm.weekdays[1] = 1;
                    alarm.weekOfMonth[4] = 1;
                },
                "1994-08-29 07:05:00", true, true},
        DueCase{"FourthMondayIsNotFifth",
                [](AlarmEntry& alarm) {
                    // Day 22 is the fourth week, which is not chosen.
                    alarm.weekdays[1] = 1;
                    alarm.weekOfMonth[4] = 1;
                },
                "1994-08-22 07:05:00", true, false},
        DueCase{"FifthWeekOnThe31st",
                [](AlarmEntry& alarm) {
                    // Index 3 is Wednesday; 31 August 1994 is one and is still in the fifth week.
                    alarm.weekdays[3] = 1;
                    alarm.weekOfMonth[4] = 1;
                },
                "1994-08-31 07:05:00", true, true},
        DueCase{"WeekOfMonthAtAnotherMinute",
                [](AlarmEntry& alarm) {
                    // The same first-Monday rule one minute late: a matching day does not lift the
                    // check of the minute.
                    alarm.weekdays[1] = 1;
                    alarm.weekOfMonth[0] = 1;
                },
                "1994-07-04 07:06:00", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
