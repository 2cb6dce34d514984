// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/caption.h"

#include "display/settings.h"
#include "platform/time/clock.h"
#include "support/time_zone.h"
#include "timers/timer_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace tickora {
namespace {

// Runs first in the binary, before any test has composed a caption: the
// process-wide state starts as the program expects it.
TEST(CaptionState, StartValues) {
    EXPECT_EQ(captionChars(), 25);
    EXPECT_EQ(blinkPhase(), 1);
    const Settings zero{};
    EXPECT_TRUE(std::equal(reinterpret_cast<const char*>(&settings()),
                           reinterpret_cast<const char*>(&settings()) + sizeof(Settings),
                           reinterpret_cast<const char*>(&zero)))
        << "the live record starts zero-filled";
}

// Thursday 7 July 1994, 15:04:00.
constexpr platform::LocalTime referenceMoment{1994, 7, 7, 4, 15, 4, 0, 0};

platform::LocalTime moment(std::string_view text) {
    const auto parsed = platform::parseLocalTime(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(referenceMoment);
}

// A clock that stands still wherever the test puts it.
class FixedClock final : public platform::ClockSource {
public:
    explicit FixedClock(const platform::LocalTime& now) { set(now); }
    void set(const platform::LocalTime& now) { utc_ = platform::utcMillisecondsOf(now); }
    std::int64_t steadyMilliseconds() const override { return 0; }
    std::int64_t bootMilliseconds() const override { return 0; }
    std::int64_t utcMilliseconds() const override { return utc_; }
    platform::SetClockResult setLocalTime(const platform::LocalTime& time) override {
        set(time);
        return platform::SetClockResult::set;
    }

private:
    std::int64_t utc_ = 0;
};

// Installs a fixed clock for one test and leaves a fresh one behind. The
// test runs in UTC, where every local time exists exactly once.
class FixedClockGuard {
public:
    FixedClockGuard() {
        auto clock = std::make_unique<FixedClock>(referenceMoment);
        clock_ = clock.get();
        platform::installClock(std::move(clock));
    }
    ~FixedClockGuard() { platform::installClock(std::make_unique<FixedClock>(referenceMoment)); }
    FixedClockGuard(const FixedClockGuard&) = delete;
    FixedClockGuard& operator=(const FixedClockGuard&) = delete;

    void set(const platform::LocalTime& now) { clock_->set(now); }

private:
    test::TimeZoneGuard zone_{"UTC"};  // set before the clock is made, left after it goes
    FixedClock* clock_;
};

// The live record with its defaults, the separator visible, the timers at
// their initial values; set up for each test and put back after it.
class LiveStateGuard {
public:
    LiveStateGuard() { reset(); }
    ~LiveStateGuard() { reset(); }
    LiveStateGuard(const LiveStateGuard&) = delete;
    LiveStateGuard& operator=(const LiveStateGuard&) = delete;

private:
    static void reset() {
        settings() = Settings{};
        setSettingsDefaults(settings());
        blinkPhase() = 1;
        initTimerSlots();
    }
};

// The whole field: zero bytes after the text, no terminator when the text
// fills the field (as only a damaged file would have it).
template <std::size_t width>
void setField(char (&field)[width], std::string_view text) {
    ASSERT_LE(text.size(), width);
    std::fill(field, field + width, '\0');
    std::copy(text.begin(), text.end(), field);
}

class CaptionTest : public ::testing::Test {
protected:
    CaptionTest() { setSettingsDefaults(record); }

    FixedClockGuard clock;
    LiveStateGuard live;
    Settings record{};  // a working record, as the Preferences preview passes one
};

TEST_F(CaptionTest, TimeText) {
    struct Case {
        std::string_view at;
        std::uint16_t timeFormat = 105;
        std::uint16_t leadingZero = 0;
        std::uint16_t showSeconds = 0;
        std::uint16_t blinkColon = 0;
        std::uint16_t phase = 1;
        std::string_view separator = ":";
        std::uint16_t liveAmPmStyle = 148;
        std::string_view expected;
    };
    const Case cases[] = {
        // 12-hour with marker: 0 shows as 12, 12 stays 12, one digit is padded.
        {.at = "00:30:00", .expected = "12:30 AM"},
        {.at = "00:30:00", .leadingZero = 1, .expected = "12:30 AM"},
        {.at = "11:59:00", .expected = "11:59 AM"},
        {.at = "12:05:00", .expected = "12:05 PM"},
        {.at = "12:05:00", .leadingZero = 1, .expected = "12:05 PM"},
        {.at = "13:05:00", .expected = " 1:05 PM"},
        {.at = "13:05:00", .leadingZero = 1, .expected = "01:05 PM"},
        {.at = "09:15:00", .expected = " 9:15 AM"},
        {.at = "09:15:00", .leadingZero = 1, .expected = "09:15 AM"},
        {.at = "22:00:00", .leadingZero = 1, .expected = "10:00 PM"},
        {.at = "23:59:00", .expected = "11:59 PM"},
        // 24-hour: no marker.
        {.at = "00:30:00", .timeFormat = 106, .expected = " 0:30"},
        {.at = "00:30:00", .timeFormat = 106, .leadingZero = 1, .expected = "00:30"},
        {.at = "09:15:00", .timeFormat = 106, .expected = " 9:15"},
        {.at = "09:15:00", .timeFormat = 106, .leadingZero = 1, .expected = "09:15"},
        {.at = "12:05:00", .timeFormat = 106, .expected = "12:05"},
        {.at = "13:05:00", .timeFormat = 106, .leadingZero = 1, .expected = "13:05"},
        // 12-hour without marker, and "(None)", which is composed the same way.
        {.at = "13:05:00", .timeFormat = 107, .expected = " 1:05"},
        {.at = "00:30:00", .timeFormat = 107, .expected = "12:30"},
        {.at = "13:05:00", .timeFormat = 108, .expected = " 1:05"},
        {.at = "09:15:00", .timeFormat = 108, .leadingZero = 1, .expected = "09:15"},
        // Seconds, two digits each; the seconds form never blinks.
        {.at = "13:05:07", .showSeconds = 1, .expected = " 1:05:07 PM"},
        {.at = "09:00:00", .timeFormat = 106, .showSeconds = 1, .expected = " 9:00:00"},
        {.at = "13:05:07", .showSeconds = 1, .blinkColon = 1, .phase = 0, .expected = " 1:05:07 PM"},
        // The blinking separator: one space stands for it when blanked.
        {.at = "13:05:07", .blinkColon = 1, .phase = 1, .expected = " 1:05 PM"},
        {.at = "13:05:07", .blinkColon = 1, .phase = 0, .expected = " 1 05 PM"},
        {.at = "09:15:00", .timeFormat = 106, .blinkColon = 1, .phase = 0, .expected = " 9 15"},
        // A separator of 4 characters, shown and blanked.
        {.at = "12:00:00", .showSeconds = 1, .separator = " -- ", .expected = "12 -- 00 -- 00 PM"},
        {.at = "13:05:00", .separator = " -- ", .expected = " 1 -- 05 PM"},
        {.at = "13:05:00", .blinkColon = 1, .phase = 0, .separator = " -- ", .expected = " 1 05 PM"},
        // Lower-case markers come from the live record, not the one passed.
        {.at = "13:05:00", .liveAmPmStyle = 149, .expected = " 1:05 pm"},
        {.at = "00:30:00", .liveAmPmStyle = 149, .expected = "12:30 am"},
        {.at = "13:05:00", .timeFormat = 106, .liveAmPmStyle = 149, .expected = "13:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << " format " << c.timeFormat << " expected '" << c.expected << "'");
        clock.set(moment("1994-07-07 " + std::string(c.at)));
        record.timeFormat = c.timeFormat;
        record.leadingZero = c.leadingZero;
        record.showSeconds = c.showSeconds;
        record.blinkColon = c.blinkColon;
        setField(record.timeSeparator, c.separator);
        blinkPhase() = c.phase;
        settings().amPmStyle = c.liveAmPmStyle;
        record.amPmStyle = c.liveAmPmStyle == 148 ? 149 : 148;

        std::string text = "left over from before";
        composeTimeText(record, text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(CaptionTest, DateText) {
    struct Case {
        std::string_view date = "1994-07-07";  // a Thursday
        std::uint16_t dateOrder = 605;
        std::uint16_t dayNameFormat = 205;
        std::uint16_t monthFormat = 305;
        std::uint16_t dayFormat = 406;
        std::uint16_t yearFormat = 505;
        std::uint16_t languageBase = 2000;
        bool ownSeparators = false;  // ", " "-" "." in place of " " "/" "/"
        std::string_view expected;
    };
    const Case cases[] = {
        // Each order, with the defaults and with separators told apart.
        {.expected = "Thu 7/07/94"},
        {.dateOrder = 606, .expected = "Thu 07/7/94"},
        {.dateOrder = 607, .expected = "Thu 94/7/07"},
        {.ownSeparators = true, .expected = "Thu, 7-07.94"},
        {.dateOrder = 606, .ownSeparators = true, .expected = "Thu, 07-7.94"},
        {.dateOrder = 607, .ownSeparators = true, .expected = "Thu, 94-7.07"},
        // Each format of each part; the separators stay around empty parts.
        {.dayNameFormat = 206, .expected = "Thursday 7/07/94"},
        {.dayNameFormat = 207, .expected = " 7/07/94"},
        {.monthFormat = 306, .expected = "Thu 07/07/94"},
        {.monthFormat = 307, .expected = "Thu Jul/07/94"},
        {.monthFormat = 308, .expected = "Thu July/07/94"},
        {.monthFormat = 309, .expected = "Thu /07/94"},
        {.dayFormat = 405, .expected = "Thu 7/7/94"},
        {.dayFormat = 407, .expected = "Thu 7//94"},
        {.yearFormat = 506, .expected = "Thu 7/07/1994"},
        {.yearFormat = 507, .expected = "Thu 7/07/"},
        {.dayNameFormat = 207, .monthFormat = 309, .dayFormat = 407, .yearFormat = 507, .expected = " //"},
        {.dateOrder = 607, .dayNameFormat = 207, .monthFormat = 309, .dayFormat = 407, .yearFormat = 507,
         .ownSeparators = true, .expected = ", -."},
        // Two-digit numbers, and the short year after 1999: two digits with
        // a leading zero.
        {.date = "2005-11-16", .dayFormat = 405, .expected = "Wed 11/16/05"},
        {.date = "2005-11-16", .dateOrder = 607, .monthFormat = 306, .yearFormat = 506, .expected = "Wed 2005/11/16"},
        {.date = "2000-01-01", .expected = "Sat 1/01/00"},
        {.date = "2026-12-13", .expected = "Sun 12/13/26"},
        {.date = "1999-12-31", .expected = "Fri 12/31/99"},
        {.date = "1910-03-01", .expected = "Tue 3/01/10"},
        // The other languages; full names stop at 10 letters, abbreviations at 3.
        {.date = "1994-02-04", .dateOrder = 606, .dayNameFormat = 206, .monthFormat = 308, .languageBase = 2100,
         .expected = "vendredi 04/f\xe9vrier/94"},
        {.date = "1994-02-04", .monthFormat = 307, .languageBase = 2100, .expected = "ven f\xe9v/04/94"},
        {.date = "1996-03-08", .dayNameFormat = 206, .monthFormat = 308, .languageBase = 2200,
         .expected = "Freitag M\xe4rz/08/96"},
        {.dayNameFormat = 206, .monthFormat = 307, .languageBase = 2200, .expected = "Donnerstag Jul/07/94"},
        {.date = "1996-03-08", .dayNameFormat = 206, .monthFormat = 308, .languageBase = 2300,
         .expected = "venerd\xec marzo/08/96"},
        {.date = "1996-03-08", .monthFormat = 307, .languageBase = 2300, .expected = "ven mar/08/96"},
        {.dayNameFormat = 206, .monthFormat = 308, .languageBase = 2400, .expected = "mokuyobi shichigats/07/94"},
        {.date = "1994-11-14", .dayNameFormat = 206, .monthFormat = 308, .languageBase = 2400,
         .expected = "getsuyobi juichigats/14/94"},
        {.date = "1994-11-14", .monthFormat = 307, .languageBase = 2400, .expected = "get jui/14/94"},
        {.date = "1995-11-15", .languageBase = 2500, .expected = "mi\xe9 11/15/95"},
        {.date = "1995-11-15", .dayNameFormat = 206, .monthFormat = 308, .languageBase = 2500,
         .expected = "mi\xe9rcoles noviembre/15/95"},
        {.date = "1994-09-10", .dayNameFormat = 206, .monthFormat = 308, .languageBase = 2500,
         .expected = "s\xe1" "bado septiembre/10/94"},
        {.date = "1994-09-10", .dayNameFormat = 206, .monthFormat = 308, .expected = "Saturday September/10/94"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " expected '" << c.expected << "'");
        clock.set(moment(std::string(c.date) + " 15:04:00"));
        record.dateOrder = c.dateOrder;
        record.dayNameFormat = c.dayNameFormat;
        record.monthFormat = c.monthFormat;
        record.dayFormat = c.dayFormat;
        record.yearFormat = c.yearFormat;
        record.languageBase = c.languageBase;
        setField(record.dayNameSeparator, c.ownSeparators ? ", " : " ");
        setField(record.dateSeparator1, c.ownSeparators ? "-" : "/");
        setField(record.dateSeparator2, c.ownSeparators ? "." : "/");

        std::string text = "T";
        appendDateText(record, text);
        EXPECT_EQ(text, "T " + std::string(c.expected) + "  ");
    }
}

// The width count: the text's length plus 2, plus 2 more for full month
// names in any language.
TEST_F(CaptionTest, DateWidthCount) {
    struct Case {
        std::string_view incoming;
        std::uint16_t monthFormat;
        std::uint16_t languageBase;
        std::string_view text;
        int width;
    };
    const Case cases[] = {
        {"", 305, 2000, " Thu 7/07/94  ", 16},
        {" 3:04 PM", 305, 2000, " 3:04 PM Thu 7/07/94  ", 24},
        {"", 307, 2000, " Thu Jul/07/94  ", 18},
        {"", 308, 2000, " Thu July/07/94  ", 21},
        {"", 308, 2400, " mok shichigats/07/94  ", 27},
        {"", 308, 2100, " jeu juillet/07/94  ", 24},
        {"", 309, 2000, " Thu /07/94  ", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expected '" << c.text << "'");
        record.monthFormat = c.monthFormat;
        record.languageBase = c.languageBase;
        std::string text(c.incoming);
        EXPECT_EQ(appendDateText(record, text), c.width);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(CaptionTest, DisplaySpace) {
    struct Case {
        std::string_view left;
        std::string_view right;
        std::string_view expected;
        int added;
    };
    const Case cases[] = {
        {"", "", "clock", 0},
        {"[", "", "[clock", 1},
        {"", "]", "clock]", 1},
        {"1234567", "7654321", "1234567clock7654321", 14},
        {"%d%s", "%%", "%d%sclock%%", 6},  // plain text, never a format
    };
    for (const Case& c : cases) {
        setField(record.leftSpace, c.left);
        setField(record.rightSpace, c.right);
        std::string text = "clock";
        EXPECT_EQ(addDisplaySpace(record, text), c.added);
        EXPECT_EQ(text, c.expected);
    }
}

// The example of a fresh record with the defaults: Thursday 7 July 1994 at
// 15:04 reads " 3:04 PM Thu 7/07/94  ".
TEST_F(CaptionTest, DefaultsCaption) {
    composeCaption();
    EXPECT_EQ(captionText(), " 3:04 PM Thu 7/07/94  ");
    EXPECT_EQ(captionChars(), 24);
}

TEST_F(CaptionTest, CaptionLayouts) {
    struct Case {
        std::string_view name;
        std::uint16_t dayNameFormat = 205;
        std::uint16_t monthFormat = 305;
        std::uint16_t dayFormat = 406;
        std::uint16_t yearFormat = 505;
        std::string_view left = "";
        std::string_view right = "";
        std::string_view caption;
        int chars;
    };
    const Case cases[] = {
        {.name = "display space", .left = "1234567", .right = "7654321",
         .caption = "1234567 3:04 PM Thu 7/07/94  7654321", .chars = 24 + 14},
        // The separators and spaces go, but the width still counts them.
        {.name = "all date parts none", .dayNameFormat = 207, .monthFormat = 309, .dayFormat = 407,
         .yearFormat = 507, .caption = " 3:04 PM", .chars = 16},
        {.name = "all none with space", .dayNameFormat = 207, .monthFormat = 309, .dayFormat = 407,
         .yearFormat = 507, .left = "<", .right = ">", .caption = "< 3:04 PM>", .chars = 18},
        {.name = "full month", .monthFormat = 308, .caption = " 3:04 PM Thu July/07/94  ", .chars = 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().dayNameFormat = c.dayNameFormat;
        settings().monthFormat = c.monthFormat;
        settings().dayFormat = c.dayFormat;
        settings().yearFormat = c.yearFormat;
        setField(settings().leftSpace, c.left);
        setField(settings().rightSpace, c.right);
        composeCaption();
        EXPECT_EQ(captionText(), c.caption);
        EXPECT_EQ(captionChars(), c.chars);
    }
}

// The blink phase of the live state reaches the caption.
TEST_F(CaptionTest, CaptionBlinks) {
    settings().blinkColon = 1;
    blinkPhase() = 0;
    composeCaption();
    EXPECT_EQ(captionText(), " 3 04 PM Thu 7/07/94  ");
    blinkPhase() = 1;
    composeCaption();
    EXPECT_EQ(captionText(), " 3:04 PM Thu 7/07/94  ");
}

// A stopwatch started 1 h 2 min 3 s ago, or a countdown with 5 min 9.5 s left.
constexpr std::int64_t stopwatchStartedAgo = -3723000;
constexpr std::int64_t countdownEndsIn = 309500;

TEST_F(CaptionTest, RunningTimers) {
    struct Case {
        std::string_view name;
        std::size_t runningTimer = 0;
        std::int64_t markFromNow = stopwatchStartedAgo;
        std::uint16_t runningDisplayTimer = 1;
        std::uint16_t firstDisplayTimer = 1;
        std::uint16_t displayTime = 0;  // set in all four records, as the Timers dialog keeps them
        std::uint16_t displayDate = 0;
        std::string_view left = "";
        std::string_view right = "";
        std::string_view caption;
        int chars;  // the time and date as composed, never the timer text
    };
    const Case cases[] = {
        {.name = "timer replaces the clock", .left = "<<", .right = ">>", .caption = "<< S1 01:02:03>>",
         .chars = 16 + 4},
        {.name = "display time", .displayTime = 1, .caption = " 3:04 PM S1 01:02:03", .chars = 24},
        {.name = "display date", .displayDate = 1, .caption = " Thu 7/07/94   S1 01:02:03", .chars = 16},
        {.name = "display time and date", .displayTime = 1, .displayDate = 1,
         .caption = " 3:04 PM Thu 7/07/94   S1 01:02:03", .chars = 24},
        {.name = "second stopwatch", .runningTimer = 1, .caption = " S2 01:02:03", .chars = 16},
        {.name = "countdown", .runningTimer = 2, .markFromNow = countdownEndsIn, .displayTime = 1,
         .caption = " 3:04 PM C1 00:05:09", .chars = 24},
        // A running timer that is not displayed still pushes the clock out:
        // the first timer's Display Timer puts the empty timer text in its
        // place, even with Display Time on, and nothing is appended to the time.
        {.name = "undisplayed timer", .runningTimer = 1, .runningDisplayTimer = 0, .caption = "", .chars = 16},
        {.name = "undisplayed timer, display time", .runningTimer = 1, .runningDisplayTimer = 0, .displayTime = 1,
         .caption = "", .chars = 24},
        {.name = "undisplayed timers, display time", .runningTimer = 1, .runningDisplayTimer = 0,
         .firstDisplayTimer = 0, .displayTime = 1, .caption = " 3:04 PM", .chars = 24},
        // Only the first record's Display Timer enters the rules.
        {.name = "first timer not displayed", .runningTimer = 1, .firstDisplayTimer = 0, .caption = "",
         .chars = 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initTimerSlots();
        for (TimerSlot& slot : timerSlots()) {
            slot.displayTime = c.displayTime;
            slot.displayDate = c.displayDate;
        }
        timerSlots()[0].displayTimer = c.firstDisplayTimer;
        TimerSlot& running = timerSlots()[c.runningTimer];
        running.displayTimer = c.runningDisplayTimer;
        running.markTime = platform::elapsedMilliseconds() + c.markFromNow;
        running.running = 1;
        setField(settings().leftSpace, c.left);
        setField(settings().rightSpace, c.right);

        composeCaption();
        EXPECT_EQ(captionText(), c.caption);
        EXPECT_EQ(captionChars(), c.chars);
    }
}

// Texts without terminators, as only a damaged file holds them, with every
// timer shown beside the time and date: the caption is cut to its buffer.
TEST_F(CaptionTest, CaptionIsCutToItsBuffer) {
    Settings& live = settings();
    live.showSeconds = 1;
    live.dayNameFormat = 206;
    live.monthFormat = 308;
    live.yearFormat = 506;
    setField(live.timeSeparator, "::::::::::");
    setField(live.leftSpace, "LLLLLLLLLL");
    setField(live.dayNameSeparator, "__________");
    setField(live.dateSeparator1, "1111111111");
    setField(live.dateSeparator2, "2222222222");
    setField(live.rightSpace, "RRRRRRRRRR");
    for (std::size_t index = 0; index < timerCount; ++index) {
        TimerSlot& slot = timerSlots()[index];
        slot.displayTime = 1;
        slot.displayDate = 1;
        slot.markTime = platform::elapsedMilliseconds() + (index < firstCountdown ? stopwatchStartedAgo : countdownEndsIn);
        slot.running = 1;
    }

    composeCaption();

    const std::string separator(10, ':');
    const std::string full = std::string(10, 'L') + " 3" + separator + "04" + separator + "00 PM" + " Thursday" +
                             std::string(10, '_') + "July" + std::string(10, '1') + "07" + std::string(10, '2') +
                             "1994  " + " S1 01:02:03 S2 01:02:03 C1 00:05:09 C2 00:05:09" + std::string(10, 'R');
    ASSERT_GT(full.size(), captionMaxLength);
    EXPECT_EQ(captionText(), full.substr(0, captionMaxLength));
}

}  // namespace
}  // namespace tickora
