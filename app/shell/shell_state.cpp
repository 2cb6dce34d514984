// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_state.h"

#include "alarms/alarm_entry.h"
#include "alarms/alarm_schedule.h"
#include "alarms/alarm_settings_dialog.h"
#include "alarms/snooze.h"
#include "alarms/snoozed_alarms_dialog.h"
#include "display/caption.h"
#include "display/preferences_dialog.h"
#include "display/set_date_time.h"
#include "display/settings.h"
#include "shell/config_store.h"
#include "timers/timers_dialog.h"

namespace tickora {

// The one ShellState of the process, built on the first call and kept until the program ends;
// every caller gets the same object, so a change made through it is seen by all others.
ShellState& shell() {
    static ShellState state;
    return state;
}

void resetProgramState() {
    // Each shared record is overwritten with a freshly built value, so every field takes the
    // start-up value its declaration gives, and the rest are set one by one after it.
    shell() = ShellState{};
    settings() = Settings{};
    alarms() = AlarmTable{};
    resetSavedConfiguration();
    configWasReset() = 0;
    captionText().clear();
    captionChars() = 25;
    blinkPhase() = 1;
    resetPreferencesDialog();
    resetDateAdvance();
    resetAlarmSchedule();
    resetSnoozes();
    snoozedAlarmsDialog() = platform::noWindow;
    resetAlarmSettingsDialog();
    resetTimersDialog();
}

}  // namespace tickora
