// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/set_date_time.h"

#include "display/date_time_text.h"
#include "display/settings.h"
#include "platform/time/clock.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/time/system_time.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "resources/string_table.h"
#include "shell/config_store.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace tickora {

using namespace platform;
namespace id = setDateTime;

namespace {

constexpr std::size_t fieldBufferSize = 29;  // 28 characters are read

// The dialog's state; one dialog at a time.
struct DialogState {
    std::uint16_t timeForm = id::formAm;
    std::int16_t timeEdited = -1;  // -1 at opening, 0 once filled, 1 once changed
    std::int16_t dateEdited = -1;
};

DialogState& dialog() {
    static DialogState state;
    return state;
}

struct AdvanceState {
    LocalTime lastSeen{};  // all zero at the start
};

AdvanceState& advance() {
    static AdvanceState state;
    return state;
}

void writeTime(WindowHandle window, int hour, int minute, int second) {
    setDlgItemText(window, id::timeField, timeFieldText(hour, minute, second));
}

void writeDate(WindowHandle window, const LocalTime& now) {
    setDlgItemText(window, id::dateField, dateFieldText(now.month, now.day, now.year, settings().dateOrder));
}

LResult onInitDialog(WindowHandle window) {
    DialogState& state = dialog();
    state.timeEdited = -1;
    state.dateEdited = -1;
    checkDlgButton(window, id::autoAdvance, settings().autoAdvanceDate);
    const LocalTime now = localTime();
    int hour = now.hour;
    if (settings().timeEntryMode == id::form24) {
        state.timeForm = id::form24;
    } else {
        state.timeForm = hour > 11 ? id::formPm : id::formAm;
        if (hour == 0) {
            hour = 12;
        } else if (hour > 12) {
            hour -= 12;
        }
    }
    checkRadioButton(window, id::formAm, id::form24, state.timeForm);
    writeTime(window, hour, now.minute, now.second);
    writeDate(window, now);
    return 1;
}

// A change of the time form keeps the time it shows and writes it anew in
// the new form.
LResult onTimeForm(WindowHandle window, int chosen) {
    DialogState& state = dialog();
    checkRadioButton(window, id::formAm, id::form24, chosen);
    const FieldTime time = readTimeField(getDlgItemText(window, id::timeField, fieldBufferSize));
    int hour = time.hour;
    const int previous = state.timeForm;
    if (previous == id::formPm && chosen == id::form24 && hour < 12) {
        hour += 12;
    }
    if (previous == id::form24 && chosen != id::form24 && hour == 0) {
        hour = 12;
    }
    if (previous == id::formAm && chosen == id::form24 && hour == 12) {
        hour = 0;
    }
    if (previous == id::form24 && chosen != id::form24 && hour > 12) {
        hour -= 12;
    }
    writeTime(window, hour, time.minute, time.second);
    state.timeForm = static_cast<std::uint16_t>(chosen);
    return 1;
}

// The Update-to-current buttons leave the focus, and the selection of an
// edit, where they were.
template <typename Fill>
void keepingFocus(WindowHandle window, Fill fill) {
    const int focused = dlgFocus(window);
    const bool inEdit = focused == id::timeField || focused == id::dateField;
    const std::pair<int, int> selection = inEdit ? getEditSelection(window, focused) : std::pair{0, 0};
    fill();
    if (inEdit) {
        setEditSelection(window, focused, selection.first, selection.second);
    }
    setDlgFocus(window, focused);
}

LResult onCurrentTime(WindowHandle window) {
    keepingFocus(window, [window] {
        DialogState& state = dialog();
        const LocalTime now = localTime();
        int hour = now.hour;
        if (state.timeForm != id::form24) {
            state.timeForm = hour > 11 ? id::formPm : id::formAm;
            checkRadioButton(window, id::formAm, id::form24, state.timeForm);
            if (hour > 12) {
                hour -= 12;  // hour 0 stays 0 here
            }
        }
        writeTime(window, hour, now.minute, now.second);
    });
    return 1;
}

LResult onCurrentDate(WindowHandle window) {
    keepingFocus(window, [window] { writeDate(window, localTime()); });
    return 1;
}

// Says why the computer's clock was not set, where the reason is not the
// value itself, and offers what can be done. True when the setting is to be
// tried again.
bool explainRefusal(WindowHandle window, SetClockResult result) {
    switch (result) {
        case SetClockResult::synchronisationOn:
            if (messageBox(window,
                           "The computer keeps its clock right by itself: automatic time synchronisation is on, so "
                           "its time cannot be set by hand.\n\nSwitch automatic time synchronisation off and set "
                           "the time?",
                           "Tickora", MB_YESNO | MB_ICONQUESTION) == IDYES) {
                if (clock().switchOffSynchronisation()) {
                    return true;
                }
                messageBox(window, "Automatic time synchronisation could not be switched off.", "Tickora",
                           MB_OK | MB_ICONEXCLAMATION);
            }
            return false;
        case SetClockResult::notPermitted:
            messageBox(window,
                       "The computer's clock was not set: setting it needs an administrator's permission, "
                       "which was not given.",
                       "Tickora", MB_OK | MB_ICONEXCLAMATION);
            return false;
        case SetClockResult::failed:
            messageBox(window,
                       "The computer's clock could not be set: the system's time service did not answer.",
                       "Tickora", MB_OK | MB_ICONEXCLAMATION);
            return false;
        default:
            return false;
    }
}

// Sets the time or the date; on a refusal of the value the numbered error,
// on any other refusal a message that says why. True when it was set.
template <typename Set>
bool setClockPart(WindowHandle window, Set set, int errorNumber) {
    for (;;) {
        const SetClockResult result = set();
        if (result == SetClockResult::set) {
            return true;
        }
        if (result == SetClockResult::outOfRange) {
            showNumberedError(window, errorNumber);
            return false;
        }
        if (!explainRefusal(window, result)) {
            return false;
        }
    }
}

LResult onOk(WindowHandle window) {
    DialogState& state = dialog();
    const std::string timeText = getDlgItemText(window, id::timeField, fieldBufferSize);
    const FieldTime time = readTimeField(timeText);
    const FieldDate date = readDateField(getDlgItemText(window, id::dateField, fieldBufferSize), settings().dateOrder);
    int hour = time.hour;
    if (state.timeForm == id::formPm && hour < 12) {
        hour += 12;
    }
    if (state.timeForm == id::formAm && hour == 12) {
        hour = 0;
    }
    if (time.startsWith24) {
        hour = 0;
    }
    if (state.timeEdited != 0 &&
        !setClockPart(window, [&] { return setSystemTime(hour, time.minute, time.second, 0); }, invalidTimeText)) {
        return 0;
    }
    if (state.dateEdited != 0 &&
        !setClockPart(window, [&] { return setSystemDate(date.year, date.month, date.day); }, invalidDateText)) {
        return 0;  // a time set above stays set
    }
    settings().timeEntryMode = state.timeForm;
    settings().autoAdvanceDate = static_cast<std::uint16_t>(isDlgButtonChecked(window, id::autoAdvance));
    endDialog(window, 1);
    return 1;
}

void raiseMark(std::int16_t& mark) { mark = static_cast<std::int16_t>(std::min(mark + 1, 1)); }

LResult onCommand(WindowHandle window, WParam wParam) {
    const int control = commandId(wParam);
    const int notification = commandNotification(wParam);
    switch (control) {
        case id::timeField:
            if (notification == EN_UPDATE) {
                raiseMark(dialog().timeEdited);
            }
            return 0;
        case id::dateField:
            if (notification == EN_UPDATE) {
                raiseMark(dialog().dateEdited);
            }
            return 0;
        case id::formAm:
        case id::formPm:
        case id::form24:
            return onTimeForm(window, control);
        case id::currentTime:
            return onCurrentTime(window);
        case id::currentDate:
            return onCurrentDate(window);
        case IDOK:
            return onOk(window);
        case IDCANCEL:
            endDialog(window, 0);
            return 1;
        case id::help:
            winHelp(window, shell().helpPath, HelpCommand::context, 1003);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

LResult SETDATETIME(WindowHandle dialogWindow, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog(dialogWindow);
        case WM_COMMAND:
            return onCommand(dialogWindow, wParam);
        default:
            return 0;
    }
}

int advanceDateAtMidnight() {
    if (settings().autoAdvanceDate == 0) {
        return 0;
    }
    AdvanceState& state = advance();
    LocalTime now = localTime();
    int moved = 0;
    if (now.day == state.lastSeen.day && state.lastSeen.hour == 23 && now.hour == 0) {
        // Midnight passed and the date stayed: the next day, or the first of
        // the next month, or the first of the next year.
        moved = 1;
        // Only a refused value leads to the next try: a clock the program
        // may not set is left alone.
        if (setSystemDate(now.year, now.month, now.day + 1) == SetClockResult::outOfRange &&
            setSystemDate(now.year, now.month + 1, 1) == SetClockResult::outOfRange) {
            setSystemDate(now.year + 1, 1, 1);  // a refusal now is let be
        }
    }
    state.lastSeen = localTime();
    return moved;
}

void resetDateAdvance() { advance() = AdvanceState{}; }

}  // namespace tickora
