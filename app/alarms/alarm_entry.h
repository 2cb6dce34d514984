// SPDX-License-Identifier: GPL-3.0-or-later
// The AlarmEntry record: one of the 25 alarms.
//
// The 25 records follow Settings in the configuration file byte for byte, so
// the layout is a file format: offsets, widths, spare bytes and the
// little-endian byte order are binding. Texts are NUL-terminated
// Windows-1252 bytes inside their fixed width.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tickora {

static_assert(std::endian::native == std::endian::little,
              "records are read and written as little-endian bytes");

struct AlarmEntry {
    std::uint16_t timeEntryForm;   // 118 AM, 119 PM, 120 24-hour: how the time is typed and shown
    std::uint8_t hour;             // 0..23, always 24-hour form
    std::uint8_t minute;           // 0..59
    std::uint8_t spare1;
    std::uint8_t month;            // alarm date; month, day and year all 0 = no date
    std::uint8_t day;
    std::uint8_t spare2;
    std::uint16_t year;            // full year (1994, not 94)
    std::uint16_t dateMode;        // 600 one date, 601 repeating rules from the start date
    std::uint16_t enabled;         // 1 = active
    char note[81];                 // at most 79 characters
    char program[129];             // command line, at most 127 characters
    std::uint16_t action;          // 124 show the note, 125 run the program
    std::uint16_t showProgram;     // 127 Max, 128 Min, 129 Normal
    std::uint16_t sound;           // 555 wave file, 556 beep, 557 no sound
    std::uint16_t waveRepeat;
    char waveFile[130];            // at most 127 characters
    std::uint16_t beepDuration;    // 525 short (10 beeps), 526 long (85 beeps)
    std::uint16_t beepPitch;       // 505 Hi, 506 Low
    std::uint16_t weekdays[7];     // Sunday first
    std::uint16_t everyWeek;
    std::uint16_t everyOtherWeek;  // 14-day period from the start date
    std::uint16_t everyThirdWeek;  // 21-day period
    std::uint16_t everyFourthWeek; // 28-day period
    std::uint16_t weekOfMonth[5];  // days 1-7, 8-14, 15-21, 22-28, 29-31
    std::uint16_t remindOnStartup;
    std::uint8_t reserved[14];     // never read or written
    std::uint16_t evenIfSaverActive;
};

static_assert(sizeof(AlarmEntry) == 416);
static_assert(offsetof(AlarmEntry, timeEntryForm) == 0);
static_assert(offsetof(AlarmEntry, hour) == 2);
static_assert(offsetof(AlarmEntry, minute) == 3);
static_assert(offsetof(AlarmEntry, spare1) == 4);
static_assert(offsetof(AlarmEntry, month) == 5);
static_assert(offsetof(AlarmEntry, day) == 6);
static_assert(offsetof(AlarmEntry, spare2) == 7);
static_assert(offsetof(AlarmEntry, year) == 8);
static_assert(offsetof(AlarmEntry, dateMode) == 10);
static_assert(offsetof(AlarmEntry, enabled) == 12);
static_assert(offsetof(AlarmEntry, note) == 14);
static_assert(offsetof(AlarmEntry, program) == 95);
static_assert(offsetof(AlarmEntry, action) == 224);
static_assert(offsetof(AlarmEntry, showProgram) == 226);
static_assert(offsetof(AlarmEntry, sound) == 228);
static_assert(offsetof(AlarmEntry, waveRepeat) == 230);
static_assert(offsetof(AlarmEntry, waveFile) == 232);
static_assert(offsetof(AlarmEntry, beepDuration) == 362);
static_assert(offsetof(AlarmEntry, beepPitch) == 364);
static_assert(offsetof(AlarmEntry, weekdays) == 366);
static_assert(offsetof(AlarmEntry, everyWeek) == 380);
static_assert(offsetof(AlarmEntry, everyOtherWeek) == 382);
static_assert(offsetof(AlarmEntry, everyThirdWeek) == 384);
static_assert(offsetof(AlarmEntry, everyFourthWeek) == 386);
static_assert(offsetof(AlarmEntry, weekOfMonth) == 388);
static_assert(offsetof(AlarmEntry, remindOnStartup) == 398);
static_assert(offsetof(AlarmEntry, reserved) == 400);
static_assert(offsetof(AlarmEntry, evenIfSaverActive) == 414);

inline constexpr std::size_t alarmCount = 25;

// Alarm n (1..25) is index n - 1.
using AlarmTable = std::array<AlarmEntry, alarmCount>;
static_assert(sizeof(AlarmTable) == 10400, "25 records take 10400 bytes of the file");

// The process-wide alarm table, zero-filled until the configuration load
// or the defaults fill it.
AlarmTable& alarms();

// Gives every record the defaults of its fields. The table is expected freshly
// zero-filled, so every field without a default stays 0.
void setAlarmDefaults(AlarmTable& alarms);

// Converts the date modes of an older layout after a load: 310 becomes 601
// (repeating rules) and 311 becomes 600 (one date). Nothing else changes.
void convertLoadedAlarms(AlarmTable& alarms);

}  // namespace tickora
