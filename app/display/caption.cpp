// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/caption.h"

#include "shell/record_text.h"

#include "platform/time/clock.h"
#include "resources/string_table.h"
#include "shell/main_window.h"
#include "timers/timer_slots.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace tickora {
namespace {

// Names are loaded into buffers of these sizes, terminator included: a full
// name shows at most 10 letters ("shichigatsu" shows as "shichigats") and an
// abbreviation is the first 3 letters of the full name.
constexpr std::size_t fullNameBuffer = 11;
constexpr std::size_t abbreviationBuffer = 4;

void appendNumber(std::string& text, int value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// At least two digits: a leading "0" below 10.
void appendTwoDigits(std::string& text, int value) {
    if (value < 10) {
        text += '0';
    }
    appendNumber(text, value);
}

bool anyTimerRunning() {
    return std::ranges::any_of(timerSlots(), [](const TimerSlot& slot) { return slot.running != 0; });
}

bool anyDisplayedTimerRunning() {
    return std::ranges::any_of(timerSlots(),
                               [](const TimerSlot& slot) { return slot.running != 0 && slot.displayTimer != 0; });
}

bool allDatePartsNone(const Settings& record) {
    return record.dayNameFormat == 207 && record.monthFormat == 309 && record.dayFormat == 407 &&
           record.yearFormat == 507;
}

// The working text of composeCaption: the time part alone, later what the
// timer rules make of it. Kept across calls only for its capacity.
std::string& workingText() {
    static std::string text = [] {
        std::string buffer;
        buffer.reserve(captionBufferSize * 2);
        return buffer;
    }();
    return text;
}

}  // namespace

std::string& captionText() {
    // Reserved once beyond the longest caption, so a rebuild in the steady
    // state never allocates.
    static std::string text = [] {
        std::string buffer;
        buffer.reserve(captionBufferSize * 2);
        return buffer;
    }();
    return text;
}

std::int16_t& captionChars() {
    static std::int16_t chars = 25;
    return chars;
}

std::uint16_t& blinkPhase() {
    static std::uint16_t phase = 1;
    return phase;
}

void composeTimeText(const Settings& record, std::string& text) {
    // 149 gives lower case; any other value, 148 included, upper case.
    const bool lowerCase = settings().amPmStyle == 149;
    const std::string_view amText = lowerCase ? "am" : "AM";
    const std::string_view pmText = lowerCase ? "pm" : "PM";

    const platform::LocalTime now = platform::localTime();
    const int hour = now.hour;

    text.clear();
    if (record.timeFormat == 106) {
        if (record.leadingZero != 0 && hour < 10) {
            text += '0';
        }
        appendNumber(text, hour);
    } else {
        // Every other form, "(None)" included, is a 12-hour clock; 12 stays 12.
        const int twelveHour = hour > 12 ? hour - 12 : hour;
        if (twelveHour == 0) {
            text += "12";
        } else {
            if (record.leadingZero != 0 && twelveHour < 10) {
                text += '0';
            }
            appendNumber(text, twelveHour);
        }
    }
    if (text.size() < 2) {
        // Padded so the caption does not shift when the hour gains a digit.
        text.insert(text.begin(), ' ');
    }

    const std::string_view separator = fieldText(record.timeSeparator);
    if (record.showSeconds == 1) {
        // The seconds form never blinks.
        text += separator;
        appendTwoDigits(text, now.minute);
        text += separator;
        appendTwoDigits(text, now.second);
    } else if (blinkPhase() != 0 || record.blinkColon == 0) {
        // A blanked phase without blinking cannot arise (the phase only
        // changes while blinking is on); should it, the separator shows.
        text += separator;
        appendTwoDigits(text, now.minute);
    } else {
        // Blanked phase: one space stands for the separator whatever its length.
        text += ' ';
        appendTwoDigits(text, now.minute);
    }

    if (record.timeFormat == 105) {
        text += ' ';
        text += hour >= 12 ? pmText : amText;
    }
}

int appendDateText(const Settings& record, std::string& text) {
    const platform::LocalTime now = platform::localTime();
    const int weekdayId = record.languageBase + now.dayOfWeek;
    const int monthId = record.languageBase + monthNameOffset + now.month;

    // Every part is a short string, held in place without allocating.
    std::string weekday;
    if (record.dayNameFormat == 206) {
        weekday = loadString(weekdayId, fullNameBuffer);
    } else if (record.dayNameFormat == 205) {
        weekday = loadString(weekdayId, abbreviationBuffer);
    }

    std::string month;
    switch (record.monthFormat) {
    case 305: appendNumber(month, now.month); break;
    case 306: appendTwoDigits(month, now.month); break;
    case 307: month = loadString(monthId, abbreviationBuffer); break;
    case 308: month = loadString(monthId, fullNameBuffer); break;
    default: break;
    }

    std::string day;
    if (record.dayFormat == 405) {
        appendNumber(day, now.day);
    } else if (record.dayFormat == 406) {
        appendTwoDigits(day, now.day);
    }

    // The short year is the last two digits with a leading zero (94, 05,
    // 26): shown as the year minus 1900, it would read 126 in 2026.
    std::string year;
    if (record.yearFormat == 505) {
        appendTwoDigits(year, now.year % 100);
    } else if (record.yearFormat == 506) {
        appendNumber(year, now.year);
    }

    const std::string* first = &month;
    const std::string* second = &day;
    const std::string* third = &year;
    if (record.dateOrder == 606) {
        first = &day;
        second = &month;
    } else if (record.dateOrder == 607) {
        first = &year;
        second = &month;
        third = &day;
    }

    // The separators are written also around empty parts.
    text += ' ';
    text += weekday;
    text += fieldText(record.dayNameSeparator);
    text += *first;
    text += fieldText(record.dateSeparator1);
    text += *second;
    text += fieldText(record.dateSeparator2);
    text += *third;
    text += "  ";

    int width = static_cast<int>(text.size()) + 2;
    if (record.monthFormat == 308) {
        width += 2;
    }
    return width;
}

int addDisplaySpace(const Settings& record, std::string& text) {
    const std::string_view left = fieldText(record.leftSpace);
    const std::string_view right = fieldText(record.rightSpace);
    text.insert(0, left);
    text += right;
    return static_cast<int>(left.size() + right.size());
}

void composeCaption() {
    const Settings& record = settings();
    const TimerSlot& firstTimer = timerSlots()[0];
    std::string& caption = captionText();
    std::string& working = workingText();

    // 1. The time part, left out while a timer runs unless Display Time asks
    // for it.
    if (firstTimer.displayTime == 0 && anyTimerRunning()) {
        caption.clear();
    } else {
        composeTimeText(record, caption);
    }
    working = caption;

    // 2. The width is counted here and in step 7 only, cut to 16 bits.
    captionChars() = static_cast<std::int16_t>(appendDateText(record, caption));

    // 3. Bringing the timers up to date may finish a countdown, so whether
    // any runs is asked only afterwards.
    buildTimerText(mainWindow());
    const bool running = anyTimerRunning();
    const bool displayedRunning = anyDisplayedTimerRunning();

    // 4. With every date part none the separators and spaces go too.
    if (allDatePartsNone(record)) {
        caption = working;
    }

    // 5. A running timer pushes the date out unless Display Date keeps it.
    if (firstTimer.displayDate == 0 && running) {
        caption = working;
    }

    // 6. The timer rules, each in turn; only the first timer's choices count.
    if (running) {
        if (firstTimer.displayTime != 0) {
            working = caption;
        }
        if (firstTimer.displayDate != 0) {
            working = caption;
        }
        if (firstTimer.displayTimer != 0) {
            working = timerText();
        }
        if (firstTimer.displayTime != 0 && displayedRunning) {
            working = caption;
            working += timerText();
        }
        if (firstTimer.displayDate != 0 && displayedRunning) {
            working = caption;
            working += timerText();
        }
        caption = working;
    }

    // 7. The display space is counted; the timer text never is.
    captionChars() = static_cast<std::int16_t>(captionChars() + addDisplaySpace(record, caption));

    // Only a damaged configuration (texts without terminators) can make the
    // caption longer than its buffer; it is cut there.
    if (caption.size() > captionMaxLength) {
        caption.resize(captionMaxLength);
    }
}

}  // namespace tickora
