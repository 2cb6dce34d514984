// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings record: every display and behaviour preference of the clock.
//
// The record is the first 260 bytes of the configuration file and is written
// there byte for byte, so its layout is a file format: every offset below is
// pinned. Integers are 16-bit little-endian; texts are NUL-terminated
// Windows-1252 bytes inside their fixed width.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tickora {

static_assert(std::endian::native == std::endian::little,
              "records are read and written as little-endian bytes");

struct Settings {
    char versionText[6];            // "04.00" and its terminator
    std::uint16_t timeFormat;       // 105 12-hour AM/PM, 106 24-hour, 107 12-hour, 108 "(None)"
    std::uint16_t showSeconds;      // flag
    std::uint16_t dayNameFormat;    // 205 "Mon", 206 "Monday", 207 none
    std::uint16_t monthFormat;      // 305 "7", 306 "07", 307 "Jul", 308 "July", 309 none
    std::uint16_t dayFormat;        // 405 "3", 406 "03", 407 none
    std::uint16_t yearFormat;       // 505 year - 1900, 506 full year, 507 none
    std::uint16_t stayInFront;      // flag
    std::uint16_t systemBox;        // flag
    std::uint16_t minimizeBox;      // flag; no dialog changes it
    std::uint16_t dateOrder;        // 605 MDY, 606 DMY, 607 YMD
    std::uint16_t locationMode;     // 705 one location, 706 lower right corner on start-up
    std::int16_t xPos;              // screen x of the window's right edge
    std::int16_t yPos;              // screen y of the window's top
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint16_t reserved3;
    std::uint16_t reserved4;
    std::uint16_t antiCascade;      // flag
    std::uint16_t blinkColon;       // flag
    std::uint16_t saverMode;        // 905 Auto, 906 Delay, 907 None
    std::int16_t saverDelaySeconds; // minutes * 60 + seconds of the "MM:SS" entry
    std::int16_t saverDelayMinutes; // the minutes part of the same entry
    std::uint16_t lockLocation;     // flag
    std::uint16_t timeEntryMode;    // 401 AM, 402 PM, 403 24-hour; 0 until first confirmed
    std::uint16_t autoAdvanceDate;  // flag
    std::uint16_t hourlyAlertOn;    // flag
    std::uint16_t hourlySound;      // 1001 speaker beep, 1002 wave file
    std::uint16_t hourlyRepeatCount;
    std::uint16_t hourlyRepeatMode; // 1005 repeat the count, 1006 once for each hour
    char hourlyWaveFile[130];       // at most 126 characters are stored by the dialog
    std::uint16_t languageBase;     // 2000 + 100 * language
    std::uint16_t leadingZero;      // flag
    char timeSeparator[10];         // at most 4 characters
    char leftSpace[10];             // at most 7 characters
    char dayNameSeparator[10];      // at most 4 characters
    char dateSeparator1[10];        // at most 4 characters
    char dateSeparator2[10];        // at most 4 characters
    char rightSpace[10];            // at most 7 characters
    std::uint16_t amPmStyle;        // 148 "AM"/"PM", 149 "am"/"pm"
};

static_assert(sizeof(Settings) == 260);
static_assert(offsetof(Settings, versionText) == 0);
static_assert(offsetof(Settings, timeFormat) == 6);
static_assert(offsetof(Settings, showSeconds) == 8);
static_assert(offsetof(Settings, dayNameFormat) == 10);
static_assert(offsetof(Settings, monthFormat) == 12);
static_assert(offsetof(Settings, dayFormat) == 14);
static_assert(offsetof(Settings, yearFormat) == 16);
static_assert(offsetof(Settings, stayInFront) == 18);
static_assert(offsetof(Settings, systemBox) == 20);
static_assert(offsetof(Settings, minimizeBox) == 22);
static_assert(offsetof(Settings, dateOrder) == 24);
static_assert(offsetof(Settings, locationMode) == 26);
static_assert(offsetof(Settings, xPos) == 28);
static_assert(offsetof(Settings, yPos) == 30);
static_assert(offsetof(Settings, reserved1) == 32);
static_assert(offsetof(Settings, reserved2) == 34);
static_assert(offsetof(Settings, reserved3) == 36);
static_assert(offsetof(Settings, reserved4) == 38);
static_assert(offsetof(Settings, antiCascade) == 40);
static_assert(offsetof(Settings, blinkColon) == 42);
static_assert(offsetof(Settings, saverMode) == 44);
static_assert(offsetof(Settings, saverDelaySeconds) == 46);
static_assert(offsetof(Settings, saverDelayMinutes) == 48);
static_assert(offsetof(Settings, lockLocation) == 50);
static_assert(offsetof(Settings, timeEntryMode) == 52);
static_assert(offsetof(Settings, autoAdvanceDate) == 54);
static_assert(offsetof(Settings, hourlyAlertOn) == 56);
static_assert(offsetof(Settings, hourlySound) == 58);
static_assert(offsetof(Settings, hourlyRepeatCount) == 60);
static_assert(offsetof(Settings, hourlyRepeatMode) == 62);
static_assert(offsetof(Settings, hourlyWaveFile) == 64);
static_assert(offsetof(Settings, languageBase) == 194);
static_assert(offsetof(Settings, leadingZero) == 196);
static_assert(offsetof(Settings, timeSeparator) == 198);
static_assert(offsetof(Settings, leftSpace) == 208);
static_assert(offsetof(Settings, dayNameSeparator) == 218);
static_assert(offsetof(Settings, dateSeparator1) == 228);
static_assert(offsetof(Settings, dateSeparator2) == 238);
static_assert(offsetof(Settings, rightSpace) == 248);
static_assert(offsetof(Settings, amPmStyle) == 258);

// Values of saverMode: the identifiers of the dialog's three radio buttons.
namespace SaverMode {
inline constexpr std::uint16_t automatic = 905;  // hidden while a screen saver runs
inline constexpr std::uint16_t delay = 906;      // hidden after the Delay time without input
inline constexpr std::uint16_t none = 907;
}  // namespace SaverMode

// The version stamp of the record layout; only its first 5 characters count
// when a file's version is compared.
inline constexpr char settingsVersion[] = "04.00";
inline constexpr std::size_t versionCompareLength = 5;

// Writes the default of every field that has one. xPos, yPos, timeEntryMode
// and leadingZero have none and keep what they hold (zero after allocation);
// of hourlyWaveFile only the first byte is written.
void setSettingsDefaults(Settings& settings);

// The one live record of the run, zero-filled until the configuration load
// or Set defaults fills it. Every part reads and changes it in place.
Settings& settings();

}  // namespace tickora
