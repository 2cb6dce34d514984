// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/settings.h"

#include <cstring>

namespace tickora {
namespace {

// Copies a default text into a fixed-width field. Taking both as array references lets the
// compiler see both sizes, so a text that is too long fails to build instead of overrunning the
// field.
template <std::size_t width, std::size_t length>
void setText(char (&field)[width], const char (&text)[length]) {
    // The length counts the terminator. For example, "04.00" has length 6 and versionText is 6
    // wide, so it fits exactly with no spare byte.
    static_assert(length <= width, "a default text must fit its field with its terminator");
    // Exactly length bytes are copied, terminator included. Any bytes after the terminator keep
    // whatever they held before.
    std::memcpy(field, text, length);
}

}  // namespace

void setSettingsDefaults(Settings& settings) {
    setText(settings.versionText, settingsVersion);
    settings.timeFormat = 105;
    settings.showSeconds = 0;
    settings.dayNameFormat = 205;
    settings.monthFormat = 305;
    settings.dayFormat = 406;
    settings.yearFormat = 505;
    settings.stayInFront = 1;
    settings.systemBox = 1;
    settings.minimizeBox = 0;
    settings.dateOrder = 605;
    settings.locationMode = 705;
    settings.reserved1 = 1;
    settings.reserved2 = 0;
    settings.reserved3 = 0;
    settings.reserved4 = 0;
    settings.antiCascade = 1;
    settings.blinkColon = 0;
    settings.saverMode = 905;
    settings.saverDelaySeconds = 296;  // 4:56 in the dialog
    // This is the minutes part of the same entry as saverDelaySeconds, and the two must agree: 296
    // = 4 * 60 + 56.
    settings.saverDelayMinutes = 4;
    settings.lockLocation = 0;
    settings.autoAdvanceDate = 0;
    settings.hourlyAlertOn = 0;
    settings.hourlySound = 1002;
    settings.hourlyRepeatCount = 1;
    settings.hourlyRepeatMode = 1006;
    settings.hourlyWaveFile[0] = '\0';
    settings.languageBase = 2000;
    setText(settings.timeSeparator, ":");
    setText(settings.leftSpace, "");
    setText(settings.dayNameSeparator, " ");
    setText(settings.dateSeparator1, "/");
    setText(settings.dateSeparator2, "/");
    setText(settings.rightSpace, "");
    settings.amPmStyle = 148;
}

// A function-local static is built on the first call. Every later call returns the same object, so
// changes made through one reference are seen by all.
Settings& settings() {
    // Value-initialised, so every byte starts as zero, as the allocation at
    // start-up leaves it.
    static Settings record{};
    return record;
}

}  // namespace tickora
