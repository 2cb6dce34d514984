// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/preferences_dialog.h"

#include "display/caption.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/config_store.h"
#include "shell/main_window.h"
#include "shell/record_text.h"
#include "shell/shell_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tickora {

using namespace platform;
namespace id = preferences;

namespace {

// The radio-button choices while the dialog is open, and the record the
// preview is composed from; both keep their contents between openings.
struct WorkingRecords {
    // Only amPmStyle, dateOrder, locationMode and saverMode are used here: onInitDialog copies
    // them from the live record, choose updates the one clicked, and readPreferences copies all
    // four into its target.
    Settings pendingChoices{};
    // Written only by readPreferences, so any field it does not set keeps what it held from
    // earlier openings, or zero after resetPreferencesDialog.
    Settings previewSettings{};
};

WorkingRecords& working() {
    static WorkingRecords records;
    return records;
}

struct ListOfChoices {
    int control;
    std::vector<const char*> entries;
};

// An entry's position is its stored value minus the list's base: "Jul" is entry 2 of monthList, so
// monthFormat 307. The order of the lists must match the order of `selected` in
// fillPreferenceLists.
const ListOfChoices preferenceLists[] = {
    {id::timeList, {"3:00 PM", "15:00", "3:00", "(None)"}},
    {id::dayNameList, {"Mon", "Monday", "(None)"}},
    {id::monthList, {"7", "07", "Jul", "July", "(None)"}},
    {id::dayList, {"3", "03", "(None)"}},
    {id::yearList, {"94", "1994", "(None)"}},
    {id::languageList, {"English", "French", "German", "Italian", "Japanese", "Spanish"}},
};

// Field lengths passed to readDialogText: four for each separator, seven for each side space.
constexpr std::size_t separatorLength = 4;
constexpr std::size_t spaceLength = 7;
constexpr std::size_t delayBufferSize = 80;

// Any nonzero check state counts as 1, so the stored flag is always 0 or 1.
std::uint16_t checkOf(WindowHandle dialog, int control) {
    return static_cast<std::uint16_t>(isDlgButtonChecked(dialog, control) != 0 ? 1 : 0);
}

void fillPreferenceLists(WindowHandle dialog) {
    const Settings& live = settings();
    // Each value minus its base is the entry to select: timeFormat 106 selects "15:00". For the
    // language, languageBase 2300 gives (2300 - 2000) / 100 = 3, "Italian". readPreferences turns
    // an index back with (index + 20) * 100.
    const int selected[] = {live.timeFormat - 105,     live.dayNameFormat - 205, live.monthFormat - 305,
                            live.dayFormat - 405,      live.yearFormat - 505,
                            (live.languageBase - 2000) / 100};
    for (std::size_t list = 0; list < std::size(preferenceLists); ++list) {
        for (const char* entry : preferenceLists[list].entries) {
            addListEntry(dialog, preferenceLists[list].control, entry);
        }
        // Entries are appended, never cleared, so this must run once per opening; only
        // onInitDialog calls it.
        selectListEntry(dialog, preferenceLists[list].control, selected[list]);
    }
}

// Besides the target, this writes the live amPmStyle, the shell's style bits and flash flags, and
// blinkPhase. These take effect on every preview refresh, not only on OK.
void readPreferences(WindowHandle dialog, Settings& target) {
    const Settings& pending = working().pendingChoices;
    struct ListField {
        int control;
        std::uint16_t Settings::*field;
        int base;
    };
    const ListField lists[] = {{id::yearList, &Settings::yearFormat, 505},
                               {id::monthList, &Settings::monthFormat, 305},
                               {id::dayList, &Settings::dayFormat, 405},
                               {id::dayNameList, &Settings::dayNameFormat, 205},
                               {id::timeList, &Settings::timeFormat, 105}};
    for (const ListField& list : lists) {
        // With no entry selected (index -1), the field keeps the value the target already had.
        if (const int index = listSelection(dialog, list.control); index >= 0) {
            target.*list.field = static_cast<std::uint16_t>(list.base + index);
        }
    }
    if (const int index = listSelection(dialog, id::languageList); index >= 0) {
        // Index 0 (English) gives 2000; index 4 (Japanese) gives 2400.
        target.languageBase = static_cast<std::uint16_t>((index + 20) * 100);
    }
    target.saverMode = pending.saverMode;
    target.dateOrder = pending.dateOrder;
    target.locationMode = pending.locationMode;
    // composeTimeText takes the AM/PM texts from the live record, so the preview shows this choice
    // only once it is written there.
    settings().amPmStyle = pending.amPmStyle;  // the live record, whatever the target
    target.systemBox = checkOf(dialog, id::systemBox);
    // Computed after systemBox is read, so the bits follow the box as it is now checked.
    shell().windowStyleBits = windowStyleBitsFrom(target);
    target.lockLocation = checkOf(dialog, id::lockLocation);
    target.antiCascade = checkOf(dialog, id::antiCascade);
    target.showSeconds = checkOf(dialog, id::showSeconds);
    target.leadingZero = checkOf(dialog, id::leadingZero);
    target.blinkColon = checkOf(dialog, id::blinkColon);
    shell().flashOnAlarm = checkOf(dialog, id::flashForAlarms);
    shell().flashOnHourly = checkOf(dialog, id::flashForHourly);
    target.stayInFront = checkOf(dialog, id::stayInFront);
    readDialogText(dialog, id::leftSpace, target.leftSpace, spaceLength);
    readDialogText(dialog, id::dayNameSeparator, target.dayNameSeparator, separatorLength);
    readDialogText(dialog, id::dateSeparator1, target.dateSeparator1, separatorLength);
    readDialogText(dialog, id::dateSeparator2, target.dateSeparator2, separatorLength);
    readDialogText(dialog, id::rightSpace, target.rightSpace, spaceLength);
    readDialogText(dialog, id::timeSeparator, target.timeSeparator, separatorLength);
    const DelayTime delay = readDelayEntry(getDlgItemText(dialog, id::delayTime, delayBufferSize));
    target.saverDelaySeconds = delay.seconds;
    target.saverDelayMinutes = delay.minutes;
    // 1 marks the separator as shown, so a preview or caption composed next never starts with it
    // blanked.
    blinkPhase() = 1;
}

// Runs the caption's own time, date and space steps without the timers. The text is cut to the
// caption's 129-character limit, so the preview shows no more than the clock could.
void showPreview(WindowHandle dialog, const Settings& record, int control) {
    std::string text;
    composeTimeText(record, text);
    appendDateText(record, text);
    addDisplaySpace(record, text);
    if (text.size() > captionMaxLength) {
        text.resize(captionMaxLength);
    }
    setDlgItemText(dialog, control, text);
}

void refreshPreview(WindowHandle dialog) {
    // The whole dialog is read again each time, so the preview reflects every field, not only the
    // control that changed.
    readPreferences(dialog, working().previewSettings);
    showPreview(dialog, working().previewSettings, id::preview);
}

// The four radio choices are copied into pendingChoices first, because readPreferences takes them
// from there. The stored values are control ids, so they go straight to checkRadioButton.
LResult onInitDialog(WindowHandle dialog) {
    const Settings& live = settings();
    Settings& pending = working().pendingChoices;
    pending.amPmStyle = live.amPmStyle;
    pending.dateOrder = live.dateOrder;
    pending.locationMode = live.locationMode;
    pending.saverMode = live.saverMode;
    checkRadioButton(dialog, id::oneLocation, id::lowerRightCorner, live.locationMode);
    checkRadioButton(dialog, id::upperCaseAmPm, id::lowerCaseAmPm, live.amPmStyle);
    checkRadioButton(dialog, id::saverAuto, id::saverNone, live.saverMode);
    checkRadioButton(dialog, id::orderMdy, id::orderYmd, live.dateOrder);
    checkDlgButton(dialog, id::lockLocation, live.lockLocation);
    checkDlgButton(dialog, id::antiCascade, live.antiCascade);
    checkDlgButton(dialog, id::blinkColon, live.blinkColon);
    checkDlgButton(dialog, id::flashForAlarms, shell().flashOnAlarm);
    checkDlgButton(dialog, id::flashForHourly, shell().flashOnHourly);
    checkDlgButton(dialog, id::leadingZero, live.leadingZero);
    checkDlgButton(dialog, id::systemBox, live.systemBox);
    checkDlgButton(dialog, id::stayInFront, live.stayInFront);
    checkDlgButton(dialog, id::showSeconds, live.showSeconds);
    setDlgItemText(dialog, id::timeSeparator, fieldText(live.timeSeparator));
    setDlgItemText(dialog, id::delayTime, delayEntryText(live));
    setDlgItemText(dialog, id::leftSpace, fieldText(live.leftSpace));
    setDlgItemText(dialog, id::dayNameSeparator, fieldText(live.dayNameSeparator));
    setDlgItemText(dialog, id::dateSeparator1, fieldText(live.dateSeparator1));
    setDlgItemText(dialog, id::dateSeparator2, fieldText(live.dateSeparator2));
    setDlgItemText(dialog, id::rightSpace, fieldText(live.rightSpace));
    fillPreferenceLists(dialog);
    // Runs after the lists are filled; before that, listSelection finds no selection and the list
    // fields would keep old preview values.
    refreshPreview(dialog);
    return 1;
}

LResult onOk(WindowHandle dialog) {
    // Here the target is the live record itself, so the preview record is not used.
    readPreferences(dialog, settings());
    // The profile writes are not looked at, as with every profile write.
    writeProfile("FlashAlarm", std::to_string(shell().flashOnAlarm));
    writeProfile("FlashHourly", std::to_string(shell().flashOnHourly));
    // Only the flash flags are written here by name; everything else goes through
    // saveConfiguration.
    saveConfiguration(dialog);
    endDialog(dialog, 1);
    return 1;
}

// A radio button of a group the dialog keeps in pendingChoices.
void choose(WindowHandle dialog, int first, int last, int chosen, std::uint16_t Settings::*field) {
    checkRadioButton(dialog, first, last, chosen);
    // The control id itself is stored, matching how onInitDialog passes the stored value to
    // checkRadioButton.
    working().pendingChoices.*field = static_cast<std::uint16_t>(chosen);
}

LResult onCommand(WindowHandle dialog, WParam wParam) {
    const int control = commandId(wParam);
    const int notification = commandNotification(wParam);
    switch (control) {
        case id::showSeconds:
        case id::leadingZero:
            // Other check boxes do not refresh the preview.
            if (notification == BN_CLICKED) {
                refreshPreview(dialog);
            }
            return 0;
        case id::upperCaseAmPm:
        case id::lowerCaseAmPm:
            choose(dialog, id::upperCaseAmPm, id::lowerCaseAmPm, control, &Settings::amPmStyle);
            refreshPreview(dialog);
            return 1;
        case id::orderMdy:
        case id::orderDmy:
        case id::orderYmd:
            choose(dialog, id::orderMdy, id::orderYmd, control, &Settings::dateOrder);
            refreshPreview(dialog);
            return 1;
        case id::timeList:
        case id::dayNameList:
        case id::monthList:
        case id::dayList:
        case id::yearList:
        case id::languageList:
            if (notification == CBN_SELCHANGE) {
                refreshPreview(dialog);
            }
            return 0;
        case id::dayNameSeparator:
        case id::dateSeparator1:
        case id::dateSeparator2:
        case id::leftSpace:
        case id::rightSpace:
        case id::timeSeparator:
            if (notification == EN_CHANGE) {
                refreshPreview(dialog);
            }
            return 0;
        // Location and saver choices are only stored; no preview refresh follows.
        case id::oneLocation:
        case id::lowerRightCorner:
            choose(dialog, id::oneLocation, id::lowerRightCorner, control, &Settings::locationMode);
            return 1;
        case id::saverAuto:
        case id::saverDelay:
        case id::saverNone:
            choose(dialog, id::saverAuto, id::saverNone, control, &Settings::saverMode);
            return 1;
        case id::help:
            winHelp(dialog, shell().helpPath, HelpCommand::context, 1002);
            return 1;
        case IDOK:
            return onOk(dialog);
        case IDCANCEL:
            // A cancel leaves pendingChoices as they are; the next onInitDialog overwrites them
            // from the live record.
            endDialog(dialog, 0);
            return 1;
        default:
            return 0;
    }
}

// The decimal value of a text: leading blanks, a sign, the digits up to the
// first non-digit; 0 without digits.
int decimalValue(std::string_view text) {
    // strtol stops at the first non-digit, so "4x" gives 4 and "" gives 0.
    return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

}  // namespace

LResult PREFERENCES(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog(dialog);
        case WM_COMMAND:
            return onCommand(dialog, wParam);
        default:
            return 0;
    }
}

DelayTime readDelayEntry(std::string_view text) {
    std::string_view minutesText;
    std::string_view secondsText;
    // Two-digit minutes are tested first. "12:30" gives minutes "12" and seconds "30", so 750
    // seconds and 12 minutes. Only two characters after the colon are read: "4:567" reads seconds
    // "56".
    if (text.size() > 2 && text[2] == ':') {
        minutesText = text.substr(0, 2);
        secondsText = text.substr(3, 2);
    } else if (text.size() > 1 && text[1] == ':') {
        minutesText = text.substr(0, 1);
        secondsText = text.substr(2, 2);
    } else {
        // A plain number is taken as seconds in all: "300" gives 5 minutes and 0 seconds, stored
        // as 300 and 5; "45" stays 45 seconds with 0 minutes.
        const int total = decimalValue(text);
        const int minutes = total > 59 ? total / 60 : 0;
        const int seconds = total > 59 ? total % 60 : total;
        return DelayTime{static_cast<std::int16_t>(minutes * 60 + seconds), static_cast<std::int16_t>(minutes)};
    }
    const int minutes = decimalValue(minutesText);
    const int seconds = decimalValue(secondsText);
    // "4:56" gives seconds 4 * 60 + 56 = 296 and minutes 4; "99:99" gives 6039 and 99.
    return DelayTime{static_cast<std::int16_t>(minutes * 60 + seconds), static_cast<std::int16_t>(minutes)};
}

std::string delayEntryText(const Settings& record) {
    const int minutes = record.saverDelayMinutes;
    // The seconds part is the total less the whole minutes: 296 and 4 give 56, shown "4:56"; 5 and
    // 0 give "0:05" through the zero-padded form; 6039 and 99 give "99:99".
    const int seconds = record.saverDelaySeconds - 60 * minutes;
    char text[32];
    std::snprintf(text, sizeof text, seconds < 10 ? "%d:0%d" : "%d:%d", minutes, seconds);
    return text;
}

// Both working records go back to all zero.
void resetPreferencesDialog() { working() = WorkingRecords{}; }

}  // namespace tickora
