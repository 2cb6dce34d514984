// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/system_menu.h"

#include "alarms/alarm_settings_dialog.h"
#include "alarms/snooze.h"
#include "alarms/snoozed_alarms_dialog.h"
#include "display/caption.h"
#include "display/preferences_dialog.h"
#include "display/set_date_time.h"
#include "display/settings.h"
#include "platform/time/clock.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/about_box.h"
#include "shell/config_store.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "timers/hourly_alert_dialog.h"
#include "timers/timers_dialog.h"

namespace tickora {

using namespace platform;

namespace {

struct ProgramItem {
    std::uintptr_t command;
    const char* text;
};

// In the order they appear, after a separator.
constexpr ProgramItem programItems[] = {
    {helpCommand, "&Help..."},          {setTimeDateCommand, "&Set Time/Date..."},
    {alarmsCommand, "A&larms..."},      {timersCommand, "&Timers..."},
    {hourlyAlertCommand, "H&ourly alert..."}, {preferencesCommand, "&Preferences..."},
    {aboutCommand, "A&bout..."},
};

// The check mark of the hourly alert: shown for 1, removed for 0, any other
// value leaves it as it is.
void markHourlyAlert(WindowHandle window) {
    const MenuHandle menu = getSystemMenu(window);
    if (settings().hourlyAlertOn == 1) {
        checkMenuItem(menu, hourlyAlertCommand, MF_BYCOMMAND | MF_CHECKED);
    } else if (settings().hourlyAlertOn == 0) {
        checkMenuItem(menu, hourlyAlertCommand, MF_BYCOMMAND | MF_UNCHECKED);
    }
}

constexpr char snoozedAlarmsText[] = "S&noozed alarms...";

// The item of the snoozed alarms stands after Alarms while any alarm is
// snoozed, and is gone while none is.
void showSnoozedAlarmsItem(WindowHandle window) {
    const MenuHandle menu = getSystemMenu(window);
    deleteMenu(menu, snoozedAlarmsCommand, MF_BYCOMMAND);
    if (!snoozedAlarms().empty()) {
        insertMenu(menu, timersCommand, MF_BYCOMMAND | MF_STRING, snoozedAlarmsCommand, snoozedAlarmsText);
    }
}

// Tells a window of class "Mem" of another program, if there is one.
void notifyMem(std::uintptr_t command) {
    if (const WindowHandle mem = findWindow("Mem"); mem != noWindow) {
        sendMessage(mem, WM_SYSCOMMAND, command, 0);
    }
}

void showAbout(WindowHandle window) {
    ShellState& state = shell();
    state.displayActive = 0;
    notifyMem(displayOffCommand);
    runAboutBox(window);
    notifyMem(displayOnCommand);
    state.displayActive = 1;
}

// Each command that opens a dialog keeps displayActive at 0 while the
// dialog is up, so the housekeeping leaves the window alone. Each dialog
// runs modally, owned by the clock window.

void runPreferences(WindowHandle window) {
    shell().displayActive = 0;
    const int result = dialogBox(preferencesTemplate, window, PREFERENCES);
    shell().displayActive = 1;
    if (result != 0) {
        sendMessage(window, WM_SYSCOMMAND, relayoutCommand, 0);
        refreshCaption(window);
    }
}

void runSetTimeDate(WindowHandle window) {
    shell().displayActive = 0;
    dialogBox(setDateTimeTemplate, window, SETDATETIME);
    shell().displayActive = 1;
    refreshCaption(window);
    // Setting the clock across an hour must not make the hourly alert chime.
    shell().lastHour = static_cast<std::int16_t>(localTime().hour);
}

void runAlarms(WindowHandle window) {
    shell().displayActive = 0;
    dialogBox(alarmSettingsTemplate, window, SETALARM);
    shell().displayActive = 1;
}

void runSnoozedAlarms(WindowHandle window) {
    shell().displayActive = 0;
    dialogBox(snoozedAlarmsTemplate, window, SNOOZEDALARMS);
    snoozedAlarmsDialog() = noWindow;  // however the dialog ended
    shell().displayActive = 1;
}

void runHourlyAlert(WindowHandle window) {
    shell().displayActive = 0;
    dialogBox(hourlyAlertTemplate, window, HOURLYBEEP);
    const MenuHandle menu = getSystemMenu(window);
    checkMenuItem(menu, hourlyAlertCommand, MF_BYCOMMAND | (settings().hourlyAlertOn != 0 ? MF_CHECKED : 0));
    shell().displayActive = 1;
    saveConfiguration(window);
}

void runTimers(WindowHandle window) {
    shell().displayActive = 0;
    dialogBox(timersTemplate, window, TIMERS);
    // However the dialog ended, the tick must not write to it any more.
    timersDialog() = noTimersDialog;
    sendMessage(window, WM_SYSCOMMAND, relayoutCommand, 0);
    shell().displayActive = 1;
}

}  // namespace

void buildSystemMenu(WindowHandle window) {
    const MenuHandle menu = getSystemMenu(window);
    // Maximize, Minimize, Size and Restore go; Move and Close stay.
    for (const std::uint32_t position : {4u, 3u, 2u, 0u}) {
        deleteMenu(menu, position, MF_BYPOSITION);
    }
    appendMenu(menu, MF_SEPARATOR, 0, "");
    for (const ProgramItem& item : programItems) {
        appendMenu(menu, MF_STRING, item.command, item.text);
    }
    markHourlyAlert(window);
    showSnoozedAlarmsItem(window);
}

LResult onInitMenu(WindowHandle window) {
    markHourlyAlert(window);
    showSnoozedAlarmsItem(window);
    return 0;
}

LResult onEnterIdle(WindowHandle window, WParam source) {
    if (source == MSGF_MENU && isKeyDown(VK_F1)) {
        shell().helpRequested = 1;
        // Enter picks the highlighted item, whose command then opens help.
        postMessage(window, WM_KEYDOWN, VK_RETURN, 0);
    }
    return 0;
}

LResult onSysCommand(WindowHandle window, WParam command, LParam lParam) {
    ShellState& state = shell();
    state.clickGuard = 1;
    if (state.helpRequested != 0) {
        state.helpRequested = 0;
        const auto context = static_cast<std::uint16_t>(command + 1000);
        winHelp(window, state.helpPath, HelpCommand::context, context);
        return 0;
    }
    switch (command) {
        case aboutCommand:
            showAbout(window);
            break;
        case preferencesCommand:
            runPreferences(window);
            break;
        case setTimeDateCommand:
            runSetTimeDate(window);
            break;
        case alarmsCommand:
            runAlarms(window);
            break;
        case hourlyAlertCommand:
            runHourlyAlert(window);
            break;
        case timersCommand:
            runTimers(window);
            break;
        case snoozedAlarmsCommand:
            runSnoozedAlarms(window);
            break;
        case helpCommand:
            state.displayActive = 0;
            winHelp(window, state.helpPath, HelpCommand::contents, 0);
            state.displayActive = 1;
            break;
        case relayoutCommand:
            relayout(window);
            break;
        case displayOffCommand:
            state.displayActive = 0;
            break;
        case displayOnCommand:
            state.displayActive = 1;
            break;
        case displayToggleCommand:
            state.displayActive = static_cast<std::uint16_t>((state.displayActive & 0xFF00) |
                                                             ((state.displayActive & 0x00FF) ^ 1));
            break;
        default:
            switch (command & 0xFFF0) {
                case SC_MOVE:
                    if (settings().lockLocation == 0) {
                        state.ownMoveGuard = 1;
                    }
                    break;
                case SC_MINIMIZE:
                    minimizeMainWindow(window);
                    return 0;
                case SC_RESTORE:
                    restoreMainWindow(window);
                    return 0;
                default:
                    break;
            }
            break;
    }
    return defWindowProc(window, WM_SYSCOMMAND, command, lParam);
}

}  // namespace tickora
