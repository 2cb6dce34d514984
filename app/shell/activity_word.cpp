// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/activity_word.h"

#include "platform/window.h"

#define TICKORA_EXPORT __attribute__((visibility("default")))

extern "C" {

TICKORA_EXPORT std::atomic<std::uint16_t> CURRENTSAVERSECONDS{0};

TICKORA_EXPORT std::int16_t SETSAVERSECONDS(std::int16_t value) {
    CURRENTSAVERSECONDS.store(static_cast<std::uint16_t>(value));
    // The tick that takes the report in runs now, not at its next deadline.
    tickora::platform::wakeTimers();
    return value;
}

}

namespace tickora {

void reportDesktopInput() { SETSAVERSECONDS(1); }

}  // namespace tickora
