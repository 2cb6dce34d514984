// SPDX-License-Identifier: GPL-3.0-or-later
#include "timers/hourly_alert_dialog.h"

#include "chooser/file_chooser.h"
#include "display/settings.h"
#include "platform/constants.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/sound/wave_output.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"

#include <cstring>
#include <string>

namespace tickora {

using namespace platform;
namespace id = hourlyAlert;

namespace {

constexpr std::uint16_t helpContext = 1005;
constexpr std::size_t waveFileLength = 126;
constexpr std::size_t countBufferSize = 29;
constexpr unsigned spinLowest = 1;
constexpr unsigned spinHighest = 99;

// The radio choices made in the open dialog, stored only by OK.
struct DialogState {
    // Radio choices are held as control identifiers, since chooseSound and onCommand store the
    // control itself; the record's values are read the same way, as checkRadioButton takes them as
    // the button to check.
    std::uint16_t pendingHourlySound = 0;
    std::uint16_t pendingRepeatMode = 0;
};

// One instance for the process, so a dialog opened again starts from whatever onInitDialog writes,
// not from what a cancelled one left.
DialogState& state() {
    static DialogState dialog;
    return dialog;
}

// An unsigned decimal number at the start of the count field; text that is
// not a number gives 0. It wraps like the 16-bit field it ends in.
unsigned countOf(WindowHandle dialog) {
    // Leading spaces and tabs are skipped, then digits are taken until the first other character:
    // "  12ab" gives 12, "-3" and "" give 0, and unsigned arithmetic wraps on a long run of
    // digits.
    const std::string text = getDlgItemText(dialog, id::count, countBufferSize);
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

void setCount(WindowHandle dialog, unsigned value) { setDlgItemText(dialog, id::count, std::to_string(value)); }

// The pending choices start as the stored ones, so OK with no radio clicked stores them unchanged
// and Cancel leaves the record as it was.
LResult onInitDialog(WindowHandle dialog) {
    const Settings& record = settings();
    checkDlgButton(dialog, id::alertOn, record.hourlyAlertOn != 0);
    checkRadioButton(dialog, id::speakerBeep, id::waveFile, record.hourlySound);
    checkRadioButton(dialog, id::repeat, id::oncePerHour, record.hourlyRepeatMode);
    setDlgItemText(dialog, id::fileName,
                   std::string(record.hourlyWaveFile, strnlen(record.hourlyWaveFile, sizeof record.hourlyWaveFile)));
    setCount(dialog, record.hourlyRepeatCount);
    state().pendingHourlySound = record.hourlySound;
    state().pendingRepeatMode = record.hourlyRepeatMode;
    return 1;
}

// The spin keeps the count between 1 and 99; a typed count is taken as it is.
void onCountSpin(WindowHandle dialog, int code) {
    // Up below 99 adds one and down above 1 takes one, otherwise nothing: a typed 150 gives 149 on
    // down and stays on up, a typed 0 gives 1 on up.
    const unsigned count = countOf(dialog);
    if (code == SB_LINEUP && count < spinHighest) {
        setCount(dialog, count + 1);
    } else if (code == SB_LINEDOWN && count > spinLowest) {
        setCount(dialog, count - 1);
    }
}

void chooseSound(WindowHandle dialog, int sound) {
    checkRadioButton(dialog, id::speakerBeep, id::waveFile, sound);
    state().pendingHourlySound = static_cast<std::uint16_t>(sound);
}

// A chosen file is also the chosen sound.
void onListFiles(WindowHandle dialog) {
    // The field and the sound change only when the chooser returns more than 0; otherwise the
    // dialog stays as it was.
    std::string name;
    const std::uint32_t options =
        chooserOptionsAndMode(chooserOption::beepWhenMissing | chooserOption::unused, openToTestExistence);
    if (chooseFile(dialog, "Select A Wave File", options, "*.WAV", name) > 0) {
        setDlgItemText(dialog, id::fileName, name);
        chooseSound(dialog, id::waveFile);
    }
}

LResult onOk(WindowHandle dialog) {
    Settings& record = settings();
    const DialogState& dialogState = state();
    const std::string file = getDlgItemText(dialog, id::fileName, waveFileLength + 1);
    // An alert that is to play a file without a name would sound nothing.
    if (isDlgButtonChecked(dialog, id::alertOn) != 0 && dialogState.pendingHourlySound == id::waveFile &&
        file.empty() &&
        messageBox(dialog,
                   "The hourly alert is to play a WAVE file, but no file is named, so it will sound nothing. Are "
                   "you sure you want to continue with this selection?",
                   "Tickora", MB_YESNO | MB_ICONEXCLAMATION) == IDNO) {
        setDlgFocus(dialog, id::fileName);
        return 1;
    }
    record.hourlyAlertOn = isDlgButtonChecked(dialog, id::alertOn) != 0 ? 1 : 0;
    std::memcpy(record.hourlyWaveFile, file.data(), file.size());
    record.hourlyWaveFile[file.size()] = '\0';
    record.hourlySound = dialogState.pendingHourlySound;
    record.hourlyRepeatMode = dialogState.pendingRepeatMode;
    // Only the low 16 bits are kept: a typed 70000 is stored as 4464, as 70000 minus 65536.
    record.hourlyRepeatCount = static_cast<std::uint16_t>(countOf(dialog) & 0xFFFF);
    endDialog(dialog, 1);
    return 1;
}

// A return of 1 marks the command as handled; any control not listed gives 0.
LResult onCommand(WindowHandle dialog, WParam wParam) {
    const int control = commandId(wParam);
    switch (control) {
        case id::speakerBeep:
        case id::waveFile:
            chooseSound(dialog, control);
            return 1;
        case id::repeat:
        case id::oncePerHour:
            checkRadioButton(dialog, id::repeat, id::oncePerHour, control);
            state().pendingRepeatMode = static_cast<std::uint16_t>(control);
            return 1;
        case id::playNow:
            // Played at once and waited for; an empty name goes to the
            // platform's sound call all the same.
            sndPlaySound(getDlgItemText(dialog, id::fileName, waveFileLength + 1), 0);
            return 1;
        case id::listFiles:
            onListFiles(dialog);
            return 1;
        case id::help:
            winHelp(dialog, shell().helpPath, HelpCommand::context, helpContext);
            return 1;
        case IDOK:
            return onOk(dialog);
        case IDCANCEL:
            endDialog(dialog, 0);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// WM_VSCROLL reaches the spin handler only when lParam equals id::countSpin, and wParam is passed
// on as the scroll code compared with SB_LINEUP and SB_LINEDOWN; other messages give 0.
LResult HOURLYBEEP(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog(dialog);
        case WM_COMMAND:
            return onCommand(dialog, wParam);
        case WM_VSCROLL:
            if (lParam == id::countSpin) {
                onCountSpin(dialog, static_cast<int>(wParam));
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace tickora
