// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's snooze keys as outside bytes: the list of snoozed alarms
// and the snooze time. Every entry read names an alarm and a moment that
// the program can hold, the list reads back as itself once written, and the
// snooze time stays within its range.
#include "alarms/alarm_entry.h"
#include "alarms/snooze.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tickora;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<Snooze> snoozes = snoozesFromProfileText(text);
    if (snoozes.size() > alarmCount) {
        std::abort();  // one snooze an alarm at most
    }
    for (const Snooze& snooze : snoozes) {
        if (snooze.index >= alarmCount || snooze.dueUtc < 0 || snooze.wentOff.month < 1 ||
            snooze.wentOff.month > 12 || snooze.wentOff.day < 1 || snooze.wentOff.day > 31) {
            std::abort();
        }
    }
    if (snoozesFromProfileText(snoozesProfileText(snoozes)) != snoozes) {
        std::abort();  // what the program writes, it reads back
    }
    if (snoozeMinutesFromText(text) > longestSnoozeMinutes) {
        std::abort();
    }
    return 0;
}
