// SPDX-License-Identifier: GPL-3.0-or-later
// What a person types into the dialogs' fields, as outside bytes: the time
// and date fields in each order, the Delay entry, and the file chooser's
// name and pattern texts. Every reader stays inside its text, and what it
// gives back is inside the ranges its callers rely on.
#include "chooser/file_chooser.h"
#include "display/date_time_text.h"
#include "display/preferences_dialog.h"
#include "timers/countdown_from_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tickora;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const FieldTime time = readTimeField(text);
    if (time.hour < 0 || time.hour > 255 || time.minute < 0 || time.minute > 255 || time.second < 0 ||
        time.second > 255) {
        std::abort();  // each part is kept in a byte
    }
    for (const std::uint16_t order : {605, 606, 607}) {
        const FieldDate date = readDateField(text, order);
        if (date.month < 0 || date.month > 255 || date.day < 0 || date.day > 255) {
            std::abort();
        }
        // What a field shows reads back as itself.
        if (date.year >= 1000 && date.year <= 9999 && date.month >= 1 && date.day >= 1) {
            const FieldDate again = readDateField(dateFieldText(date.month, date.day, date.year, order), order);
            if (again.month != date.month || again.day != date.day || again.year != date.year) {
                std::abort();
            }
        }
    }
    const DelayTime delay = readDelayEntry(text.substr(0, 79));
    (void)delay;
    // A "Countdown From" value that reads back shows again as itself.
    const CountdownFrom countdown = readCountdownFrom(text);
    if (countdown.hours >= 0 && countdown.totalMinutes >= countdown.hours * 60 &&
        countdown.totalMinutes - countdown.hours * 60 < 60) {
        const CountdownFrom again = readCountdownFrom(countdownFromText(countdown.hours, countdown.totalMinutes));
        if (again.hours != countdown.hours || again.totalMinutes != countdown.totalMinutes) {
            std::abort();
        }
    }
    const PatternPlace place = splitPatternPlace(text);
    if (place.directory.empty() || place.directory.size() > text.size() + 1) {
        std::abort();
    }
    return 0;
}
