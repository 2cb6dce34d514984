// SPDX-License-Identifier: GPL-3.0-or-later
#include "timers/hourly_alert.h"

#include "display/settings.h"
#include "platform/time/clock.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"
#include "timers/speaker_tones.h"
#include "timers/wave_player.h"

#include <cstring>
#include <string_view>

namespace tickora {

using namespace platform;

namespace {

constexpr int hoursOnTheDial = 12;

}  // namespace

int playsForHour(int hour) {
    if (hour > hoursOnTheDial) {
        return hour - hoursOnTheDial;
    }
    return hour == 0 ? hoursOnTheDial : hour;
}

void checkHourlyAlert(WindowHandle mainWindow) {
    const Settings& record = settings();
    if (record.hourlyAlertOn != 1) {
        return;
    }
    ShellState& state = shell();
    const LocalTime timeNow = localTime();
    if (timeNow.hour != state.lastHour) {
        // The hour is marked before anything sounds, and only here: a message
        // box of the WAVE player keeps the ticks running, and each would
        // otherwise find the hour still new and sound it again; nor may the
        // end of this one mark an older hour over one a later tick marked.
        state.lastHour = static_cast<std::int16_t>(timeNow.hour);
        const std::string_view waveFile(record.hourlyWaveFile, strnlen(record.hourlyWaveFile,
                                                                      sizeof record.hourlyWaveFile));
        if (record.hourlySound == hourlyAlert::speakerBeep) {
            playHourlyBeeps(mainWindow, state.flashOnHourly != 0);  // returns when the chime has sounded
        } else if (record.hourlySound == hourlyAlert::waveFile && !waveFile.empty()) {
            if (record.hourlyRepeatMode == hourlyAlert::oncePerHour) {
                // The hour is read afresh for the count: the hour the
                // file starts playing in.
                playWaveFile(mainWindow, waveFile, playsForHour(localTime().hour));
            } else if (record.hourlyRepeatMode == hourlyAlert::repeat) {
                // The 16-bit count widened with its sign: 32768 or more plays nothing.
                playWaveFile(mainWindow, waveFile, static_cast<std::int16_t>(record.hourlyRepeatCount));
            }
        }
    }
}

}  // namespace tickora
