// The dialog templates as data: caption, size and controls in dialog units,
// in Tab order. Where the positions were not given, the controls are laid
// out in rows within the stated size.
#include "resources/dialog_templates.h"

#include "platform/dialog.h"

namespace tickora {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
namespace style = platform::controlStyle;

constexpr int noId = platform::IDC_STATIC;
constexpr int fieldHeight = 12;  // edits and drop-down lists
constexpr int lineHeight = 10;   // check boxes and radio buttons
constexpr int labelHeight = 9;
constexpr int buttonHeight = 14;

// Each kind takes the usual tab stop and group marks, so a row of the
// tables below says only what is particular to it.
ControlTemplate control(int id, ControlKind kind, const char* text, int x, int y, int width, int height,
                        std::uint32_t extra = 0) {
    std::uint32_t styleBits = extra;
    switch (kind) {
        case ControlKind::pushButton:
        case ControlKind::checkBox:
        case ControlKind::edit:
        case ControlKind::dropDownList:
        case ControlKind::listBox:
            styleBits |= style::tabStop;
            break;
        default:
            break;
    }
    return ControlTemplate{id, kind, text, x, y, width, height, styleBits};
}

ControlTemplate label(const char* text, int x, int y, int width, int id = noId) {
    return control(id, ControlKind::staticText, text, x, y, width, labelHeight);
}

ControlTemplate group(int id, const char* text, int x, int y, int width, int height) {
    return control(id, ControlKind::groupBox, text, x, y, width, height);
}

ControlTemplate checkBox(int id, const char* text, int x, int y, int width) {
    return control(id, ControlKind::checkBox, text, x, y, width, lineHeight, style::automatic);
}

// The first button of a radio group starts the group and is its tab stop.
ControlTemplate radio(int id, const char* text, int x, int y, int width, bool first = false,
                      int height = lineHeight) {
    return control(id, ControlKind::radioButton, text, x, y, width, height,
                   first ? style::groupStart | style::tabStop : 0);
}

ControlTemplate edit(int id, int x, int y, int width) {
    return control(id, ControlKind::edit, "", x, y, width, fieldHeight, style::autoScroll | style::groupStart);
}

ControlTemplate dropDown(int id, int x, int y, int width, std::uint32_t extra = 0) {
    return control(id, ControlKind::dropDownList, "", x, y, width, fieldHeight, extra | style::groupStart);
}

ControlTemplate button(int id, const char* text, int x, int y, int width, std::uint32_t extra = 0) {
    return control(id, ControlKind::pushButton, text, x, y, width, buttonHeight, extra | style::groupStart);
}

DialogTemplate preferencesDialog() {
    namespace id = preferences;
    return DialogTemplate{
        preferencesTemplate,
        "Preferences",
        299,
        183,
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
            radio(id::oneLocation, "One Location", 12, 130, 80, true),
            radio(id::lowerRightCorner, "Return To Lower Right Corner On Startup", 12, 142, 170),
            control(145, ControlKind::blackFrame, "", 100, 130, 72, 12),
            control(id::lockLocation, ControlKind::checkBox, "Lock Location", 103, 131, 66, lineHeight,
                    style::automatic | style::tabStop | style::groupStart),
            group(800, "&Display", 190, 120, 102, 36),
            checkBox(id::systemBox, "System Box", 196, 129, 90),
            checkBox(id::stayInFront, "Stay In Front", 196, 138, 90),
            checkBox(id::antiCascade, "Anti-Cascade", 196, 147, 90),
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
            radio(id::form24, "24-&hr", 92, 50, 40),
            label("&Date", 8, 66, 24, 121),
            edit(id::dateField, 34, 64, 50),
            group(111, "&Update to current", 6, 82, 92, 26),
            button(id::currentTime, "T&ime", 12, 91, 38),
            button(id::currentDate, "D&ate", 54, 91, 38),
            control(id::autoAdvance, ControlKind::checkBox, "Aut&o Advance Date", 8, 112, 90, lineHeight,
                    style::automatic | style::tabStop | style::groupStart),
            button(platform::IDOK, "OK", 104, 66, 50, style::defaultButton),
            button(platform::IDCANCEL, "Cancel", 104, 84, 50),
            button(id::help, "&Help", 104, 102, 50),
        }};
}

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

}  // namespace

void registerDialogTemplates() {
    platform::registerDialogTemplate(preferencesDialog());
    platform::registerDialogTemplate(setDateTimeDialog());
    platform::registerDialogTemplate(fileOpenDialog());
}

}  // namespace tickora
