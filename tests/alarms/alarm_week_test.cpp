// SPDX-License-Identifier: GPL-3.0-or-later
// The alarms' repeating rules against an implementation of recurrence rules
// that owes nothing to the program: each alarm is written as iCalendar
// recurrence rules (RFC 5545), which libical expands. A simulated week of 25
// alarms with every kind of rule fires exactly what libical predicts, at its
// minute, and nothing else; the case each alarm was set up for is checked by
// name; and the due test agrees with libical on every day of two years for
// rule shapes the week does not hold.
//
// Where the alarm rules and iCalendar differ, and how they are mapped:
//  - A period (every other, third or fourth week) holds in both directions
//    from the start date: the alarm goes off in the weeks before its start
//    date as well, in step with it. An RRULE yields nothing before DTSTART, so
//    DTSTART is the start date moved back by whole periods to before the
//    first day looked at.
//  - A period's phase is the first date on or after the start date with the
//    weekday in question, so with Monday and Thursday and a Wednesday start,
//    the Thursday comes the next day and the Monday five days on. iCalendar
//    counts INTERVAL weeks from the week that holds DTSTART, a week beginning
//    on WKST: with WKST the start date's own weekday, and DTSTART the first
//    day from the start date on with a chosen weekday, that week is the seven
//    days from the start date, which is the alarm's rule. (DTSTART must be an
//    occurrence itself: libical's expansion from any other day is off.)
//  - The week of the month is a range of days (the first week is days 1-7,
//    the fifth days 29-31): written as that BYMONTHDAY range limited by
//    BYDAY, FREQ=MONTHLY.
//  - Every repeating rule needs a weekday. An RRULE without BYDAY would take
//    DTSTART's weekday instead, so an alarm without a day gets no rule.
//  - Every week and the week of the month ignore the start date (and an alarm
//    may have none): their DTSTART is a day well before the days looked at;
//    without a period, the phase it would give does not matter.
//  - The one date is a single date, in One Date mode only; the repeating rules
//    hold whatever the mode. An alarm in One Date mode is used up by its first
//    firing by any rule: only its earliest occurrence goes off.
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "support/program_fixture.h"

#include <libical/ical.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tickora::test {
namespace {

using namespace platform;
using namespace std::chrono;

// A local date and minute, as "2026-12-15 06:45".
struct Minute {
    int year, month, day, hour, minute;
    auto operator<=>(const Minute&) const = default;
};

std::string text(const Minute& at) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", at.year, at.month, at.day, at.hour, at.minute);
    return buffer;
}

void PrintTo(const Minute& at, std::ostream* out) { *out << text(at); }

struct Firing {
    int alarm;  // 1..25
    Minute at;
    auto operator<=>(const Firing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Firing& firing) {
    return out << "alarm " << firing.alarm << " at " << text(firing.at);
}

void PrintTo(const Firing& firing, std::ostream* out) { *out << firing; }

// iCalendar's weekday codes, Sunday first like the alarm's day flags.
constexpr const char* weekdayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

std::optional<sys_days> dateOf(int yearValue, unsigned monthValue, unsigned dayValue) {
    const year_month_day date{year{yearValue}, month{monthValue}, day{dayValue}};
    return date.ok() ? std::optional<sys_days>(sys_days{date}) : std::nullopt;
}

std::string icalDateTime(sys_days date, int hour, int minute) {
    const year_month_day ymd{date};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02uT%02d%02d00", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hour, minute);
    return buffer;
}

struct RecurrenceRule {
    std::string rule;     // the RRULE value
    sys_days start;       // DTSTART's date; the time is the alarm's
};

// The alarm's repeating rules as RRULEs, DTSTART before `first`.
std::vector<RecurrenceRule> recurrenceRules(const AlarmEntry& alarm, sys_days first) {
    std::string weekdays;
    for (int index = 0; index < 7; ++index) {
        if (alarm.weekdays[index] != 0) {
            weekdays += (weekdays.empty() ? "" : ",") + std::string(weekdayCodes[index]);
        }
    }
    if (weekdays.empty()) {
        return {};
    }
    const sys_days longBefore = first - days{366};
    std::vector<RecurrenceRule> rules;
    if (alarm.everyWeek != 0) {
        rules.push_back({"FREQ=WEEKLY;BYDAY=" + weekdays, longBefore});
    }
    const std::pair<std::uint16_t, int> periods[] = {
        {alarm.everyOtherWeek, 2}, {alarm.everyThirdWeek, 3}, {alarm.everyFourthWeek, 4}};
    for (const auto& [chosen, weeks] : periods) {
        if (chosen == 0) {
            continue;
        }
        const std::optional<sys_days> startDate = dateOf(alarm.year, alarm.month, alarm.day);
        if (!startDate) {
            ADD_FAILURE() << "a period needs a start date here";
            continue;
        }
        // DTSTART is itself an occurrence: the first day from the start
        // date on with a chosen weekday.
        sys_days start = *startDate;
        while (alarm.weekdays[weekday{start}.c_encoding()] == 0) {
            start += days{1};
        }
        while (start >= first) {
            start -= days{7 * weeks};
        }
        const weekday startWeekday{*startDate};
        rules.push_back({"FREQ=WEEKLY;INTERVAL=" + std::to_string(weeks) + ";WKST=" +
                             weekdayCodes[startWeekday.c_encoding()] + ";BYDAY=" + weekdays,
                         start});
    }
    for (int week = 0; week < 5; ++week) {
        if (alarm.weekOfMonth[week] == 0) {
            continue;
        }
        std::string monthDays;
        for (int monthDay = 7 * week + 1; monthDay <= std::min(7 * week + 7, 31); ++monthDay) {
            monthDays += (monthDays.empty() ? "" : ",") + std::to_string(monthDay);
        }
        rules.push_back({"FREQ=MONTHLY;BYDAY=" + weekdays + ";BYMONTHDAY=" + monthDays, longBefore});
    }
    return rules;
}

// libical's expansion of one rule, the minutes from `first` to the end of `last`.
std::vector<Minute> expand(const RecurrenceRule& rule, int hour, int minute, sys_days first, sys_days last) {
    const icalrecurrencetype parsed = icalrecurrencetype_from_string(rule.rule.c_str());
    EXPECT_NE(parsed.freq, ICAL_NO_RECURRENCE) << rule.rule;
    const icaltimetype start = icaltime_from_string(icalDateTime(rule.start, hour, minute).c_str());
    const icaltimetype from = icaltime_from_string(icalDateTime(first, 0, 0).c_str());
    const icaltimetype until = icaltime_from_string(icalDateTime(last, 23, 59).c_str());
    const std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> iterator(
        icalrecur_iterator_new(parsed, start), &icalrecur_iterator_free);
    std::vector<Minute> minutes;
    if (!iterator) {
        ADD_FAILURE() << "libical refused " << rule.rule;
        return minutes;
    }
    for (icaltimetype next = icalrecur_iterator_next(iterator.get());
         !icaltime_is_null_time(next) && icaltime_compare(next, until) <= 0;
         next = icalrecur_iterator_next(iterator.get())) {
        if (icaltime_compare(next, from) >= 0) {
            minutes.push_back(Minute{next.year, next.month, next.day, next.hour, next.minute});
        }
    }
    return minutes;
}

// Every minute from `first` to the end of `last` at which the alarm's rules
// hold, by libical; whether it is on and used up is left to the caller.
std::set<Minute> occurrences(const AlarmEntry& alarm, sys_days first, sys_days last) {
    std::set<Minute> minutes;
    for (const RecurrenceRule& rule : recurrenceRules(alarm, first)) {
        for (const Minute& at : expand(rule, alarm.hour, alarm.minute, first, last)) {
            minutes.insert(at);
        }
    }
    if (alarm.dateMode == oneDateMode) {
        if (const std::optional<sys_days> date = dateOf(alarm.year, alarm.month, alarm.day);
            date && *date >= first && *date <= last) {
            minutes.insert(Minute{alarm.year, alarm.month, alarm.day, alarm.hour, alarm.minute});
        }
    }
    return minutes;
}

// What the scan lets go off of those: nothing of an alarm that is off, and
// only the first of an alarm in One Date mode, which that firing switches off.
std::vector<Minute> expectedFirings(const AlarmEntry& alarm, sys_days first, sys_days last) {
    if (alarm.enabled != 1) {
        return {};
    }
    const std::set<Minute> minutes = occurrences(alarm, first, last);
    if (alarm.dateMode == oneDateMode && !minutes.empty()) {
        return {*minutes.begin()};
    }
    return {minutes.begin(), minutes.end()};
}

void setDate(AlarmEntry& alarm, int yearValue, int monthValue, int dayValue) {
    alarm.year = static_cast<std::uint16_t>(yearValue);
    alarm.month = static_cast<std::uint8_t>(monthValue);
    alarm.day = static_cast<std::uint8_t>(dayValue);
}

// The 25 alarms of the week, one rule or a mix each. The week runs from
// Sunday 13 to Saturday 19 December 2026; the case of each is in the table
// of the test below.
void weekOfAlarms(AlarmTable& table) {
    auto at = [&](int number, int hour, int minute) -> AlarmEntry& {
        AlarmEntry& alarm = table[static_cast<std::size_t>(number - 1)];
        alarm.enabled = 1;
        alarm.hour = static_cast<std::uint8_t>(hour);
        alarm.minute = static_cast<std::uint8_t>(minute);
        std::snprintf(alarm.note, sizeof alarm.note, "alarm %d", number);
        return alarm;
    };
    auto repeating = [&](int number, int hour, int minute, std::initializer_list<int> days) -> AlarmEntry& {
        AlarmEntry& alarm = at(number, hour, minute);
        alarm.dateMode = repeatingMode;
        for (const int weekdayIndex : days) {
            alarm.weekdays[weekdayIndex] = 1;
        }
        return alarm;
    };
    // One weekday and one period, counted from the start date.
    auto periodic = [&](int number, int hour, int minute, int weekdayIndex, std::uint16_t AlarmEntry::*period,
                        int startYear, int startMonth, int startDay) {
        AlarmEntry& alarm = repeating(number, hour, minute, {weekdayIndex});
        alarm.*period = 1;
        setDate(alarm, startYear, startMonth, startDay);
    };
    setDate(at(1, 0, 0), 2026, 12, 13);
    setDate(at(2, 23, 59), 2026, 12, 19);
    setDate(at(3, 12, 30), 2026, 12, 16);
    setDate(at(4, 12, 30), 2026, 12, 12);
    setDate(at(5, 8, 0), 2027, 12, 15);
    at(6, 9, 0);
    repeating(7, 7, 30, {1, 3, 5}).everyWeek = 1;
    periodic(8, 6, 45, 2, &AlarmEntry::everyOtherWeek, 2026, 12, 1);
    periodic(9, 6, 45, 2, &AlarmEntry::everyOtherWeek, 2026, 12, 8);
    periodic(10, 18, 0, 2, &AlarmEntry::everyThirdWeek, 2026, 1, 6);
    periodic(11, 18, 5, 2, &AlarmEntry::everyThirdWeek, 2026, 11, 24);
    periodic(12, 18, 10, 4, &AlarmEntry::everyFourthWeek, 2027, 1, 14);
    repeating(13, 20, 0, {4}).weekOfMonth[2] = 1;
    repeating(14, 20, 5, {4}).weekOfMonth[0] = 1;
    repeating(15, 21, 0, {0, 6}).everyWeek = 1;
    repeating(16, 5, 0, {}).everyWeek = 1;
    AlarmEntry& oneDateWithRules = at(17, 13, 13);
    setDate(oneDateWithRules, 2026, 12, 18);
    oneDateWithRules.weekdays[3] = 1;
    oneDateWithRules.weekdays[5] = 1;
    oneDateWithRules.everyWeek = 1;
    setDate(repeating(18, 7, 0, {1, 2, 3, 4, 5}), 2030, 1, 1);
    table[17].weekOfMonth[1] = 1;
    repeating(19, 12, 0, {0, 1, 2, 3, 4, 5, 6}).everyWeek = 1;
    AlarmEntry& disabled = repeating(20, 12, 1, {0, 1, 2, 3, 4, 5, 6});
    disabled.everyWeek = 1;
    disabled.enabled = 0;
    setDate(at(21, 12, 0), 2026, 12, 14);
    repeating(22, 0, 0, {0}).everyWeek = 1;
    periodic(23, 9, 15, 5, &AlarmEntry::everyOtherWeek, 2026, 12, 4);
    periodic(24, 9, 20, 5, &AlarmEntry::everyOtherWeek, 2026, 12, 11);
    periodic(25, 16, 40, 3, &AlarmEntry::everyFourthWeek, 2026, 12, 16);
}

struct WeekCase {
    int alarm;
    std::vector<std::string> firings;  // local minutes, in order
    const char* why;
};

// What each alarm of the week does, and why.
const WeekCase weekCases[] = {
    {1, {"2026-12-13 00:00"}, "one date: the first minute of the week"},
    {2, {"2026-12-19 23:59"}, "one date: the last minute of the week"},
    {3, {"2026-12-16 12:30"}, "one date in the middle of the week"},
    {4, {}, "one date the day before the week"},
    {5, {}, "one date a year later"},
    {6, {}, "One Date mode without a date"},
    {7, {"2026-12-14 07:30", "2026-12-16 07:30", "2026-12-18 07:30"}, "every Monday, Wednesday and Friday"},
    {8, {"2026-12-15 06:45"}, "every other Tuesday from Tuesday 1 December: two weeks on"},
    {9, {}, "every other Tuesday from Tuesday 8 December: the 22nd, after the week"},
    {10, {}, "every third Tuesday from 6 January: 49 weeks before the 15th, not a whole number of periods"},
    {11, {"2026-12-15 18:05"}, "every third Tuesday from 24 November: three weeks on"},
    {12, {"2026-12-17 18:10"}, "every fourth Thursday from 14 January 2027: four weeks before its start"},
    {13, {"2026-12-17 20:00"}, "Thursday of the third week (days 15-21)"},
    {14, {}, "Thursday of the first week (days 1-7)"},
    {15, {"2026-12-13 21:00", "2026-12-19 21:00"}, "every Saturday and Sunday"},
    {16, {}, "every week, but no day checked"},
    {17, {"2026-12-16 13:13"}, "One Date the 18th with every Wednesday and Friday left over: the Wednesday "
                               "uses it up"},
    {18, {"2026-12-14 07:00"}, "Monday to Friday of the second week (days 8-14): only Monday the 14th; "
                               "the start date in 2030 does not matter"},
    {19,
     {"2026-12-13 12:00", "2026-12-14 12:00", "2026-12-15 12:00", "2026-12-16 12:00", "2026-12-17 12:00",
      "2026-12-18 12:00", "2026-12-19 12:00"},
     "every day at noon"},
    {20, {}, "every day, but switched off"},
    {21, {"2026-12-14 12:00"}, "one date at the same minute as alarm 19 on the 14th: both go off"},
    {22, {"2026-12-13 00:00"}, "every Sunday at midnight, the same minute as alarm 1"},
    {23, {"2026-12-18 09:15"}, "every other Friday from Friday 4 December: the 18th"},
    {24, {}, "every other Friday from Friday 11 December: not the 18th"},
    {25, {"2026-12-16 16:40"}, "every fourth Wednesday, on its own start day"},
};

class AlarmWeekTest : public ProgramTest {};

TEST_F(AlarmWeekTest, EveryFiringAsTheRecurrenceRulesSayAndNoOther) {
    AlarmTable table{};
    setAlarmDefaults(table);
    weekOfAlarms(table);
    const sys_days first = sys_days{year{2026} / December / day{13}};
    const sys_days last = first + days{6};

    std::set<Firing> expected;
    for (int number = 1; number <= static_cast<int>(alarmCount); ++number) {
        for (const Minute& at : expectedFirings(table[static_cast<std::size_t>(number - 1)], first, last)) {
            expected.insert(Firing{number, at});
        }
    }

    std::vector<Firing> fired;
    reactToDialogs([&](WindowHandle dialog, const std::string& name) {
        if (name != "ShowAlarmMessage") {
            return;
        }
        const LocalTime now = localTime();
        int number = 0;
        std::sscanf(getDlgItemText(dialog, 101, 100).c_str(), "alarm %d", &number);
        fired.push_back(Firing{number, Minute{now.year, now.month, now.day, now.hour, now.minute}});
        pressDialogKey(dialog, VK_RETURN);
    });
    writeConfiguration([](Settings&) {}, weekOfAlarms);
    Simulation& sim = start({.start = *parseLocalTime("2026-12-12 23:59:59")});
    sim.runFor(7 * 24 * 3600'000LL);  // to 23:59:59 of the seventh day

    const std::set<Firing> firedSet(fired.begin(), fired.end());
    EXPECT_EQ(firedSet.size(), fired.size()) << "something went off twice in a minute";
    EXPECT_EQ(firedSet, expected);

    ASSERT_EQ(std::size(weekCases), alarmCount);
    for (const WeekCase& row : weekCases) {
        SCOPED_TRACE("alarm " + std::to_string(row.alarm) + ": " + row.why);
        std::vector<std::string> predicted;
        for (const Minute& at : expectedFirings(table[static_cast<std::size_t>(row.alarm - 1)], first, last)) {
            predicted.push_back(text(at));
        }
        EXPECT_EQ(predicted, row.firings) << "as libical expands the alarm's rules";
        std::vector<std::string> went;
        for (const Firing& firing : firedSet) {
            if (firing.alarm == row.alarm) {
                went.push_back(text(firing.at));
            }
        }
        EXPECT_EQ(went, row.firings) << "as the program let it go off";
    }
}

struct ShapeCase {
    const char* name;
    std::function<void(AlarmEntry&)> set;  // on top of an enabled alarm at 6:30
};

void PrintTo(const ShapeCase& row, std::ostream* out) { *out << row.name; }

class RecurrenceShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The due test on every day of 2026 and 2027 at the alarm's minute, and a
// minute later, against libical's expansion of the same rules.
TEST_P(RecurrenceShapeTest, DueOnExactlyTheDaysOfTheRecurrenceRules) {
    AlarmTable table{};
    setAlarmDefaults(table);
    AlarmEntry alarm = table[0];
    alarm.enabled = 1;
    alarm.hour = 6;
    alarm.minute = 30;
    GetParam().set(alarm);
    alarms()[0] = alarm;

    const sys_days first = sys_days{year{2026} / January / day{1}};
    const sys_days last = sys_days{year{2027} / December / day{31}};
    std::set<Minute> due;
    for (sys_days date = first; date <= last; date += days{1}) {
        const year_month_day ymd{date};
        LocalTime now{};
        now.year = static_cast<int>(ymd.year());
        now.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
        now.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
        now.dayOfWeek = static_cast<int>(weekday{date}.c_encoding());
        now.hour = alarm.hour;
        now.minute = alarm.minute;
        if (isAlarmDueAt(0, now, true)) {
            due.insert(Minute{now.year, now.month, now.day, now.hour, now.minute});
        }
        now.minute += 1;
        EXPECT_FALSE(isAlarmDueAt(0, now, true)) << "a minute late on " << text(Minute{now.year, now.month,
                                                                                        now.day, 6, 30});
    }
    const std::set<Minute> predicted = occurrences(alarm, first, last);
    EXPECT_EQ(due, predicted);
    EXPECT_FALSE(predicted.empty()) << "a shape that never fires checks little";
}

auto onDays(std::initializer_list<int> weekdayIndexes) {
    return [weekdayIndexes](AlarmEntry& alarm) {
        alarm.dateMode = repeatingMode;
        for (const int index : weekdayIndexes) {
            alarm.weekdays[index] = 1;
        }
    };
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RecurrenceShapeTest,
    ::testing::Values(
        // A Wednesday start: the Thursday's period begins the next day, the
        // Monday's five days on.
        ShapeCase{"EveryOtherMondayAndThursdayFromAWednesday",
                  [](AlarmEntry& alarm) {
                      onDays({1, 4})(alarm);
                      setDate(alarm, 2026, 6, 17);
                      alarm.everyOtherWeek = 1;
                  }},
        ShapeCase{"EveryThirdWeekendFromASaturday",
                  [](AlarmEntry& alarm) {
                      onDays({0, 6})(alarm);
                      setDate(alarm, 2026, 3, 7);
                      alarm.everyThirdWeek = 1;
                  }},
        // Started after the two years: every date is before the start.
        ShapeCase{"EveryFourthFridayFromALaterStart",
                  [](AlarmEntry& alarm) {
                      onDays({5})(alarm);
                      setDate(alarm, 2029, 2, 28);
                      alarm.everyFourthWeek = 1;
                  }},
        ShapeCase{"EveryOtherAndEveryThirdTuesdayFromASunday",
                  [](AlarmEntry& alarm) {
                      onDays({2})(alarm);
                      setDate(alarm, 2026, 11, 1);
                      alarm.everyOtherWeek = 1;
                      alarm.everyThirdWeek = 1;
                  }},
        ShapeCase{"FirstAndFifthMondayAndFriday",
                  [](AlarmEntry& alarm) {
                      onDays({1, 5})(alarm);
                      alarm.weekOfMonth[0] = 1;
                      alarm.weekOfMonth[4] = 1;
                  }},
        ShapeCase{"FourthWeekEveryDay",
                  [](AlarmEntry& alarm) {
                      onDays({0, 1, 2, 3, 4, 5, 6})(alarm);
                      alarm.weekOfMonth[3] = 1;
                  }},
        ShapeCase{"EveryFourthSundayOrTheSecondWeekFromALeapDay",
                  [](AlarmEntry& alarm) {
                      onDays({0})(alarm);
                      setDate(alarm, 2024, 2, 29);
                      alarm.everyFourthWeek = 1;
                      alarm.weekOfMonth[1] = 1;
                  }},
        // The due test says nothing of being used up: the date and the
        // rules left over from before both hold.
        ShapeCase{"OneDateWithEveryThursdayLeftOver",
                  [](AlarmEntry& alarm) {
                      alarm.dateMode = oneDateMode;
                      setDate(alarm, 2027, 2, 2);
                      alarm.weekdays[4] = 1;
                      alarm.everyWeek = 1;
                  }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
