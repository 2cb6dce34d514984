// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/date_time_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tickora {
namespace {

constexpr std::size_t fieldReadLimit = 28;

// Reads up to three numbers separated by `separator` the way a C scanf of
// "%d<sep>%d<sep>%d" does: blanks before a number are skipped, a sign is
// taken, and reading stops at the first thing that does not fit. The parts
// not reached stay missing; what is left after them is noted.
struct Parts {
    std::optional<long> part[3];
    bool trailingText = false;
};

Parts readParts(std::string_view text, char separator) {
    text = text.substr(0, fieldReadLimit);
    Parts parts;
    std::size_t position = 0;
    for (int index = 0; index < 3; ++index) {
        if (index > 0) {
            if (position >= text.size() || text[position] != separator) {
                break;
            }
            ++position;
        }
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
            ++position;
        }
        const std::size_t partStart = position;
        bool negative = false;
        if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
            negative = text[position] == '-';
            ++position;
        }
        if (position >= text.size() || text[position] < '0' || text[position] > '9') {
            position = partStart;  // a sign alone is no part of a number
            break;
        }
        // Held at a value far beyond any field's meaning: a long number never
        // comes round to one that looks right.
        constexpr long largest = 999999;
        long value = 0;
        for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
            value = std::min(value * 10 + (text[position] - '0'), largest);
        }
        parts.part[index] = negative ? -value : value;
    }
    parts.trailingText = text.find_first_not_of(" \t", position) != std::string_view::npos;
    return parts;
}

int lowByte(std::optional<long> value) { return static_cast<int>(static_cast<unsigned long>(value.value_or(0)) & 0xFF); }

}  // namespace

std::string timeFieldText(int hour, int minute, int second) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hour, minute, second);
    return text;
}

TypedTime readTypedTime(std::string_view text) {
    const Parts parts = readParts(text, ':');
    return TypedTime{parts.part[0], parts.part[1], parts.part[2], parts.trailingText};
}

FieldTime readTimeField(std::string_view text) {
    const TypedTime typed = readTypedTime(text);
    FieldTime time;
    time.hour = lowByte(typed.hour);
    time.minute = lowByte(typed.minute);
    time.second = lowByte(typed.second);
    time.startsWith24 = typed.hour == 24;
    return time;
}

int fullYear(int typed) {
    if (typed >= 1000) {
        return typed;
    }
    if (typed >= 100) {
        return typed + 1900;  // the old form: the year minus 1900
    }
    if (typed >= 0) {
        return typed >= 80 ? 1900 + typed : 2000 + typed;
    }
    return typed;  // a negative year is refused by every date check
}

std::string dateFieldText(int month, int day, int year, std::uint16_t dateOrder) {
    char text[48];
    switch (dateOrder) {
        case 606:
            std::snprintf(text, sizeof text, "%d-%d-%d", day, month, year);
            break;
        case 607:
            std::snprintf(text, sizeof text, "%d-%d-%d", year, month, day);
            break;
        default:
            std::snprintf(text, sizeof text, "%d-%d-%d", month, day, year);
            break;
    }
    return text;
}

TypedDate readTypedDate(std::string_view text, std::uint16_t dateOrder) {
    const Parts parts = readParts(text, '-');
    switch (dateOrder) {
        case 606:
            return TypedDate{parts.part[1], parts.part[0], parts.part[2], parts.trailingText};
        case 607:
            return TypedDate{parts.part[1], parts.part[2], parts.part[0], parts.trailingText};
        default:
            return TypedDate{parts.part[0], parts.part[1], parts.part[2], parts.trailingText};
    }
}

FieldDate readDateField(std::string_view text, std::uint16_t dateOrder) {
    const TypedDate typed = readTypedDate(text, dateOrder);
    FieldDate date;
    date.month = lowByte(typed.month);
    date.day = lowByte(typed.day);
    date.year = typed.year ? fullYear(static_cast<int>(*typed.year)) : 0;
    return date;
}

}  // namespace tickora
