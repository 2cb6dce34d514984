// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates as data: caption, size and controls in dialog units,
// in Tab order. Where the positions were not given, the controls are laid
// out in rows within the stated size.
#include "resources/dialog_templates.h"

#include "platform/dialog.h"

#include <utility>

namespace tickora {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
namespace style = platform::controlStyle;

// Controls given noId share the platform's static identifier, so the dialog code cannot address
// them one by one. Labels or groups that must be found get a number of their own instead, such as
// the Separator label's 610.
constexpr int noId = platform::IDC_STATIC;
constexpr int fieldHeight = 12;  // edits and drop-down lists
constexpr int lineHeight = 10;   // check boxes and radio buttons
constexpr int rowHeight = 9;     // check boxes and radio buttons stacked 9 units apart
constexpr int labelHeight = 9;
// This is the default height of every button made by button(). The Alarm Settings and Enhanced
// Alarms dialogs lower some or all of their buttons to 12 after building.
constexpr int buttonHeight = 14;

// Each kind takes the usual tab stop and group marks, so a row of the
// tables below says only what is particular to it.
ControlTemplate control(int id, ControlKind kind, const char* text, int x, int y, int width, int height,
                        std::uint32_t extra = 0) {
    // The caller's extra bits are kept and the tab stop is added on top of them. A row can
    // therefore still ask for groupStart, defaultButton, sorted and the like.
    std::uint32_t styleBits = extra;
    // Only the five kinds listed get a tab stop automatically. Radio buttons, static text, group
    // boxes, frames, icons and scroll bars get one only when extra carries it, as radio() does for
    // the first button of a group.
    switch (kind) {
        case ControlKind::pushButton:
        case ControlKind::checkBox:
        case ControlKind::edit:
        case ControlKind::dropDownList:
        case ControlKind::listBox:
            // OR-ing is idempotent, so a caller that already passes tabStop for one of these
            // kinds, as Lock Location and Auto Advance Date do, gets the same bits.
            styleBits |= style::tabStop;
            break;
        default:
            break;
    }
    // The fields follow ControlTemplate's aggregate order: identifier, kind, text, x, y, width,
    // height, then the style bits.
    return ControlTemplate{id, kind, text, x, y, width, height, styleBits};
}

// The identifier comes last so that most labels can leave it at noId. Labels the code refers to
// pass a number, such as the File Open path label or the Countdown From label.
ControlTemplate label(const char* text, int x, int y, int width, int id = noId) {
    return control(id, ControlKind::staticText, text, x, y, width, labelHeight);
}

// Group boxes get no tab stop from control(). The identifier is taken so that some groups can be
// numbered (600, 700, 800, 900), while the rest pass noId.
ControlTemplate group(int id, const char* text, int x, int y, int width, int height) {
    return control(id, ControlKind::groupBox, text, x, y, width, height);
}

// Every check box built here carries style::automatic. The height defaults to lineHeight; rows
// stacked 9 units apart pass rowHeight.
ControlTemplate checkBox(int id, const char* text, int x, int y, int width, int height = lineHeight) {
    return control(id, ControlKind::checkBox, text, x, y, width, height, style::automatic);
}

// The first button of a radio group starts the group and is its tab stop.
ControlTemplate radio(int id, const char* text, int x, int y, int width, bool first = false,
                      int height = lineHeight) {
    // Only the first button gets groupStart and tabStop. In the Order group, for example, MDY
    // starts the group and DMY and YMD follow with neither mark, up to the next control that
    // starts a group.
    return control(id, ControlKind::radioButton, text, x, y, width, height,
                   first ? style::groupStart | style::tabStop : 0);
}

ControlTemplate edit(int id, int x, int y, int width) {
    // Each edit scrolls its text and starts a group, so it is not part of a radio group placed
    // just before it. The text always starts empty.
    return control(id, ControlKind::edit, "", x, y, width, fieldHeight, style::autoScroll | style::groupStart);
}

// Extra carries the list's own bits, such as style::sorted for the language list. groupStart is
// added here, and control() adds tabStop.
ControlTemplate dropDown(int id, int x, int y, int width, std::uint32_t extra = 0) {
    return control(id, ControlKind::dropDownList, "", x, y, width, fieldHeight, extra | style::groupStart);
}

// Every button starts its own group. The OK buttons pass style::defaultButton as extra.
ControlTemplate button(int id, const char* text, int x, int y, int width, std::uint32_t extra = 0) {
    return control(id, ControlKind::pushButton, text, x, y, width, buttonHeight, extra | style::groupStart);
}

// The Preferences dialog is 299 by 186 dialog units. Fixed numbers such as 600, 610, 700, 800,
// 900, 103, 143 and 145 stand for labels, groups and a frame that have no named identifier.
DialogTemplate preferencesDialog() {
    namespace id = preferences;
    return DialogTemplate{
        preferencesTemplate,
        "Preferences",
        299,
        186,
        {
            // The time.
            dropDown(id::timeList, 6, 5, 52),
            checkBox(id::showSeconds, "Display Seconds", 64, 4, 68),
            checkBox(id::blinkColon, "Blink Colon", 64, 14, 68),
            checkBox(id::leadingZero, "Leading Zero", 64, 24, 68),
            radio(id::upperCaseAmPm, "PM", 136, 4, 30, true),
            radio(id::lowerCaseAmPm, "pm", 136, 14, 30),
            label("Separator", 170, 7, 36, 610),
            edit(id::timeSeparator, 206, 5, 24),
            // The date: lists with the separators between them.
            label("Day", 6, 40, 40),
            dropDown(id::dayNameList, 6, 50, 46),
            edit(id::dayNameSeparator, 54, 50, 14),
            label("Month", 70, 40, 40),
            dropDown(id::monthList, 70, 50, 46),
            edit(id::dateSeparator1, 118, 50, 14),
            label("Day", 134, 40, 34),
            dropDown(id::dayList, 134, 50, 36),
            edit(id::dateSeparator2, 172, 50, 14),
            label("Year", 188, 40, 40),
            dropDown(id::yearList, 188, 50, 44),
            // Language, extra text around the caption, date order.
            group(noId, "Language", 6, 68, 66, 26),
            dropDown(id::languageList, 12, 78, 54, style::sorted),
            group(600, "Add Display Space", 76, 68, 112, 26),
            label("Left:", 82, 80, 18),
            edit(id::leftSpace, 100, 78, 32),
            label("Right:", 136, 80, 22),
            edit(id::rightSpace, 158, 78, 26),
            group(noId, "Order", 192, 68, 100, 26),
            radio(id::orderMdy, "MDY", 198, 79, 30, true),
            radio(id::orderDmy, "DMY", 229, 79, 30),
            radio(id::orderYmd, "YMD", 260, 79, 30),
            // What the caption will look like.
            group(noId, "Display Preview", 6, 97, 286, 21),
            control(id::preview, ControlKind::staticText, "<spc> xx:xx Day Mon Date Year <spc>", 10, 106, 278,
                    labelHeight, style::centred),
            // Where the window stays and how it behaves.
            group(700, "&Remember Screen Location", 6, 120, 180, 36),
            radio(id::oneLocation, "One Location", 12, 131, 80, true, rowHeight),
            radio(id::lowerRightCorner, "Return To Lower Right Corner On Startup", 12, 143, 170, false, rowHeight),
            // A thin frame around Lock Location, clear of its text.
            control(145, ControlKind::blackFrame, "", 100, 129, 74, 13),
            control(id::lockLocation, ControlKind::checkBox, "Lock Location", 103, 131, 66, rowHeight,
                    style::automatic | style::tabStop | style::groupStart),
            group(800, "&Display", 190, 120, 102, 38),
            checkBox(id::systemBox, "System Box", 196, 129, 90, rowHeight),
            checkBox(id::stayInFront, "Stay In Front", 196, 138, 90, rowHeight),
            checkBox(id::antiCascade, "Anti-Cascade", 196, 147, 90, rowHeight),
            // The screen saver, and the flash options.
            group(900, "Screen Saver Compatibility", 6, 158, 150, 22),
            radio(id::saverAuto, "Auto", 10, 168, 28, true),
            radio(id::saverDelay, "Delay", 39, 168, 32),
            radio(id::saverNone, "None", 72, 168, 32),
            edit(id::delayTime, 106, 166, 22),
            label("MM:SS", 130, 168, 24, 143),
            group(103, "Return To Windows If DOS Box Active:", 160, 158, 132, 22),
            checkBox(id::flashForAlarms, "For Alarms", 166, 168, 52),
            checkBox(id::flashForHourly, "For Hourly Beep", 220, 168, 70),
            // The buttons.
            button(platform::IDOK, "&OK", 240, 4, 52, style::defaultButton),
            button(platform::IDCANCEL, "&Cancel", 240, 21, 52),
            button(id::help, "&Help", 240, 38, 52),
        }};
}

// The Set Time/Date dialog is 160 by 128 units. The time edit is followed by the AM, PM and 24-hr
// radio group, whose first button starts the group. Auto Advance Date is built with control() so
// that its flags are spelled out in full.
DialogTemplate setDateTimeDialog() {
    namespace id = setDateTime;
    return DialogTemplate{
        setDateTimeTemplate,
        "Time and Date",
        160,
        128,
        {
            control(122, ControlKind::staticText,
                    "Enter the correct time and date (and select the appropriate time format if necessary).", 6, 4,
                    148, 26, style::centred),
            label("&Time", 8, 38, 24, 104),
            edit(id::timeField, 34, 36, 50),
            radio(id::formAm, "&AM", 92, 30, 40, true),
            radio(id::formPm, "&PM", 92, 40, 40),
            radio(id::form24, "&24-hr", 92, 50, 40),
            label("&Date", 8, 66, 24, 121),
            edit(id::dateField, 34, 64, 50),
            group(111, "&Update to current", 6, 82, 92, 26),
            button(id::currentTime, "T&ime", 12, 91, 38),
            button(id::currentDate, "Dat&e", 54, 91, 38),
            control(id::autoAdvance, ControlKind::checkBox, "Aut&o Advance Date", 8, 112, 90, lineHeight,
                    style::automatic | style::tabStop | style::groupStart),
            button(platform::IDOK, "OK", 104, 66, 50, style::defaultButton),
            button(platform::IDCANCEL, "Cancel", 104, 84, 50),
            button(id::help, "&Help", 104, 102, 50),
        }};
}

// The filename edit is built with control() rather than edit(), so it carries autoScroll and
// tabStop but not groupStart. Both list boxes start their own groups and carry sorted and notify.
DialogTemplate fileOpenDialog() {
    namespace id = fileOpen;
    return DialogTemplate{
        fileOpenTemplate,
        "File Open",
        247,
        102,
        {
            label("Filename:", 5, 7, 40),
            control(id::name, ControlKind::edit, "", 45, 6, 130, 12, style::autoScroll | style::tabStop),
            label("", 70, 22, 110, id::path),
            control(id::files, ControlKind::listBox, "", 5, 24, 57, 73,
                    style::sorted | style::notify | style::tabStop | style::groupStart),
            control(id::directories, ControlKind::listBox, "", 70, 32, 57, 65,
                    style::sorted | style::notify | style::tabStop | style::groupStart),
            button(platform::IDOK, "Ok", 136, 41, 45, style::defaultButton),
            button(platform::IDCANCEL, "Cancel", 136, 61, 45),
            label("", 190, 2, 8, id::widthMarker),
            label("", 236, 2, 11, 107),
        }};
}

// Radio buttons here are checked by the dialog itself, one group each.
DialogTemplate alarmSettingsLayout();

// OK, Cancel and Help of this dialog are 12 units high, the others 14.
DialogTemplate alarmSettingsDialog() {
    // The whole layout is built first; only then are OK, Cancel and Help lowered from buttonHeight
    // 14 to 12.
    DialogTemplate result = alarmSettingsLayout();
    for (ControlTemplate& item : result.controls) {
        // Buttons are matched by identifier, not by kind, so List Files, Play now and List
        // files... keep the height of 14 they got from button().
        if (item.id == platform::IDOK || item.id == platform::IDCANCEL || item.id == alarmSettings::help) {
            item.height = 12;
        }
    }
    return result;
}

// Most rows here go through the at helper, so they get only the style bits written in the row,
// plus the tab stop that control() adds for tab kinds.
DialogTemplate alarmSettingsLayout() {
    namespace id = alarmSettings;
    // Wraps control() for scroll bars and adds groupStart. The repeat spin passes style::vertical;
    // the number spin passes 0 and is 21 units wide by 11 high.
    const auto spin = [](int identifier, int x, int y, int width, int height, std::uint32_t extra) {
        return control(identifier, ControlKind::scrollBar, "", x, y, width, height, extra | style::groupStart);
    };
    // A plain pass-through to control() with extra defaulting to 0. It is used where a row needs
    // its own height or style bits that the kind-specific helpers would not give it.
    const auto at = [](int identifier, ControlKind kind, const char* text, int x, int y, int width, int height,
                       std::uint32_t extra = 0) { return control(identifier, kind, text, x, y, width, height, extra); };
    return DialogTemplate{
        alarmSettingsTemplate,
        "Alarm Settings",
        250,
        182,
        {
            at(400, ControlKind::staticText, "Alarm", 6, 12, 21, 9),
            at(id::number, ControlKind::edit, "", 32, 10, 14, 12, style::groupStart),
            spin(id::numberSpin, 29, 23, 21, 11, 0),
            at(id::enabled, ControlKind::checkBox, "&Enabled", 64, 10, 40, 12, style::automatic | style::groupStart),
            at(id::remindOnStartup, ControlKind::checkBox, "Remind On Startup", 64, 23, 74, 12, style::automatic),
            at(131, ControlKind::groupBox, "Time", 3, 40, 138, 25),
            at(305, ControlKind::staticText, "&Time:", 8, 52, 20, 10),
            at(id::time, ControlKind::edit, "", 31, 51, 24, 12, style::groupStart),
            radio(id::formAm, "&AM", 58, 51, 21, true, 12),
            radio(id::formPm, "&PM", 82, 51, 22, false, 12),
            radio(id::form24, "&24-hr", 108, 51, 28, false, 12),
            at(132, ControlKind::groupBox, "Date", 144, 8, 102, 40),
            radio(id::oneDate, "One Date:", 150, 20, 42, true, 12),
            // Wide enough for the widest date, "12-28-2026".
            at(id::date, ControlKind::edit, "", 194, 20, 46, 12, style::groupStart),
            radio(id::enhanced, "Enhanced Alarms...", 150, 34, 76, true, 12),
            at(122, ControlKind::groupBox, "To Do When Alarm Goes Off", 3, 66, 128, 31),
            radio(id::actionNote, "&Note:", 5, 82, 28, true, 12),
            at(id::note, ControlKind::edit, "", 35, 82, 91, 12, style::groupStart | style::autoScroll),
            // The frame of the program's choices lies below the group above
            // it and holds the Show Program group whole.
            at(126, ControlKind::blackFrame, "", 3, 98, 128, 66),
            radio(id::actionProgram, "R&un Program:", 6, 100, 54, true, 12),
            at(id::program, ControlKind::edit, "", 63, 100, 63, 12, style::groupStart | style::autoScroll),
            button(id::listPrograms, "List Files", 63, 114, 63),
            at(130, ControlKind::groupBox, "Show Program", 39, 132, 90, 30),
            radio(id::showMax, "Max", 42, 146, 25, true, 12),
            radio(id::showMin, "Min", 68, 146, 24, false, 12),
            radio(id::showNormal, "Normal", 94, 146, 34, false, 12),
            at(550, ControlKind::groupBox, "Alarm Sound", 144, 52, 102, 111),
            radio(id::soundWave, "Wave file:", 150, 68, 46, true),
            at(id::waveFile, ControlKind::edit, "", 199, 67, 40, 12, style::groupStart | style::autoScroll),
            button(id::playNow, "Pla&y now", 160, 81, 37),
            button(id::listWaveFiles, "&List files...", 199, 81, 40),
            at(noId, ControlKind::staticText, "&Repeat", 160, 100, 34, 10),
            at(id::repeat, ControlKind::edit, "", 197, 100, 16, 12, style::groupStart),
            spin(id::repeatSpin, 216, 97, 10, 23, style::vertical),
            radio(id::soundBeep, "Beep", 150, 112, 32, true),
            radio(id::pitchHi, "Hi", 161, 124, 18, true, 12),
            radio(id::pitchLow, "Low", 183, 124, 26, false, 12),
            radio(id::lengthShort, "Short", 161, 136, 28, true, 12),
            radio(id::lengthLong, "Long", 192, 136, 28, false, 12),
            radio(id::soundNone, "No Sound", 150, 150, 49, true),
            at(id::evenIfSaverActive, ControlKind::checkBox, "Alarm Even If Screen Saver Active", 3, 167, 128, 12,
               style::automatic | style::groupStart),
            button(platform::IDOK, "OK", 151, 168, 28, style::defaultButton),
            button(platform::IDCANCEL, "Cancel", 182, 168, 28),
            button(id::help, "&Help", 213, 168, 28),
        }};
}

// The fixed controls come first, and the loops below append the check boxes and then the buttons.
// The order of push_back is therefore the Tab order.
DialogTemplate enhancedAlarmsDialog() {
    namespace id = enhancedAlarms;
    DialogTemplate result{
        enhancedAlarmsTemplate,
        "Enhanced Alarms",
        154,
        182,
        {
            control(134, ControlKind::blackFrame, "", 6, 2, 76, 22),
            control(505, ControlKind::staticText, "Alarm Number:", 10, 10, 48, 10),
            control(507, ControlKind::blackFrame, "", 59, 8, 20, 12),
            control(id::number, ControlKind::staticText, "1", 62, 10, 16, 8),
            control(135, ControlKind::blackFrame, "", 86, 2, 58, 46),
            control(130, ControlKind::staticText, "Start Date:", 94, 8, 34, 10),
            edit(id::startDate, 90, 20, 48),  // the widest date, "12-28-2026"
            button(id::today, "Today", 100, 34, 32),
            group(123, "Week Interval", 6, 26, 70, 152),
            group(132, "Periodic", 10, 36, 62, 62),
        }};
    // The entries of periods and periodWidths are paired by index; for example, "Every other" is
    // 49 units wide.
    const char* periods[] = {"Every", "Every other", "Every third", "Every fourth"};
    const int periodWidths[] = {31, 49, 47, 52};
    // Identifiers run from everyWeek to everyWeek + 3, so they must be consecutive. The rows fall
    // at y 48, 60, 72 and 84, inside the Periodic group that spans y 36 to 98.
    for (int index = 0; index < 4; ++index) {
        // Only index 0 gets groupStart, so the four check boxes form one group that the first of
        // them starts.
        result.controls.push_back(control(id::everyWeek + index, ControlKind::checkBox, periods[index], 16,
                                          48 + 12 * index, periodWidths[index], 12,
                                          style::automatic | (index == 0 ? style::groupStart : 0u)));
    }
    // This group spans y 100 to 174 and holds the week rows added next.
    result.controls.push_back(group(131, "Of Every Month", 10, 100, 62, 74));
    const char* weeks[] = {"First", "Second", "Third", "Fourth", "Fifth"};
    // There are five rows, at y 112, 124, 136, 148 and 160, with identifiers firstWeek + 0 through
    // firstWeek + 4. They lie within the group's 100 to 174.
    for (int index = 0; index < 5; ++index) {
        result.controls.push_back(control(id::firstWeek + index, ControlKind::checkBox, weeks[index], 16,
                                          112 + 12 * index, 50, 12,
                                          style::automatic | (index == 0 ? style::groupStart : 0u)));
    }
    // The Day group sits to the right, spanning y 50 to 148.
    result.controls.push_back(group(118, "Day", 82, 50, 62, 98));
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // There are seven rows, from y 62 to y 62 + 12 * 6 = 134, with identifiers sunday + 0 through
    // sunday + 6, so the day identifiers must be consecutive.
    for (int index = 0; index < 7; ++index) {
        result.controls.push_back(control(id::sunday + index, ControlKind::checkBox, days[index], 90, 62 + 12 * index,
                                          50, 12, style::automatic | (index == 0 ? style::groupStart : 0u)));
    }
    // The buttons are appended after every check box, so they come last in Tab order.
    result.controls.push_back(button(platform::IDOK, "OK", 82, 152, 28, style::defaultButton));
    result.controls.push_back(button(platform::IDCANCEL, "Cancel", 116, 152, 28));
    result.controls.push_back(button(id::help, "&Help", 100, 166, 28));
    // This runs after every control is added, so every push button here, Today included, ends up
    // 12 high instead of button()'s 14.
    for (ControlTemplate& item : result.controls) {
        if (item.kind == ControlKind::pushButton) {
            item.height = 12;
        }
    }
    return result;
}

// The note of an alarm going off; with the Snooze button, OK steps aside
// so the two stand centred together where OK stood alone.
DialogTemplate alarmMessageDialog(SnoozeButton snoozeButton) {
    // The centring works out as follows. Alone, OK spans 80 to 120, centred at 100. With Snooze,
    // OK spans 56 to 96, there is a 10-unit gap, and Snooze spans 106 to 146, so the pair is
    // centred at 101, in the 202-unit-wide dialog.
    constexpr int buttonTop = 46;
    constexpr int buttonWidth = 40;
    constexpr int okAlone = 80;
    constexpr int okBesideSnooze = 56;
    constexpr int snoozeLeft = 106;
    DialogTemplate result{
        alarmMessageTemplate,
        "Alarm",
        202,
        62,
        {
            control(100, ControlKind::icon, "bell", 6, 8, 16, 16),
            // The note shows as typed: an "&" in it is no mnemonic mark.
            control(alarmMessage::note, ControlKind::staticText, "", 30, 8, 166, 32, style::noPrefix),
            control(platform::IDOK, ControlKind::pushButton, "OK",
                    snoozeButton == SnoozeButton::present ? okBesideSnooze : okAlone, buttonTop, buttonWidth, 12,
                    style::defaultButton | style::groupStart),
        }};
    // Snooze is appended after OK, so it comes next in Tab order. It gets groupStart but not
    // defaultButton, so OK stays the default.
    if (snoozeButton == SnoozeButton::present) {
        result.controls.push_back(control(alarmMessage::snooze, ControlKind::pushButton, "&Snooze", snoozeLeft,
                                          buttonTop, buttonWidth, 12, style::groupStart));
    }
    return result;
}

// The snoozed alarms, soonest first, each with the time it goes off again.
DialogTemplate snoozedAlarmsDialog() {
    namespace id = snoozeList;
    // buttonTop is the list's top 16 plus its height 56, plus a 6-unit gap: 78.
    constexpr int buttonTop = 78;
    // The buttons are laid out left to right at 6, 62, 118 and 162 with widths 52, 52, 40 and 40.
    // Help ends at 202, leaving 6 units to the dialog's 208-unit width.
    return DialogTemplate{
        snoozedAlarmsTemplate,
        "Snoozed Alarms",
        208,
        96,
        {
            label("&Snoozed alarms:", 6, 6, 196),
            control(id::list, ControlKind::listBox, "", 6, 16, 196, 56, style::notify),
            button(id::cancelOne, "&Cancel snooze", 6, buttonTop, 52),
            button(id::cancelAll, "Cancel &all", 62, buttonTop, 52),
            button(platform::IDCANCEL, "Close", 118, buttonTop, 40, style::defaultButton),
            button(id::help, "&Help", 162, buttonTop, 40),
        }};
}

// The Timers dialog: the timer and its display at the top, Start and the
// live count at the left, the countdown's own settings at the right.
DialogTemplate timersDialog() {
    namespace id = timers;
    // The two middle radio buttons use stopwatch1 + 1 and stopwatch1 + 2, so those identifiers
    // must follow stopwatch1 in order. The three groups in Countdown Beep are given named
    // identifiers rather than noId.
    return DialogTemplate{
        timersTemplate,
        "Timers",
        182,
        154,
        {
            group(100, "&Timer", 4, 2, 66, 48),
            radio(id::stopwatch1, "Stopwatch 1", 10, 11, 56, true, rowHeight),
            radio(id::stopwatch1 + 1, "Stopwatch 2", 10, 20, 56, false, rowHeight),
            radio(id::stopwatch1 + 2, "Countdown 1", 10, 29, 56, false, rowHeight),
            radio(id::countdown2, "Countdown 2", 10, 38, 56, false, rowHeight),
            group(120, "&Display", 74, 2, 104, 48),
            checkBox(id::displayTimer, "Display Timer", 80, 11, 94, rowHeight),
            checkBox(id::displayTime, "Display Time", 80, 20, 94, rowHeight),
            checkBox(id::displayDate, "Display Date", 80, 29, 94, rowHeight),
            checkBox(id::displaySeconds, "Display Seconds", 80, 38, 94, rowHeight),
            button(id::startStop, "&Start", 4, 53, 66),
            label("Countdown From", 76, 55, 58, id::countdownFromLabel),
            edit(id::countdownFrom, 136, 53, 42),
            control(121, ControlKind::blackFrame, "", 4, 70, 66, 36),
            control(118, ControlKind::staticText, "Current Count", 6, 75, 62, labelHeight, style::centred),
            control(id::currentCount, ControlKind::staticText, "00:00:00", 6, 90, 62, labelHeight, style::centred),
            // The pitch and the length of the beep one above the other,
            // each pair of buttons with room between them.
            group(id::countdownBeepGroup, "Countdown Beep", 74, 67, 104, 64),
            checkBox(id::whenFinished, "When Finished", 80, 77, 92, rowHeight),
            group(id::pitchGroup, "Pitch", 80, 87, 92, 20),
            radio(id::pitchHi, "Hi", 86, 96, 36, true, rowHeight),
            radio(id::pitchLow, "Low", 126, 96, 40, false, rowHeight),
            group(id::durationGroup, "Duration", 80, 108, 92, 20),
            radio(id::durationLong, "Long", 86, 117, 36, true, rowHeight),
            radio(id::durationShort, "Short", 126, 117, 40, false, rowHeight),
            button(platform::IDOK, "OK", 4, 135, 54, style::defaultButton),
            button(platform::IDCANCEL, "Cancel", 64, 135, 54),
            button(id::help, "&Help", 124, 135, 54),
        }};
}

// The Hourly Alert Settings dialog: the sound first, then how often it plays.
DialogTemplate hourlyAlertDialog() {
    namespace id = hourlyAlert;
    // The file name edit is built with control() directly, so it gets autoScroll and tabStop
    // without groupStart, unlike edit(). The count spin is a vertical scroll bar that starts its
    // own group.
    return DialogTemplate{
        hourlyAlertTemplate,
        "Hourly Alert Settings",
        189,
        122,
        {
            checkBox(id::alertOn, "Hourly &Alert", 8, 6, 90),
            radio(id::speakerBeep, "&Speaker Beep", 8, 22, 90, true),
            radio(id::waveFile, "&Use wave file:", 8, 36, 64),
            control(id::fileName, ControlKind::edit, "", 74, 35, 108, fieldHeight, style::autoScroll | style::tabStop),
            button(id::listFiles, "&List files...", 74, 50, 52),
            button(id::playNow, "&Play now", 130, 50, 52),
            radio(id::repeat, "&Repeat", 8, 72, 40, true),
            edit(id::count, 50, 71, 20),
            control(id::countSpin, ControlKind::scrollBar, "", 71, 68, 9, 18, style::vertical | style::groupStart),
            label("times", 84, 73, 30),
            radio(id::oncePerHour, "Repeat &once for each hour", 8, 88, 120),
            button(platform::IDOK, "OK", 8, 104, 52, style::defaultButton),
            button(platform::IDCANCEL, "Cancel", 68, 104, 52),
            button(id::help, "&Help", 130, 104, 52),
        }};
}

}  // namespace

// Each template is built once, in the order given. The alarm message in this list is the version
// without the Snooze button.
std::vector<DialogTemplate> dialogTemplates() {
    return {preferencesDialog(),
            setDateTimeDialog(),
            fileOpenDialog(),
            alarmSettingsDialog(),
            enhancedAlarmsDialog(),
            alarmMessageDialog(SnoozeButton::absent),
            snoozedAlarmsDialog(),
            timersDialog(),
            hourlyAlertDialog()};
}

void registerDialogTemplates() {
    // The vector returned by value lives until the loop ends. Each template is moved out of it
    // into the platform registry, so the vector is left holding moved-from entries.
    for (DialogTemplate& dialogTemplate : dialogTemplates()) {
        platform::registerDialogTemplate(std::move(dialogTemplate));
    }
}

// Builds the alarm message layout again for the given choice and registers it under
// alarmMessageTemplate, the same identifier used by the version that registerDialogTemplates
// registers without Snooze.
void registerAlarmMessageTemplate(SnoozeButton snoozeButton) {
    platform::registerDialogTemplate(alarmMessageDialog(snoozeButton));
}

}  // namespace tickora
