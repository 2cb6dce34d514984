// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs: templates, the modal loop, the controls' state and what a
// person does to them.
#include "platform/files/ansi_text.h"
#include "platform/layer_state.h"

#include <algorithm>
#include <cctype>

namespace tickora::platform {

using detail::findWindowRecord;
using detail::state;

namespace {

// Case-insensitive order of list entries, as sorted lists keep them.
bool entryBefore(std::string_view a, std::string_view b) { return detail::lowerCase(a) < detail::lowerCase(b); }

// Looks up the dialog's state through its window record; null both for an unknown handle and for a
// window that is not a dialog, which has no dialog state.
DialogState* dialogState(WindowHandle dialog) {
    detail::WindowRecord* record = findWindowRecord(dialog);
    return record ? record->dialog.get() : nullptr;
}

// The backend's view of the dialog, held in the same window record as the state. It may be null,
// so callers check it before telling the view of a change.
DialogView* dialogView(WindowHandle dialog) {
    detail::WindowRecord* record = findWindowRecord(dialog);
    return record ? record->dialogView.get() : nullptr;
}

// Returns the first control with this identifier. Several IDC_STATIC controls share -1, so asking
// for -1 finds only the earliest of them.
int controlIndex(const DialogState& dialog, int id) {
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        if (dialog.controls[index].layout.id == id) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Finds a control by identifier. When the dialog exists, `*index` is always written, -1 included;
// when there is no dialog it is left as it was, so callers start it at -1.
ControlState* control(WindowHandle dialog, int id, int* index = nullptr) {
    DialogState* state = dialogState(dialog);
    if (!state) {
        return nullptr;
    }
    // The position found here is what changed and moveFocus expect.
    const int found = controlIndex(*state, id);
    if (index) {
        *index = found;
    }
    // A pointer into the controls vector: it stays valid only while nothing adds or removes
    // controls.
    return found < 0 ? nullptr : &state->controls[static_cast<std::size_t>(found)];
}

// A negative index means nothing was found, so there is no control to redraw.
void changed(WindowHandle dialog, int index) {
    if (DialogView* view = dialogView(dialog); view && index >= 0) {
        view->controlChanged(index);
    }
}

// Drop-down lists and list boxes share the entries and selection fields; other kinds ignore them.
bool isList(const ControlState& control) {
    return control.layout.kind == ControlKind::dropDownList || control.layout.kind == ControlKind::listBox;
}

// The kinds that clickDlgItem accepts; group boxes, statics and the rest ignore clicks.
bool isButton(const ControlState& control) {
    return control.layout.kind == ControlKind::pushButton || control.layout.kind == ControlKind::checkBox ||
           control.layout.kind == ControlKind::radioButton;
}

// Tells the dialog procedure, at once, of what happened to a control.
void notify(WindowHandle dialog, int id, int notification) {
    // lParam carries the identifier as well. sendMessage runs the procedure before returning, so
    // the procedure may change or end the dialog before the caller goes on.
    sendMessage(dialog, WM_COMMAND, makeCommand(id, notification), id);
}

// Maps a kind to its focus code, or -1 for kinds that report none.
int focusNotification(const ControlState& control, bool gained) {
    switch (control.layout.kind) {
        case ControlKind::edit:
            return gained ? EN_SETFOCUS : EN_KILLFOCUS;
        case ControlKind::listBox:
            return gained ? LBN_SETFOCUS : LBN_KILLFOCUS;
        case ControlKind::dropDownList:
            return gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
        // The caller skips the notification for -1.
        default:
            return -1;  // buttons do not tell of the focus
    }
}

// The first control that takes the focus: where the dialog starts.
int firstFocusable(const DialogState& dialog) {
    // Walks in template order, which is Tab order. Example: a group box, then an edit with
    // tabStop: the edit's index 1 is returned.
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        const ControlState& control = dialog.controls[index];
        if (takesFocus(control) && (control.layout.style & controlStyle::tabStop)) {
            return static_cast<int>(index);
        }
    }
    // -1 leaves the dialog with no focused control.
    return -1;
}

// Changes the focused index and redraws. With `tell` false, as when a dialog opens, the procedure
// hears nothing.
void moveFocus(WindowHandle dialog, int index, bool tell) {
    DialogState* state = dialogState(dialog);
    // Moving to the control already focused does nothing and sends no notifications.
    if (!state || index == state->focus) {
        return;
    }
    const int before = state->focus;
    state->focus = index;
    // The view is told before the procedure, so it already shows the new focus while the procedure
    // handles the notification.
    if (DialogView* view = dialogView(dialog)) {
        view->focusChanged();
    }
    if (!tell) {
        return;
    }
    // The control that lost the focus is told first, then the one that gained it.
    if (before >= 0) {
        const ControlState& lost = state->controls[static_cast<std::size_t>(before)];
        if (const int code = focusNotification(lost, false); code >= 0) {
            notify(dialog, lost.layout.id, code);
        }
    }
    // The dialog is looked up again rather than reusing `state`, because the procedure has run for
    // the lost-focus notification in between.
    if (index >= 0 && dialogState(dialog)) {
        const ControlState& gained = dialogState(dialog)->controls[static_cast<std::size_t>(index)];
        if (const int code = focusNotification(gained, true); code >= 0) {
            notify(dialog, gained.layout.id, code);
        }
    }
}

// The radio buttons of the group `index` belongs to: from the group's first
// control (groupStart) to the control before the next group.
std::pair<int, int> groupOf(const DialogState& dialog, int index) {
    // Walks back to the nearest control marked groupStart, stopping at index 0 if there is none.
    int first = index;
    while (first > 0 && !(dialog.controls[static_cast<std::size_t>(first)].layout.style & controlStyle::groupStart)) {
        --first;
    }
    // Walks forward until the control before the next groupStart. Example: groupStart on controls
    // 2 and 5; index 3 gives {2, 4}.
    int last = index;
    while (last + 1 < static_cast<int>(dialog.controls.size()) &&
           !(dialog.controls[static_cast<std::size_t>(last + 1)].layout.style & controlStyle::groupStart)) {
        ++last;
    }
    // The range may hold controls that are not radio buttons; clickDlgItem checks the kind of
    // each.
    return {first, last};
}

// A dialog under a message box of its own takes no input, as the clock
// window does not.
ControlState* inputControl(WindowHandle dialog, int id, int* index = nullptr) {
    // Used by the person-input functions only; the program's own setters use control and work even
    // while the dialog is disabled.
    return isWindowEnabled(dialog) ? control(dialog, id, index) : nullptr;
}

// The caller must pass an index that is valid for a live dialog: there is no check here.
void setText(WindowHandle dialog, int index, std::string_view ansiText) {
    ControlState& target = dialogState(dialog)->controls[static_cast<std::size_t>(index)];
    target.text = std::string(ansiText);
    // Puts an empty selection, the caret, after the last character. Example: "abc" gives {3, 3}.
    target.selectionStart = target.selectionEnd = static_cast<int>(target.text.size());
    changed(dialog, index);
}

}  // namespace

// The name is lower-cased for the key, so "Options" and "OPTIONS" are the same template, and
// registering a name again replaces the earlier template.
void registerDialogTemplate(DialogTemplate dialogTemplate) {
    std::string key = detail::lowerCase(dialogTemplate.name);
    state().dialogTemplates[key] = std::move(dialogTemplate);
}

// Returns -1 with no dialog shown when the name is unknown, the procedure is null, or the session
// is ending.
int dialogBox(std::string_view templateName, WindowHandle owner, DialogProcedure procedure) {
    const auto found = state().dialogTemplates.find(detail::lowerCase(templateName));
    if (found == state().dialogTemplates.end() || !procedure || state().endingSession) {
        return -1;
    }
    // Each run copies the template into fresh state, so changes made while it is open never reach
    // later openings.
    const DialogTemplate& source = found->second;
    auto dialog = std::make_unique<DialogState>();
    dialog->name = source.name;
    dialog->caption = source.caption;
    dialog->width = source.width;
    dialog->height = source.height;
    dialog->owner = owner;
    dialog->procedure = procedure;
    for (const ControlTemplate& layout : source.controls) {
        ControlState control;
        control.layout = layout;
        // A list's template text is not its content: lists start empty and the program fills them.
        control.text = isList(control) ? std::string() : layout.text;
        control.enabled = !(layout.style & controlStyle::disabled);
        dialog->controls.push_back(std::move(control));
    }

    // The dialog is also a window with its own handle, so sendMessage and isWindowEnabled work on
    // it as on any other window.
    auto record = std::make_unique<detail::WindowRecord>();
    record->handle = state().nextWindow++;
    record->className = "#dialog";
    record->procedure = procedure;
    record->text = source.caption;
    const WindowHandle handle = record->handle;
    // The reference is taken before the state moves into the record; the object stays where it is,
    // so the view can keep the reference.
    DialogState& dialogRef = *dialog;
    record->dialog = std::move(dialog);
    record->dialogView = backend().createDialogView(handle, dialogRef);
    state().windows.emplace(handle, std::move(record));
    // Counting rather than a flag lets nested dialogs over one owner each disable it and undo only
    // their own share.
    if (detail::WindowRecord* ownerRecord = findWindowRecord(owner)) {
        ++ownerRecord->disabledBy;
    }
    // A null box marks this entry as a dialog, not a message box; openDialog and guardOf rely on
    // that.
    state().openModals.push_back(detail::ModalWindow{handle, nullptr});

    // The procedure fills the controls first; the person sees the result.
    if (sendMessage(handle, WM_INITDIALOG, 0, 0) != 0 && dialogState(handle) && dialogState(handle)->focus < 0) {
        // The dialog starts at its first tab stop; an edit there has its
        // text selected, ready to be typed over.
        const int first = firstFocusable(*dialogState(handle));
        // The focus moves silently: no EN_SETFOCUS reaches a procedure that is still setting up.
        moveFocus(handle, first, false);
        // Selecting 0 to -1 covers the edit's whole text.
        if (first >= 0 && dialogState(handle)->controls[static_cast<std::size_t>(first)].layout.kind == ControlKind::edit) {
            setEditSelection(handle, dialogState(handle)->controls[static_cast<std::size_t>(first)].layout.id, 0, -1);
        }
    }
    // A procedure that ended the dialog inside WM_INITDIALOG never has it shown.
    if (DialogView* view = dialogView(handle); view && !dialogState(handle)->ended) {
        // The guard is armed before the view appears, then announceInput reports which open modals
        // may take input now.
        armGuard(dialogState(handle)->guard);
        view->show();
        detail::announceInput();
    }
    // Each pump handles pending events; endDialog's wake makes sure a pump returns so that `ended`
    // is checked again.
    while (dialogState(handle) && !dialogState(handle)->ended) {
        if (!detail::pumpOnce()) {
            // The program is quitting (the session ends): the dialog goes as
            // if cancelled.
            dialogState(handle)->result = 0;
            // pumpOnce returning false means the program is quitting.
            break;
        }
    }
    // The result is read before the window record, and with it the state, is erased below.
    const int result = dialogState(handle) ? dialogState(handle)->result : 0;
    // Removes this dialog from the open modals, whatever was opened or closed above it in the
    // meantime.
    std::erase_if(state().openModals, [handle](const detail::ModalWindow& modal) { return modal.dialog == handle; });
    if (DialogView* view = dialogView(handle)) {
        view->hide();
    }
    // Erasing the record destroys both the DialogState and its view; handles to this dialog find
    // nothing after this.
    state().windows.erase(handle);
    // The owner's count is given back only if the owner still exists.
    if (detail::WindowRecord* ownerRecord = findWindowRecord(owner)) {
        --ownerRecord->disabledBy;
    }
    return result;
}

// Ending only marks the state; the dialog closes when dialogBox's loop next checks it. That is why
// the wake is needed when the call comes from outside a pump.
bool endDialog(WindowHandle dialog, int result) {
    DialogState* state = dialogState(dialog);
    if (!state) {
        return false;
    }
    state->ended = true;
    state->result = result;
    backend().wake();
    return true;
}

std::string dialogTemplateName(WindowHandle dialog) {
    const DialogState* state = dialogState(dialog);
    return state ? state->name : std::string();
}

// Searches from the innermost modal outwards, skipping message boxes, whose dialog handle is
// noWindow.
WindowHandle openDialog() {
    const auto& modals = state().openModals;
    for (auto modal = modals.rbegin(); modal != modals.rend(); ++modal) {
        if (modal->dialog != noWindow) {
            return modal->dialog;
        }
    }
    return noWindow;
}

void setDlgItemText(WindowHandle dialog, int id, std::string_view ansiText) {
    int index = -1;
    ControlState* target = control(dialog, id, &index);
    if (!target) {
        return;
    }
    std::string_view text = ansiText;
    // Only edits are cut to their limit; a limit of 0 means none. Example: limit 5 and "abcdefgh"
    // store "abcde".
    if (target->layout.kind == ControlKind::edit && target->limit > 0 && text.size() > target->limit) {
        text = text.substr(0, target->limit);
    }
    setText(dialog, index, text);
    // An edit tells of every new text, also one the program sets, and also
    // when it is the text it had.
    if (target->layout.kind == ControlKind::edit) {
        // These notifications come after the text is stored, so the procedure reading the text
        // sees the new value.
        notify(dialog, id, EN_UPDATE);
        notify(dialog, id, EN_CHANGE);
    }
}

// Acts like a C buffer with room for the terminator. Example: bufferSize 4 and "hello" give "hel";
// bufferSize 0 gives nothing.
std::string getDlgItemText(WindowHandle dialog, int id, std::size_t bufferSize) {
    const ControlState* source = control(dialog, id);
    if (!source || bufferSize == 0) {
        return {};
    }
    return source->text.substr(0, bufferSize - 1);
}

void limitEditText(WindowHandle dialog, int id, std::size_t characters) {
    if (ControlState* target = control(dialog, id)) {
        target->limit = characters;
    }
}

// Positions are clamped into the text, and a negative end stands for its length. Example: "abc"
// with (1, -1) gives {1, 3}; (7, 2) gives {3, 2}.
void setEditSelection(WindowHandle dialog, int id, int start, int end) {
    int index = -1;
    if (ControlState* target = control(dialog, id, &index)) {
        const int length = static_cast<int>(target->text.size());
        target->selectionStart = std::clamp(start, 0, length);
        target->selectionEnd = end < 0 ? length : std::clamp(end, 0, length);
        changed(dialog, index);
    }
}

std::pair<int, int> getEditSelection(WindowHandle dialog, int id) {
    const ControlState* source = control(dialog, id);
    return source ? std::pair{source->selectionStart, source->selectionEnd} : std::pair{0, 0};
}

void checkDlgButton(WindowHandle dialog, int id, int check) {
    int index = -1;
    // Setting the check it already has does not redraw.
    if (ControlState* target = control(dialog, id, &index); target && target->check != check) {
        target->check = check;
        changed(dialog, index);
    }
}

int isDlgButtonChecked(WindowHandle dialog, int id) {
    const ControlState* source = control(dialog, id);
    return source ? source->check : 0;
}

// Goes by identifier range over every control, not only radio buttons.
void checkRadioButton(WindowHandle dialog, int first, int last, int check) {
    DialogState* state = dialogState(dialog);
    if (!state) {
        return;
    }
    for (const ControlState& button : state->controls) {
        const int id = button.layout.id;
        if (id >= first && id <= last) {
            checkDlgButton(dialog, id, id == check ? 1 : 0);
        }
    }
}

int addListEntry(WindowHandle dialog, int id, std::string_view ansiText) {
    int index = -1;
    ControlState* list = control(dialog, id, &index);
    if (!list || !isList(*list)) {
        return -1;
    }
    // An unsorted list adds at the end.
    auto where = list->entries.end();
    // upper_bound places a new entry after the entries equal to it without regard to case.
    // Example: {"a","C"} plus "b" goes at 1.
    if (list->layout.style & controlStyle::sorted) {
        where = std::upper_bound(list->entries.begin(), list->entries.end(), ansiText,
                                 [](std::string_view text, const std::string& entry) { return entryBefore(text, entry); });
    }
    const int position = static_cast<int>(where - list->entries.begin());
    list->entries.insert(where, std::string(ansiText));
    // Keeps the same entry selected when one is inserted at or before it. Example: "d" selected at
    // 1 in {"b","d"}; adding "c" moves it to 2. A selection of -1 stays -1.
    if (list->selection >= position) {
        ++list->selection;
    }
    changed(dialog, index);
    return position;
}

void clearList(WindowHandle dialog, int id) {
    int index = -1;
    if (ControlState* list = control(dialog, id, &index); list && isList(*list)) {
        list->entries.clear();
        list->selection = -1;
        changed(dialog, index);
    }
}

int listCount(WindowHandle dialog, int id) {
    const ControlState* list = control(dialog, id);
    return list ? static_cast<int>(list->entries.size()) : 0;
}

std::string listEntry(WindowHandle dialog, int id, int index) {
    const ControlState* list = control(dialog, id);
    if (!list || index < 0 || index >= static_cast<int>(list->entries.size())) {
        return {};
    }
    return list->entries[static_cast<std::size_t>(index)];
}

int listSelection(WindowHandle dialog, int id) {
    const ControlState* list = control(dialog, id);
    return list ? list->selection : -1;
}

void selectListEntry(WindowHandle dialog, int id, int entry) {
    int index = -1;
    ControlState* list = control(dialog, id, &index);
    if (!list || !isList(*list)) {
        return;
    }
    // An index out of range clears the selection instead of failing.
    list->selection = entry >= 0 && entry < static_cast<int>(list->entries.size()) ? entry : -1;
    // A drop-down list's text mirrors its chosen entry, so getDlgItemText reads the choice.
    if (list->layout.kind == ControlKind::dropDownList) {
        list->text = list->selection >= 0 ? list->entries[static_cast<std::size_t>(list->selection)] : std::string();
    }
    changed(dialog, index);
}

int findListEntry(WindowHandle dialog, int id, std::string_view ansiText) {
    const ControlState* list = control(dialog, id);
    if (!list) {
        return -1;
    }
    // Both sides are lower-cased, so "Red" matches "RED"; the first match wins.
    const std::string wanted = detail::lowerCase(ansiText);
    for (std::size_t index = 0; index < list->entries.size(); ++index) {
        if (detail::lowerCase(list->entries[index]) == wanted) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void enableDlgItem(WindowHandle dialog, int id, bool enable) {
    int index = -1;
    // Like checkDlgButton, an unchanged state does not redraw.
    if (ControlState* target = control(dialog, id, &index); target && target->enabled != enable) {
        target->enabled = enable;
        changed(dialog, index);
    }
}

bool isDlgItemEnabled(WindowHandle dialog, int id) {
    const ControlState* source = control(dialog, id);
    return source && source->enabled;
}

bool hasDlgItem(WindowHandle dialog, int id) { return control(dialog, id) != nullptr; }

// IDC_STATIC (-1) when the dialog is gone or nothing has the focus.
int dlgFocus(WindowHandle dialog) {
    const DialogState* state = dialogState(dialog);
    if (!state || state->focus < 0) {
        return IDC_STATIC;
    }
    return state->controls[static_cast<std::size_t>(state->focus)].layout.id;
}

// The program's call notifies the same way a person's does, so the procedure hears focus changes
// it causes itself.
void setDlgFocus(WindowHandle dialog, int id) {
    int index = -1;
    if (control(dialog, id, &index)) {
        moveFocus(dialog, index, true);
    }
}

Rect dlgItemRect(WindowHandle dialog, int id) {
    const ControlState* source = control(dialog, id);
    if (!source) {
        return {};
    }
    const ControlTemplate& layout = source->layout;
    // The right and bottom edges are exclusive sums. Example: x 10 and width 40 give a right edge
    // of 50, in dialog units.
    return Rect{layout.x, layout.y, layout.x + layout.width, layout.y + layout.height};
}

void setDialogSize(WindowHandle dialog, int width, int height) {
    if (DialogState* state = dialogState(dialog)) {
        state->width = width;
        state->height = height;
        if (DialogView* view = dialogView(dialog)) {
            view->sizeChanged();
        }
    }
}

void moveDialog(WindowHandle dialog, int x, int y) {
    if (DialogState* state = dialogState(dialog)) {
        // Only a stored position; it is the view that places the window.
        state->position = Point{x, y};
        if (DialogView* view = dialogView(dialog)) {
            view->positionChanged();
        }
    }
}

Rect dialogSize(WindowHandle dialog) {
    const DialogState* state = dialogState(dialog);
    return state ? Rect{0, 0, state->width, state->height} : Rect{};
}

// What a person does.

void clickDlgItem(WindowHandle dialog, int id) {
    int index = -1;
    ControlState* target = inputControl(dialog, id, &index);
    // Clicks are refused while the dialog's window is disabled, the control is disabled or not a
    // button, or the guard still locks input.
    if (!target || !target->enabled || !isButton(*target) || inputLocked(dialogState(dialog)->guard)) {
        return;
    }
    if (target->layout.style & controlStyle::automatic) {
        if (target->layout.kind == ControlKind::checkBox) {
            // The toggle goes through checkDlgButton so the view redraws.
            checkDlgButton(dialog, id, target->check ? 0 : 1);
        } else if (target->layout.kind == ControlKind::radioButton) {
            const DialogState& state = *dialogState(dialog);
            const auto [first, last] = groupOf(state, index);
            for (int member = first; member <= last; ++member) {
                const ControlState& button = state.controls[static_cast<std::size_t>(member)];
                if (button.layout.kind == ControlKind::radioButton) {
                    checkDlgButton(dialog, button.layout.id, member == index ? 1 : 0);
                }
            }
        }
    }
    // A clicked push button does not take the focus; a check box or radio button does, with its
    // notifications before BN_CLICKED.
    if (target->layout.kind != ControlKind::pushButton) {
        moveFocus(dialog, index, true);
    }
    notify(dialog, id, BN_CLICKED);
}

void typeIntoDlgItem(WindowHandle dialog, int id, std::string_view ansiText) {
    int index = -1;
    ControlState* target = inputControl(dialog, id, &index);
    if (!target || !target->enabled || target->layout.kind != ControlKind::edit) {
        return;
    }
    std::string_view text = ansiText;
    // Typed text is cut to the limit before it is stored.
    if (target->limit > 0 && text.size() > target->limit) {
        text = text.substr(0, target->limit);
    }
    // The focus moves first, so the procedure hears EN_SETFOCUS before the new text arrives.
    moveFocus(dialog, index, true);
    // That notification ran the procedure, which may have closed the dialog.
    if (!dialogState(dialog)) {
        return;
    }
    setText(dialog, index, text);
    notify(dialog, id, EN_UPDATE);
    notify(dialog, id, EN_CHANGE);
}

void chooseListEntry(WindowHandle dialog, int id, int entry) {
    int index = -1;
    ControlState* list = inputControl(dialog, id, &index);
    if (!list || !list->enabled || !isList(*list)) {
        return;
    }
    moveFocus(dialog, index, true);
    if (!dialogState(dialog)) {
        return;
    }
    selectListEntry(dialog, id, entry);
    // A list box tells only when it was made to (the notify style); a
    // drop-down list always does.
    if (list->layout.kind == ControlKind::dropDownList || (list->layout.style & controlStyle::notify)) {
        notify(dialog, id, LBN_SELCHANGE);
    }
}

void doubleClickListEntry(WindowHandle dialog, int id, int entry) {
    ControlState* list = inputControl(dialog, id);
    if (!list || list->layout.kind != ControlKind::listBox) {
        return;
    }
    // The double click also chooses the entry, so LBN_SELCHANGE comes before LBN_DBLCLK.
    chooseListEntry(dialog, id, entry);
    // Checks the dialog still exists after the procedure ran before reading `list` again.
    if (dialogState(dialog) && (list->layout.style & controlStyle::notify)) {
        notify(dialog, id, LBN_DBLCLK);
    }
}

void scrollDlgItem(WindowHandle dialog, int id, int code) {
    const ControlState* bar = inputControl(dialog, id);
    if (!bar || !bar->enabled || bar->layout.kind != ControlKind::scrollBar) {
        return;
    }
    const std::uint32_t message = (bar->layout.style & controlStyle::vertical) ? WM_VSCROLL : WM_HSCROLL;
    // The scroll code goes in wParam and the control's identifier in lParam, as WM_HSCROLL and
    // WM_VSCROLL state.
    sendMessage(dialog, message, static_cast<WParam>(code), id);
}

void focusDlgItem(WindowHandle dialog, int id) {
    int index = -1;
    // Unlike setDlgFocus, this only moves the focus to controls that take it.
    if (ControlState* target = inputControl(dialog, id, &index); target && takesFocus(*target)) {
        moveFocus(dialog, index, true);
    }
}

void pressDialogKey(WindowHandle dialog, std::uintptr_t virtualKey) {
    DialogState* state = dialogState(dialog);
    if (!state || !isWindowEnabled(dialog) || inputLocked(state->guard)) {
        return;
    }
    if (virtualKey == VK_ESCAPE) {
        // Escape sends IDCANCEL even when the dialog has no such control.
        notify(dialog, IDCANCEL, BN_CLICKED);
        return;
    }
    if (virtualKey != VK_RETURN) {
        return;
    }
    // The push button that has the focus is the default one while it has it.
    if (state->focus >= 0) {
        const ControlState& focused = state->controls[static_cast<std::size_t>(state->focus)];
        if (focused.layout.kind == ControlKind::pushButton) {
            // Goes through clickDlgItem, so a disabled focused button ignores Enter.
            clickDlgItem(dialog, focused.layout.id);
            return;
        }
    }
    // The first push button marked defaultButton answers Enter; a disabled one makes Enter do
    // nothing at all.
    for (const ControlState& button : state->controls) {
        if (button.layout.kind == ControlKind::pushButton && (button.layout.style & controlStyle::defaultButton)) {
            if (button.enabled) {
                notify(dialog, button.layout.id, BN_CLICKED);
            }
            return;
        }
    }
    // With no default button, Enter becomes a plain IDOK command.
    notify(dialog, IDOK, BN_CLICKED);
}

}  // namespace tickora::platform

namespace tickora::platform::detail {

// A message box keeps its guard in the box itself; a dialog keeps it in its state. Null once the
// dialog is gone.
UnbiddenGuard* guardOf(const ModalWindow& modal) {
    if (modal.box) {
        return &modal.box->guard;
    }
    DialogState* dialog = dialogState(modal.dialog);
    return dialog ? &dialog->guard : nullptr;
}

bool announceInput() {
    bool told = false;
    // By index: a view told may run a nested modal loop (a test's reaction
    // pressing a button that opens a box), which adds to the list and takes
    // away again before it returns.
    for (std::size_t index = 0; index < state().openModals.size(); ++index) {
        // Copied by value, since a nested modal loop may reallocate the list while this entry is
        // in use.
        const ModalWindow modal = state().openModals[index];
        UnbiddenGuard* guard = guardOf(modal);
        // Each guard is announced at most once, and not while it still locks input.
        if (!guard || guard->inputAnnounced || inputLocked(*guard)) {
            continue;
        }
        guard->inputAnnounced = true;
        told = true;
        if (modal.box) {
            backend().messageBoxInputAllowed(*modal.box);
        } else if (DialogView* view = dialogView(modal.dialog)) {
            view->inputAllowed();
        }
    }
    // True when at least one modal was told that input is now allowed.
    return told;
}

}  // namespace tickora::platform::detail
