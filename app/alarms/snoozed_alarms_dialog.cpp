// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/snoozed_alarms_dialog.h"

#include "alarms/alarm_firing.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tickora {

using namespace platform;

namespace {

namespace id = snoozeList;

// The alarms the list shows, in its order.
std::vector<std::size_t>& shownAlarms() {
    // Shared by the helpers and the dialog procedure: line N of the list box is the alarm at
    // position N here, so fillList clears and refills both together.
    static std::vector<std::size_t> shown;
    return shown;
}

// The alarm of the chosen line, if a line is chosen.
std::optional<std::size_t> chosenAlarm(WindowHandle dialog) {
    // A negative selection means no line is chosen. A selection past the end of shownAlarms also
    // yields nothing rather than reading beyond it.
    const int selection = listSelection(dialog, id::list);
    if (selection < 0 || static_cast<std::size_t>(selection) >= shownAlarms().size()) {
        return std::nullopt;
    }
    return shownAlarms()[static_cast<std::size_t>(selection)];
}

void enableButtons(WindowHandle dialog) {
    // Cancelling one needs a chosen line; cancelling all needs any line shown.
    enableDlgItem(dialog, id::cancelOne, chosenAlarm(dialog).has_value());
    enableDlgItem(dialog, id::cancelAll, !shownAlarms().empty());
}

// Fills the list afresh, keeping the chosen alarm chosen while it is there
// (else the line where it stood, so the keyboard can go on cancelling).
void fillList(WindowHandle dialog) {
    // Both are read before clearList, which drops the selection.
    const std::optional<std::size_t> chosen = chosenAlarm(dialog);
    const int chosenLine = std::max(listSelection(dialog, id::list), 0);
    clearList(dialog, id::list);
    shownAlarms().clear();
    const LocalTime today = localTime();
    int lineOfChosen = -1;
    for (const Snooze& snooze : snoozedAlarms()) {
        // When chosen is empty, this comparison with an index is false, so no line is marked.
        if (chosen == snooze.index) {
            lineOfChosen = static_cast<int>(shownAlarms().size());
        }
        addListEntry(dialog, id::list, snoozeListEntry(snooze, today));
        shownAlarms().push_back(snooze.index);
    }
    const int lines = static_cast<int>(shownAlarms().size());
    if (lines > 0) {
        selectListEntry(dialog, id::list, lineOfChosen >= 0 ? lineOfChosen : std::min(chosenLine, lines - 1));
    }
    enableButtons(dialog);
}

}  // namespace

// It is set on WM_INITDIALOG and reset to noWindow before endDialog, so a sender can tell whether
// the dialog is open.
WindowHandle& snoozedAlarmsDialog() {
    static WindowHandle dialog = noWindow;
    return dialog;
}

std::string snoozeListEntry(const Snooze& snooze, const LocalTime& today) {
    const LocalTime due = localTimeOfUtc(snooze.dueUtc);
    char when[32];
    // Only the local date of the due time is compared with today; the clock time does not count.
    if (due.year == today.year && due.month == today.month && due.day == today.day) {
        // The hour has no padding and the minute has two digits, as in 7:05.
        std::snprintf(when, sizeof when, "%d:%02d", due.hour, due.minute);
    } else {
        std::snprintf(when, sizeof when, "%d-%d %d:%02d", due.month, due.day, due.hour, due.minute);
    }
    return std::string(when) + "  " + alarmTitle(snooze.index, snooze.wentOff, Ringing::first);
}

LResult SNOOZEDALARMS(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            snoozedAlarmsDialog() = dialog;
            // It is emptied first so that the first fillList finds no chosen alarm from a previous
            // opening.
            shownAlarms().clear();
            fillList(dialog);
            return 1;
        case snoozeListChangedMessage:
            fillList(dialog);
            return 1;
        case WM_COMMAND:
            switch (commandId(wParam)) {
                case id::list:
                    if (commandNotification(wParam) == LBN_SELCHANGE) {
                        enableButtons(dialog);
                    }
                    return 1;
                case id::cancelOne:
                    if (const std::optional<std::size_t> alarm = chosenAlarm(dialog)) {
                        // The list is not refilled here; it refills when snoozeListChangedMessage
                        // arrives.
                        cancelSnooze(*alarm);
                    }
                    return 1;
                case id::cancelAll:
                    cancelAllSnoozes();
                    return 1;
                case id::help:
                    winHelp(dialog, shell().helpPath, HelpCommand::context, snoozedAlarmsHelpContext);
                    return 1;
                case IDOK:
                case IDCANCEL:
                    snoozedAlarmsDialog() = noWindow;
                    endDialog(dialog, 0);
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

}  // namespace tickora
