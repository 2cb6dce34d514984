// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarm_settings_dialog.h"

#include "alarms/alarm_field_check.h"
#include "alarms/alarm_schedule.h"
#include "chooser/file_chooser.h"
#include "display/date_time_text.h"
#include "display/settings.h"
#include "platform/time/clock.h"
#include "platform/dialog.h"
#include "platform/files/program_start.h"
#include "platform/sound/wave_output.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/config_store.h"
#include "shell/record_text.h"
#include "shell/shell_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace tickora {

using namespace platform;
namespace id = alarmSettings;

namespace {

// Includes the NUL, so 28 characters are read from the number, repeat, time and date fields.
constexpr std::size_t fieldBufferSize = 29;  // 28 characters are read
// The longest note and path kept, one short of the note and program arrays of the record, leaving
// room for the NUL.
constexpr std::size_t noteLength = 79;
constexpr std::size_t pathLength = 127;
// The upper end of the repeat spin; a number typed into the field is not held to it.
constexpr int repeatLimit = 99;

// Holds the working copy that the dialog edits, together with which alarm is in the controls; the
// stored table changes only on OK.
struct DialogState {
    // Filled from the stored table at start-up; the edits of all 25 alarms collect here.
    AlarmTable working{};
    // Index 0..24 of the alarm shown in the controls; the number field shows it plus 1.
    std::size_t shownAlarm = 0;
    // The index that the Enhanced Alarms dialog works on, set just before it opens and read
    // through enhancedAlarm().
    std::size_t enhancedAlarm = 0;
    bool opening = false;  // the controls are being filled at the start
    // The chooser's starting names, updated by each successful choice and kept from one opening of
    // the chooser to the next.
    std::string rememberedProgram;
    std::string rememberedWave;
};

// One state for the whole program; resetAlarmSettingsDialog replaces it with a fresh one.
DialogState& state() {
    static DialogState dialog;
    return dialog;
}

// The working record of the shown alarm, not the stored one.
AlarmEntry& shown() { return state().working[state().shownAlarm]; }

// An unsigned decimal number at the start of a field; 0 when there is none.
unsigned fieldNumber(WindowHandle dialog, int control) {
    // Leading blanks and tabs are skipped, then digits are read up to the first non-digit: "
    // 12ab" gives 12, and "-3" or "" gives 0.
    const std::string text = getDlgItemText(dialog, control, fieldBufferSize);
    std::size_t position = 0;
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
        ++position;
    }
    unsigned value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = value * 10 + static_cast<unsigned>(text[position] - '0');
    }
    return value;
}

// Writing the number field also sends its command, which onNumberField handles.
void setNumber(WindowHandle dialog, int control, unsigned value) { setDlgItemText(dialog, control, std::to_string(value)); }

// The time as the alarm's form shows it: 1 to 12 in the AM and PM forms.
std::string alarmTimeText(int hour, int minute, std::uint16_t form) {
    // The record holds 24-hour hours; the AM and PM forms show 13..23 as 1..11 and 0 as 12, so 19
    // with minute 5 shows "7:05".
    int shownHour = hour;
    if (form == id::formAm || form == id::formPm) {
        if (shownHour > 12) {
            shownHour -= 12;
        } else if (shownHour == 0) {
            shownHour = 12;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, minute < 10 ? "%d:0%d" : "%d:%d", shownHour, minute);
    return text;
}

// The alarm's date, or today's when it has none.
std::string alarmDateText(const AlarmEntry& alarm) {
    // All three parts 0 means no date; today's date fills the field instead, and OK then stores
    // it.
    if (alarm.month == 0 && alarm.day == 0 && alarm.year == 0) {
        const LocalTime today = localTime();
        return dateFieldText(today.month, today.day, today.year, settings().dateOrder);
    }
    return dateFieldText(alarm.month, alarm.day, alarm.year, settings().dateOrder);
}

// Stores whatever the field reads, with no check of its own; onNumberField and onOk call
// checkAlarmFields or alarmFieldsHold first.
void readDate(WindowHandle dialog, int control, AlarmEntry& alarm) {
    const FieldDate date = readDateField(getDlgItemText(dialog, control, fieldBufferSize), settings().dateOrder);
    alarm.month = static_cast<std::uint8_t>(date.month);
    alarm.day = static_cast<std::uint8_t>(date.day);
    alarm.year = static_cast<std::uint16_t>(date.year);
}

// The hour is stored as typed, 1..12 in the AM and PM forms; PM and AM-midnight conversions are
// left to the callers.
void readTime(WindowHandle dialog, AlarmEntry& alarm) {
    const FieldTime time = readTimeField(getDlgItemText(dialog, id::time, fieldBufferSize));
    alarm.hour = static_cast<std::uint8_t>(time.hour);
    alarm.minute = static_cast<std::uint8_t>(time.minute);
}

// Each radio group is set from the stored button identifier, which must fall between the first and
// last identifiers of its group.
void showAlarm(WindowHandle dialog, const AlarmEntry& alarm) {
    setDlgItemText(dialog, id::time, alarmTimeText(alarm.hour, alarm.minute, alarm.timeEntryForm));
    checkDlgButton(dialog, id::enabled, alarm.enabled);
    checkDlgButton(dialog, id::evenIfSaverActive, alarm.evenIfSaverActive);
    checkDlgButton(dialog, id::remindOnStartup, alarm.remindOnStartup);
    setDlgItemText(dialog, id::note, fieldText(alarm.note));
    setDlgItemText(dialog, id::program, fieldText(alarm.program));
    setDlgItemText(dialog, id::waveFile, fieldText(alarm.waveFile));
    setNumber(dialog, id::repeat, alarm.waveRepeat);
    checkRadioButton(dialog, id::formAm, id::form24, alarm.timeEntryForm);
    checkRadioButton(dialog, id::actionNote, id::actionProgram, alarm.action);
    checkRadioButton(dialog, id::showMax, id::showNormal, alarm.showProgram);
    checkRadioButton(dialog, id::soundWave, id::soundNone, alarm.sound);
    checkRadioButton(dialog, id::lengthShort, id::lengthLong, alarm.beepDuration);
    checkRadioButton(dialog, id::pitchHi, id::pitchLow, alarm.beepPitch);
    checkRadioButton(dialog, id::oneDate, id::enhanced, alarm.dateMode);
    // The date is written last, after the date mode's radio buttons.
    setDlgItemText(dialog, id::date, alarmDateText(alarm));
}

// The shown alarm's fields, except the radio choices (stored as clicked).
void storeShownAlarm(WindowHandle dialog) {
    // Time, date, texts, repeat and checkboxes; the radio choices were already stored when
    // clicked.
    AlarmEntry& alarm = shown();
    readDate(dialog, id::date, alarm);
    readTime(dialog, alarm);
    // PM hours 1..11 become 13..23; 12 PM stays 12, which is noon.
    if (alarm.timeEntryForm == id::formPm && alarm.hour < 12) {
        alarm.hour = static_cast<std::uint8_t>(alarm.hour + 12);
    }
    readDialogText(dialog, id::waveFile, alarm.waveFile, pathLength);
    alarm.waveRepeat = static_cast<std::uint16_t>(fieldNumber(dialog, id::repeat));
    alarm.enabled = static_cast<std::uint16_t>(isDlgButtonChecked(dialog, id::enabled));
    alarm.evenIfSaverActive = static_cast<std::uint16_t>(isDlgButtonChecked(dialog, id::evenIfSaverActive));
    alarm.remindOnStartup = static_cast<std::uint16_t>(isDlgButtonChecked(dialog, id::remindOnStartup));
    readDialogText(dialog, id::note, alarm.note, noteLength);
    readDialogText(dialog, id::program, alarm.program, pathLength);
}

LResult onInitDialog(WindowHandle dialog) {
    DialogState& dialogState = state();
    // Filling the number field below raises its command; this flag makes onNumberField ignore it
    // while the working copy is still unset.
    dialogState.opening = true;
    dialogState.shownAlarm = 0;
    setDlgItemText(dialog, id::number, "1");
    // Shown from the stored table, because the working copy is only copied in afterwards; both
    // hold the same values at that point.
    showAlarm(dialog, alarms()[0]);
    // Every field but the repeating rules, which only the Enhanced Alarms
    // dialog handles; those stay in the stored records.
    dialogState.working = alarms();
    dialogState.opening = false;
    return 1;
}

// Runs on every command from the number field, whether typed, spun or set in code.
void onNumberField(WindowHandle dialog) {
    if (state().opening) {
        return;  // the number field is filled before the working copy
    }
    const unsigned number = fieldNumber(dialog, id::number);
    // An empty, zero or out-of-range number is left on screen, and the shown alarm stays as it is.
    if (number < 1 || number > alarmCount) {
        return;
    }
    // The fields shown still belong to the previous alarm, so they are checked before any switch.
    if (!alarmFieldsHold(dialog, settings().dateOrder)) {
        // A time or a date no alarm can reach is not stored. Shown again,
        // the alarm keeps the text as typed, for mending; another alarm is
        // shown only once it is mended.
        if (number - 1 != state().shownAlarm) {
            // Setting the number back raises the command once more, but then number - 1 equals
            // shownAlarm, so that nested call returns without a message.
            setNumber(dialog, id::number, static_cast<unsigned>(state().shownAlarm + 1));
            checkAlarmFields(dialog, static_cast<int>(state().shownAlarm + 1), settings().dateOrder);
        }
        return;
    }
    // The old alarm is stored before shownAlarm moves, since storeShownAlarm writes to whatever
    // shown() returns.
    storeShownAlarm(dialog);
    state().shownAlarm = number - 1;
    showAlarm(dialog, shown());
}

// The spin only rewrites the number field, within 1..25; the switch itself takes place in
// onNumberField when the field changes.
void onNumberSpin(WindowHandle dialog, int code) {
    const unsigned number = fieldNumber(dialog, id::number);
    if (code == SB_LINEUP && number > 1) {
        setNumber(dialog, id::number, number - 1);
    } else if (code == SB_LINEDOWN && number < alarmCount) {
        setNumber(dialog, id::number, number + 1);
    }
}

// Up counts up here, opposite to the number spin; the value stays within 1..99.
void onRepeatSpin(WindowHandle dialog, int code) {
    const unsigned repeat = fieldNumber(dialog, id::repeat);
    if (code == SB_LINEUP && repeat < repeatLimit) {
        setNumber(dialog, id::repeat, repeat + 1);
    } else if (code == SB_LINEDOWN && repeat > 1) {
        setNumber(dialog, id::repeat, repeat - 1);
    }
}

// AM and PM only relabel the time shown; a change to or from 24-hr
// rewrites the hour.
void onTimeForm(WindowHandle dialog, int chosen) {
    // The hour is converted from the form in use before the click, which is why it is saved before
    // the record's form changes.
    AlarmEntry& alarm = shown();
    const int previous = alarm.timeEntryForm;
    checkRadioButton(dialog, id::formAm, id::form24, chosen);
    // The form is still recorded, so the conversion on OK uses the new choice.
    if (!isAlarmTime(getDlgItemText(dialog, id::time, fieldBufferSize))) {
        // No time to write anew: the text stays as typed, for mending.
        alarm.timeEntryForm = static_cast<std::uint16_t>(chosen);
        return;
    }
    // The record's hour is replaced by the hour as typed in the previous form, which the steps
    // below then convert.
    readTime(dialog, alarm);
    int hour = alarm.hour;
    // Examples: PM "7:05" to 24-hour shows 19:05, AM "12:30" to 24-hour shows 0:30, and 24-hour
    // "0:15" to AM or PM shows 12:15.
    if (previous == id::formPm && chosen == id::form24 && alarm.hour < 12) {
        hour = alarm.hour + 12;
    }
    if (previous == id::formAm && chosen == id::form24 && alarm.hour == 12) {
        hour = 0;
    }
    if (previous == id::form24 && chosen != id::form24 && alarm.hour == 0) {
        hour = 12;
    }
    alarm.timeEntryForm = static_cast<std::uint16_t>(chosen);
    if (chosen == id::formPm && hour > 12) {
        hour -= 12;
    }
    // 24-hour "19:00" to AM or PM shows "7:00"; the hour in the record stays as read until it is
    // stored.
    if (chosen != id::form24 && hour > 12) {
        hour -= 12;
    }
    char text[32];
    std::snprintf(text, sizeof text, alarm.minute < 10 ? "%d:0%d" : "%d:%d", hour, alarm.minute);
    setDlgItemText(dialog, id::time, text);
}

// Moving the focus into the note or program field also sends EN_SETFOCUS, which onActionFieldFocus
// turns into switching the alarm on.
void onAction(WindowHandle dialog, int chosen) {
    checkRadioButton(dialog, id::actionNote, id::actionProgram, chosen);
    shown().action = static_cast<std::uint16_t>(chosen);
    const int field = chosen == id::actionNote ? id::note : id::program;
    setEditSelection(dialog, field, 0, 0);
    setDlgFocus(dialog, field);
}

// Going into the note or the program field switches the alarm on and
// chooses that action.
void onActionFieldFocus(WindowHandle dialog, int field) {
    // This also runs when the user simply clicks or tabs into one of the two fields, so entering
    // the program field chooses Run program.
    AlarmEntry& alarm = shown();
    alarm.enabled = 1;
    checkDlgButton(dialog, id::enabled, 1);
    alarm.action = static_cast<std::uint16_t>(field == id::note ? id::actionNote : id::actionProgram);
    checkRadioButton(dialog, id::actionNote, id::actionProgram, alarm.action);
}

// The clicked button's identifier is itself the stored value, written into whichever 16-bit field
// of the shown record the member pointer names.
void choose(WindowHandle dialog, int first, int last, int chosen, std::uint16_t AlarmEntry::*field) {
    checkRadioButton(dialog, first, last, chosen);
    shown().*field = static_cast<std::uint16_t>(chosen);
}

void onDateMode(WindowHandle dialog, int chosen) {
    choose(dialog, id::oneDate, id::enhanced, chosen, &AlarmEntry::dateMode);
    // Set for both choices, before the modal dialog opens, so DATEOPTIONS knows which alarm it is
    // editing.
    state().enhancedAlarm = state().shownAlarm;
    if (chosen == id::enhanced) {
        // Modal: returns only when the Enhanced Alarms dialog is closed.
        dialogBox(enhancedAlarmsTemplate, dialog, DATEOPTIONS);
        // The stored record's date: the Enhanced Alarms dialog wrote it there.
        setDlgItemText(dialog, id::date, alarmDateText(alarms()[state().shownAlarm]));
    } else {
        // One Date keeps the typed date; the focus moves there so it can be entered.
        setDlgFocus(dialog, id::date);
    }
}

// Runs the chooser from the remembered name; the chosen path, also kept as
// the next starting name, or nothing.
std::optional<std::string> chooseFrom(WindowHandle dialog, const char* title, const char* pattern,
                                      std::string& remembered) {
    // Beep-when-missing and an open that tests the file exists; other options are not set.
    const std::uint32_t options =
        chooserOptionsAndMode(chooserOption::beepWhenMissing | chooserOption::unused, openToTestExistence);
    // chooseFile writes into the remembered name, which it takes by reference; a result above 0
    // means a file was chosen.
    if (chooseFile(dialog, title, options, pattern, remembered) > 0) {
        return remembered;
    }
    return std::nullopt;
}

// A chosen program goes into the field as the start reads it: a path with a
// blank in double quotes. A path with a double quote cannot be written so.
void onListPrograms(WindowHandle dialog) {
    const std::optional<std::string> path =
        chooseFrom(dialog, "Select Program To Run", "*.EXE", state().rememberedProgram);
    if (!path) {
        return;
    }
    // Empty when the path holds a double quote; otherwise the word, quoted if it holds a blank.
    const std::optional<std::string> word = commandLineWord(*path);
    if (!word) {
        messageBox(dialog,
                   "The path of this program, " + *path +
                       ", holds a double quote (\"), which a program to run cannot hold: a command line uses it "
                       "to keep words with blanks together. Rename the program or its folder, or choose another.",
                   "Tickora", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The length test is on the word as the field will hold it, quotes included, because that
    // whole text is stored.
    if (word->size() > pathLength) {
        messageBox(dialog, "The path of this program is too long to be kept (at most 127 characters).", "Tickora",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    setDlgItemText(dialog, id::program, *word);
}

// A chosen WAVE file is also the chosen sound.
void onListWaveFiles(WindowHandle dialog) {
    // Cancelling the chooser leaves both the field and the sound choice untouched.
    if (const std::optional<std::string> path =
            chooseFrom(dialog, "Select A Wave File", "*.WAV", state().rememberedWave)) {
        setDlgItemText(dialog, id::waveFile, *path);
        // Choosing a WAVE file also sets the shown alarm's sound to the wave-file choice.
        choose(dialog, id::soundWave, id::soundNone, id::soundWave, &AlarmEntry::sound);
    }
}

// The program of a command line can be started: the start would find it,
// and it may run.
bool programExists(const AlarmEntry& alarm) { return findProgram(fieldText(alarm.program)).has_value(); }

// Asks whether to keep a choice that cannot work; true for Yes.
bool keepAnyway(WindowHandle dialog, const char* format, std::size_t index) {
    // The format must take a single %d, the alarm number 1..25.
    char question[240];
    std::snprintf(question, sizeof question, format, static_cast<int>(index + 1));
    // Any answer but No counts as keeping the choice.
    return messageBox(dialog, question, "Tickora", MB_YESNO | MB_ICONEXCLAMATION) != IDNO;
}

LResult onOk(WindowHandle dialog) {
    DialogState& dialogState = state();
    // Only the shown alarm's fields are checked here; the other alarms passed the same check in
    // onNumberField before they were left.
    if (!checkAlarmFields(dialog, static_cast<int>(dialogState.shownAlarm + 1), settings().dateOrder)) {
        return 1;
    }
    AlarmEntry& alarm = shown();
    // The shown alarm's texts and checkboxes are read before the loop, so the loop sees what is on
    // screen rather than what was last stored.
    readDialogText(dialog, id::program, alarm.program, pathLength);
    readDialogText(dialog, id::waveFile, alarm.waveFile, pathLength);
    alarm.enabled = static_cast<std::uint16_t>(isDlgButtonChecked(dialog, id::enabled));
    alarm.evenIfSaverActive = static_cast<std::uint16_t>(isDlgButtonChecked(dialog, id::evenIfSaverActive));
    alarm.remindOnStartup = static_cast<std::uint16_t>(isDlgButtonChecked(dialog, id::remindOnStartup));
    // Each enabled alarm whose program cannot start, or whose WAVE file is
    // not named, is asked about in turn; No keeps the dialog open.
    for (std::size_t index = 0; index < alarmCount; ++index) {
        // Every enabled alarm is checked, including the ones not shown; a No returns 1, which
        // keeps the dialog open with nothing saved.
        const AlarmEntry& candidate = dialogState.working[index];
        if (candidate.enabled == 0) {
            continue;
        }
        if (candidate.action == id::actionProgram && !programExists(candidate) &&
            !keepAnyway(dialog,
                        "The program you have selected to run in Alarm %d does not exist. Are you sure you want to "
                        "continue with this selection?",
                        index)) {
            return 1;
        }
        if (candidate.sound == id::soundWave && fieldText(candidate.waveFile).empty() &&
            !keepAnyway(dialog,
                        "Alarm %d is to play a WAVE file, but no file is named, so it will sound nothing. Are you "
                        "sure you want to continue with this selection?",
                        index)) {
            return 1;
        }
    }
    // The time is read before the loop below, so a typed 12 in the AM form also becomes 0.
    readTime(dialog, alarm);
    for (AlarmEntry& entry : dialogState.working) {
        // 12 AM is midnight, so "12:10" in the AM form is stored as 0:10 in every working record;
        // 12 PM stays 12.
        if (entry.timeEntryForm == id::formAm && entry.hour == 12) {
            entry.hour = 0;
        }
    }
    if (alarm.timeEntryForm == id::formPm && alarm.hour < 12) {
        alarm.hour = static_cast<std::uint8_t>(alarm.hour + 12);
    }
    // The rest of the shown alarm's fields are read again after the questions.
    readDate(dialog, id::date, alarm);
    alarm.waveRepeat = static_cast<std::uint16_t>(fieldNumber(dialog, id::repeat));
    readDialogText(dialog, id::waveFile, alarm.waveFile, pathLength);
    readDialogText(dialog, id::note, alarm.note, noteLength);
    readDialogText(dialog, id::program, alarm.program, pathLength);
    // Everything but the repeating rules, which the stored records keep.
    for (std::size_t index = 0; index < alarmCount; ++index) {
        // Each stored record takes the working one whole, except the parts copied back from the
        // stored record below.
        AlarmEntry& stored = alarms()[index];
        AlarmEntry updated = dialogState.working[index];
        // Bytes 366 up to 398, 32 in all, cover the weekdays, the four week rules and weekOfMonth;
        // these are taken from the stored record, where the Enhanced Alarms dialog keeps the
        // repeating rules.
        std::memcpy(updated.weekdays, stored.weekdays, offsetof(AlarmEntry, remindOnStartup) - offsetof(AlarmEntry, weekdays));
        // The reserved and spare bytes also keep their stored values, so they pass through to the
        // file unchanged.
        std::memcpy(updated.reserved, stored.reserved, sizeof updated.reserved);
        updated.spare1 = stored.spare1;
        updated.spare2 = stored.spare2;
        stored = updated;
    }
    // Only alarm 1's action is tested for this beep.
    if (alarms()[0].action == id::actionProgram) {
        messageBeep();
    }
    // Saved only after the stored table holds the new records; the dialog then ends with 1.
    saveConfiguration(dialog);
    endDialog(dialog, 1);
    return 1;
}

// Returns 1 for a command it handled and 0 so the default handling goes on.
LResult onCommand(WindowHandle dialog, WParam wParam) {
    const int control = commandId(wParam);
    const int notification = commandNotification(wParam);
    switch (control) {
        case id::number:
            onNumberField(dialog);
            return 1;
        case id::formAm:
        case id::formPm:
        case id::form24:
            onTimeForm(dialog, control);
            return 1;
        case id::actionNote:
        case id::actionProgram:
            onAction(dialog, control);
            return 1;
        case id::note:
        case id::program:
            // The note and program fields react only to gaining the focus; their other
            // notifications go to the default handling.
            if (notification == EN_SETFOCUS) {
                onActionFieldFocus(dialog, control);
                return 1;
            }
            return 0;
        case id::showMax:
        case id::showMin:
        case id::showNormal:
            choose(dialog, id::showMax, id::showNormal, control, &AlarmEntry::showProgram);
            return 1;
        case id::pitchHi:
        case id::pitchLow:
            choose(dialog, id::pitchHi, id::pitchLow, control, &AlarmEntry::beepPitch);
            return 1;
        case id::lengthShort:
        case id::lengthLong:
            choose(dialog, id::lengthShort, id::lengthLong, control, &AlarmEntry::beepDuration);
            return 1;
        case id::soundWave:
        case id::soundBeep:
        case id::soundNone:
            choose(dialog, id::soundWave, id::soundNone, control, &AlarmEntry::sound);
            return 1;
        case id::oneDate:
        case id::enhanced:
            onDateMode(dialog, control);
            return 1;
        case id::listPrograms:
            onListPrograms(dialog);
            return 1;
        case id::listWaveFiles:
            onListWaveFiles(dialog);
            return 1;
        case id::playNow:
            // Plays the field's current text, up to 127 characters, whether or not it has been
            // stored.
            sndPlaySound(getDlgItemText(dialog, id::waveFile, 127), 0);
            return 1;
        case id::help:
            winHelp(dialog, shell().helpPath, HelpCommand::context, 1004);
            return 1;
        case IDOK:
            return onOk(dialog);
        // The working copy is dropped, and the stored table keeps what it held when the dialog
        // opened.
        case IDCANCEL:
            endDialog(dialog, 0);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// Lets other code reach the working copy and the Enhanced Alarms index while this dialog is open.
AlarmTable& dialogAlarms() { return state().working; }
std::size_t& enhancedAlarm() { return state().enhancedAlarm; }

// A fresh state: the working copy is zeroed and both remembered names are empty.
void resetAlarmSettingsDialog() { state() = DialogState{}; }

LResult SETALARM(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog(dialog);
        case WM_COMMAND:
            return onCommand(dialog, wParam);
        case WM_HSCROLL:
            // The spin controls are told apart by comparing lParam with their identifiers, and
            // wParam carries the scroll code.
            if (lParam == id::numberSpin) {
                onNumberSpin(dialog, static_cast<int>(wParam));
                return 1;
            }
            return 0;
        case WM_VSCROLL:
            if (lParam == id::repeatSpin) {
                onRepeatSpin(dialog, static_cast<int>(wParam));
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace tickora
