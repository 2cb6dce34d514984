// SPDX-License-Identifier: GPL-3.0-or-later
// The Enhanced Alarms dialog: the start date and the repeating rules of one
// alarm, written straight into its stored record on OK.
#include "alarms/alarm_settings_dialog.h"

#include "display/date_time_text.h"
#include "display/settings.h"
#include "platform/time/clock.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "resources/dialog_templates.h"
#include "shell/shell_state.h"

#include <string>

namespace tickora {

using namespace platform;
namespace id = enhancedAlarms;

namespace {

// The three counts match the check-box runs: 4 periods, 5 weeks of the month and 7 weekdays. Each
// control is reached as the first id of its run plus an index, so the ids in a run have to be
// consecutive.
constexpr std::size_t fieldBufferSize = 29;  // 28 characters are read
constexpr int periodCount = 4;
constexpr int weekCount = 5;
constexpr int dayCount = 7;

std::string todayText() {
    const LocalTime today = localTime();
    return dateFieldText(today.month, today.day, today.year, settings().dateOrder);
}

// The four period flags of a record, in the order of their check boxes.
std::uint16_t* periodFlags(AlarmEntry& alarm, int index) {
    std::uint16_t* flags[periodCount] = {&alarm.everyWeek, &alarm.everyOtherWeek, &alarm.everyThirdWeek,
                                         &alarm.everyFourthWeek};
    // The index must lie in 0..3, which both loops keep by counting to periodCount.
    return flags[index];
}

// Fills the controls from the stored record of alarm enhancedAlarm(), not from the working copy,
// so they show what OK last wrote.
LResult onInitDialog(WindowHandle dialog) {
    AlarmEntry& alarm = alarms()[enhancedAlarm()];
    // The number is shown one-based, so alarm index 4 appears as 5.
    setDlgItemText(dialog, id::number, std::to_string(enhancedAlarm() + 1));
    setDlgItemText(dialog, id::startDate, dateFieldText(alarm.month, alarm.day, alarm.year, settings().dateOrder));
    for (int index = 0; index < periodCount; ++index) {
        checkDlgButton(dialog, id::everyWeek + index, *periodFlags(alarm, index));
    }
    for (int index = 0; index < weekCount; ++index) {
        checkDlgButton(dialog, id::firstWeek + index, alarm.weekOfMonth[index]);
    }
    for (int index = 0; index < dayCount; ++index) {
        checkDlgButton(dialog, id::sunday + index, alarm.weekdays[index]);
    }
    // A record whose month, day and year are all 0 holds no start date. The text written into the
    // field above is then replaced by today's date.
    if (alarm.month == 0 && alarm.day == 0 && alarm.year == 0) {
        setDlgItemText(dialog, id::startDate, todayText());
    }
    // Returning 1 from WM_INITDIALOG lets the dialog manager set the default focus.
    return 1;
}

// Writes every control back into the stored record in one step. Nothing is written before OK, so
// Cancel leaves the record as it was.
LResult onOk(WindowHandle dialog) {
    AlarmEntry& alarm = alarms()[enhancedAlarm()];
    // The text is parsed in the user's date order, the same order dateFieldText used to fill the
    // field.
    const FieldDate date =
        readDateField(getDlgItemText(dialog, id::startDate, fieldBufferSize), settings().dateOrder);
    // The values are narrowed to the record's field widths: month and day to 8 bits, year to 16
    // bits.
    alarm.month = static_cast<std::uint8_t>(date.month);
    alarm.day = static_cast<std::uint8_t>(date.day);
    alarm.year = static_cast<std::uint16_t>(date.year);
    // Any nonzero check state is stored as 1, so the flags only ever hold 0 or 1.
    const auto checked = [dialog](int control) {
        return static_cast<std::uint16_t>(isDlgButtonChecked(dialog, control) != 0 ? 1 : 0);
    };
    for (int index = 0; index < periodCount; ++index) {
        *periodFlags(alarm, index) = checked(id::everyWeek + index);
    }
    for (int index = 0; index < weekCount; ++index) {
        alarm.weekOfMonth[index] = checked(id::firstWeek + index);
    }
    for (int index = 0; index < dayCount; ++index) {
        alarm.weekdays[index] = checked(id::sunday + index);
    }
    // The date mode the Alarm Settings dialog holds for this alarm: the
    // repeating rules, since choosing them opened this dialog.
    alarm.dateMode = dialogAlarms()[enhancedAlarm()].dateMode;
    endDialog(dialog, 1);
    return 1;
}

}  // namespace

// Answers 0 for each message it leaves alone, so the dialog manager does its default work. The
// Today button only refills the field; the record changes only on OK.
LResult DATEOPTIONS(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    if (message == WM_INITDIALOG) {
        return onInitDialog(dialog);
    }
    if (message != WM_COMMAND) {
        return 0;
    }
    switch (commandId(wParam)) {
        case id::today:
            setDlgItemText(dialog, id::startDate, todayText());
            return 1;
        case IDOK:
            return onOk(dialog);
        case IDCANCEL:
            endDialog(dialog, 0);
            return 1;
        case id::help:
            winHelp(dialog, shell().helpPath, HelpCommand::context, 1104);
            return 1;
        default:
            return 0;
    }
}

}  // namespace tickora
