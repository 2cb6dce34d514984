// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_entry.h"

namespace tickora {

// A function-local static, value-initialized so every byte is 0 on the first call; each caller
// gets the same table for the rest of the run.
AlarmTable& alarms() {
    static AlarmTable table{};
    return table;
}

void setAlarmDefaults(AlarmTable& alarms) {
    // Each record gets the AM form, 12:00, One Date, off, the note in a Normal window, no sound,
    // one wave repeat, a short high beep, and going off while the saver runs.
    for (AlarmEntry& alarm : alarms) {
        alarm.timeEntryForm = 118;
        alarm.hour = 12;
        alarm.minute = 0;
        alarm.dateMode = 600;
        alarm.enabled = 0;
        alarm.note[0] = '\0';
        alarm.program[0] = '\0';
        alarm.action = 124;
        alarm.showProgram = 129;
        alarm.sound = 557;
        alarm.waveRepeat = 1;
        alarm.waveFile[0] = '\0';
        alarm.beepDuration = 525;
        alarm.beepPitch = 505;
        alarm.evenIfSaverActive = 1;
    }
}

void convertLoadedAlarms(AlarmTable& alarms) {
    for (AlarmEntry& alarm : alarms) {
        // Only the two older codes are rewritten; 600, 601 and any other value stay as loaded.
        if (alarm.dateMode == 310) {
            alarm.dateMode = 601;
        } else if (alarm.dateMode == 311) {
            alarm.dateMode = 600;
        }
    }
}

}  // namespace tickora
