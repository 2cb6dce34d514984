// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs built from templates, and their controls.
//
// A template is data: a caption, a size in dialog units and a list of
// controls, each with its identifier, kind, text (Windows-1252, "&" before
// the mnemonic letter), place in dialog units and style. A dialog unit is a
// quarter of the dialog font's average character width across and an eighth
// of its height down, so a template looks the same at any font size.
//
// dialogBox runs a dialog modally over its owner: the owner is disabled, the
// layer's loop runs (the owner's timers keep firing), and the dialog
// procedure hears WM_INITDIALOG, then WM_COMMAND with the control's
// identifier and a notification code for what the person did, until it
// calls endDialog. Controls are named by the dialog and their identifier.
#pragma once

#include "platform/constants.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tickora::platform {

inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;  // answer non-zero: the layer puts the focus
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;     // wParam: scroll code; lParam: control identifier
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;

// WM_COMMAND from a control: the identifier in the low word of wParam, the
// notification in the high word. A command without a control (Enter,
// Escape, a posted OK) has notification 0.
inline WParam makeCommand(int id, int notification) {
    return static_cast<WParam>(static_cast<std::uint16_t>(id)) |
           static_cast<WParam>(static_cast<std::uint16_t>(notification)) << 16;
}
inline int commandId(WParam wParam) { return static_cast<std::int16_t>(wParam & 0xFFFF); }
inline int commandNotification(WParam wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }

// Notification codes.
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int EN_UPDATE = 0x0400;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
inline constexpr int LBN_SETFOCUS = 4;
inline constexpr int LBN_KILLFOCUS = 5;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_SETFOCUS = 3;
inline constexpr int CBN_KILLFOCUS = 4;

// Scroll codes of WM_HSCROLL and WM_VSCROLL.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_ENDSCROLL = 8;

inline constexpr int IDC_STATIC = -1;

enum class ControlKind {
    pushButton,
    checkBox,
    radioButton,
    groupBox,
    staticText,
    edit,
    dropDownList,
    listBox,
    scrollBar,
    icon,        // the text names an icon resource
    blackFrame,
};

// Style bits of a control template.
namespace controlStyle {
inline constexpr std::uint32_t defaultButton = 1u << 0;   // push button that Enter presses
inline constexpr std::uint32_t automatic = 1u << 1;       // check box or radio button that checks itself
inline constexpr std::uint32_t centred = 1u << 2;         // static text
inline constexpr std::uint32_t sorted = 1u << 3;          // list: entries kept in order
inline constexpr std::uint32_t notify = 1u << 4;          // list box: tells of selections and double clicks
inline constexpr std::uint32_t vertical = 1u << 5;        // scroll bar
inline constexpr std::uint32_t autoScroll = 1u << 6;      // edit: scrolls horizontally as text is typed
inline constexpr std::uint32_t groupStart = 1u << 7;      // first control of a group (radio buttons)
inline constexpr std::uint32_t tabStop = 1u << 8;         // Tab stops here
inline constexpr std::uint32_t disabled = 1u << 9;
inline constexpr std::uint32_t noPrefix = 1u << 10;       // static text: "&" is shown, not a mnemonic mark
}  // namespace controlStyle

struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::staticText;
    std::string text;  // Windows-1252; "&" marks the mnemonic
    int x = 0;         // dialog units
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t style = 0;
};

struct DialogTemplate {
    std::string name;
    std::string caption;  // Windows-1252
    int width = 0;        // dialog units
    int height = 0;
    std::vector<ControlTemplate> controls;  // in Tab order
};

// The program's dialog procedures answer non-zero for a message they handled.
using DialogProcedure = LResult (*)(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam lParam);

// Makes a template known by its name (compared without regard to case).
void registerDialogTemplate(DialogTemplate dialogTemplate);

// Runs the dialog modally over `owner` until the procedure ends it; the
// result given to endDialog, or -1 when there is no such template.
int dialogBox(std::string_view templateName, WindowHandle owner, DialogProcedure procedure);
bool endDialog(WindowHandle dialog, int result);
// The innermost dialog open, if any, and the name of a dialog's template.
WindowHandle openDialog();
std::string dialogTemplateName(WindowHandle dialog);

// Text of a control (an edit, a static, a button). getDlgItemText reads into
// a buffer of `bufferSize` bytes, terminator included, so longer text is cut.
void setDlgItemText(WindowHandle dialog, int id, std::string_view ansiText);
std::string getDlgItemText(WindowHandle dialog, int id, std::size_t bufferSize);
// The most characters a person may type into an edit (0: no limit).
void limitEditText(WindowHandle dialog, int id, std::size_t characters);
void setEditSelection(WindowHandle dialog, int id, int start, int end);  // end -1: to the end
std::pair<int, int> getEditSelection(WindowHandle dialog, int id);

// Check boxes and radio buttons: 0 clear, 1 checked.
void checkDlgButton(WindowHandle dialog, int id, int check);
int isDlgButtonChecked(WindowHandle dialog, int id);
// Checks `check` and clears every other button with an identifier from
// `first` to `last`; a `check` outside the range clears them all.
void checkRadioButton(WindowHandle dialog, int first, int last, int check);

// Lists (drop-down lists and list boxes alike). Entries are Windows-1252.
int addListEntry(WindowHandle dialog, int id, std::string_view ansiText);  // its index
void clearList(WindowHandle dialog, int id);
int listCount(WindowHandle dialog, int id);
std::string listEntry(WindowHandle dialog, int id, int index);
int listSelection(WindowHandle dialog, int id);            // -1: none
void selectListEntry(WindowHandle dialog, int id, int index);  // -1: none
// The first entry equal to `ansiText` without regard to case; -1 when none.
int findListEntry(WindowHandle dialog, int id, std::string_view ansiText);

void enableDlgItem(WindowHandle dialog, int id, bool enable);
bool isDlgItemEnabled(WindowHandle dialog, int id);
bool hasDlgItem(WindowHandle dialog, int id);
// The control with the keyboard focus (its identifier), and moving it.
int dlgFocus(WindowHandle dialog);
void setDlgFocus(WindowHandle dialog, int id);
// A control's place in dialog units, and the dialog's own size.
Rect dlgItemRect(WindowHandle dialog, int id);
void setDialogSize(WindowHandle dialog, int width, int height);
// Puts the dialog's window at a point of the screen, in pixels; a dialog not
// moved so opens in the middle of the screen.
void moveDialog(WindowHandle dialog, int x, int y);
Rect dialogSize(WindowHandle dialog);

// What a person does in a dialog. The desktop's widgets call these, and so
// do tests in simulation mode, so both take the same path.
//
// A click on a button: an automatic check box toggles, an automatic radio
// button checks itself and clears the others of its group; then BN_CLICKED.
void clickDlgItem(WindowHandle dialog, int id);
// The edit's whole text becomes `ansiText` (cut to its limit); EN_UPDATE
// and EN_CHANGE follow.
void typeIntoDlgItem(WindowHandle dialog, int id, std::string_view ansiText);
void chooseListEntry(WindowHandle dialog, int id, int index);
void doubleClickListEntry(WindowHandle dialog, int id, int index);
void scrollDlgItem(WindowHandle dialog, int id, int code);
// Moves the focus as the person does (Tab, a click, a mnemonic):
// notifications of focus lost and gained follow.
void focusDlgItem(WindowHandle dialog, int id);
// Enter presses the focused push button, else the default button when it
// is enabled; Escape is the command IDCANCEL.
void pressDialogKey(WindowHandle dialog, std::uintptr_t virtualKey);

}  // namespace tickora::platform
