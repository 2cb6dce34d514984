// SPDX-License-Identifier: GPL-3.0-or-later
#include "chooser/file_chooser.h"

#include "platform/dialog.h"
#include "platform/files/ansi_text.h"
#include "platform/files/directories.h"
#include "platform/files/file_names.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tickora {

using namespace platform;
namespace id = fileOpen;

namespace {

constexpr std::size_t chooserTextSize = 128;

// The state of the open chooser; one at a time, the dialog being modal. Its
// texts are Windows-1252, as the dialog shows them and the caller keeps them.
struct ChooserState {
    std::string name;      // the name worked on; at the end the full path chosen
    std::string patternList;  // the patterns, ";" between them
    std::string title;
    std::uint16_t options = 0;
    std::uint16_t openMode = 0;
    // The file system's names of the entries listed whose names Windows-1252
    // cannot hold, by the text shown for them: such an entry can still be
    // entered (a folder) or chosen, and refused then with a word of why.
    std::map<std::string, std::string> standInNames;
};

ChooserState& chooser() {
    static ChooserState state;
    return state;
}

bool hasOption(std::uint16_t option) { return (chooser().options & option) != 0; }

std::string cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

// The patterns of a list, each without its leading blanks.
std::vector<std::string> patternsOf(std::string_view list) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string_view pattern = list.substr(start, end - start);
        while (!pattern.empty() && pattern.front() == ' ') {
            pattern.remove_prefix(1);
        }
        if (!pattern.empty()) {
            patterns.emplace_back(pattern);
        }
        start = end + 1;
    }
    return patterns;
}

// The text a list shows for a name of the file system; a name Windows-1252
// cannot hold shows with stand-ins and is remembered by that text.
std::string shownName(std::string_view fileSystemName) {
    if (std::optional<std::string> ansi = utf8ToAnsi(fileSystemName)) {
        return *ansi;
    }
    std::string shown = utf8ToAnsiWithStandIns(fileSystemName);
    chooser().standInNames.emplace(shown, fileSystemName);
    return shown;
}

// The file system's name of a text of the dialog: a listed entry's own, or
// the text converted.
std::string fileSystemNameOf(const std::string& ansiText) {
    const auto listed = chooser().standInNames.find(ansiText);
    return listed != chooser().standInNames.end() ? listed->second : fileSystemName(ansiText);
}

// Lists the directory a pattern list names (moving there) and the files of
// its patterns; the pattern part.
std::string listDirectory(WindowHandle dialog, std::string_view patternList) {
    const PatternPlace place = splitPatternPlace(patternList);
    if (const std::optional<DirectoryListing> listing = listDirectories(fileSystemNameOf(place.directory))) {
        chooser().standInNames.clear();
        clearList(dialog, id::directories);
        for (const std::string& entry : listing->entries) {
            // A folder's entry ends in "/", which a selection takes off.
            addListEntry(dialog, id::directories, shownName(entry.substr(0, entry.size() - 1)) + "/");
        }
        setDlgItemText(dialog, id::path, utf8ToAnsiWithStandIns(listing->currentPath));
    }
    clearList(dialog, id::files);
    for (const std::string& pattern : patternsOf(place.patterns)) {
        for (const std::string& file : listFiles(ansiToUtf8(pattern))) {
            addListEntry(dialog, id::files, shownName(file));
        }
    }
    return place.patterns;
}

// What the chooser hands back is kept in a record: the full path in
// Windows-1252, and no longer than the caller keeps. Nothing, after a word
// to the person, for a path that cannot be kept so.
std::optional<std::string> keptPath(WindowHandle dialog, const std::string& fileSystemPath) {
    const std::optional<std::string> ansi = utf8ToAnsi(fileSystemPath);
    if (!ansi) {
        messageBox(dialog,
                   "The name " + utf8ToAnsiWithStandIns(fileSystemPath) +
                       " holds a character that Tickora cannot keep in its settings, which hold only the "
                       "letters of Western European languages. Rename the file or its folder, or choose another.",
                   "File Open", MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    if (ansi->size() > chooserNameLimit) {
        // A path the caller could keep only cut short would name another file.
        messageBox(dialog, "The full name of this file is too long to be kept (at most 127 characters).", "File Open",
                   MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    return ansi;
}

void showPatternsInEdit(WindowHandle dialog) {
    setDlgItemText(dialog, id::name, hasOption(chooserOption::emptyEdit) ? std::string() : chooser().patternList);
}

LResult onInitDialog(WindowHandle dialog) {
    ChooserState& state = chooser();
    if (!state.title.empty()) {
        setWindowText(dialog, state.title);
    }
    if (hasOption(chooserOption::saveButton)) {
        setDlgItemText(dialog, IDOK, "&Save");
    }
    if (hasOption(chooserOption::openButton)) {
        setDlgItemText(dialog, IDOK, "&Open");
    }
    if (hasDlgItem(dialog, id::widthMarker)) {
        // The dialog shows only what lies left of the marker.
        const Rect size = dialogSize(dialog);
        setDialogSize(dialog, dlgItemRect(dialog, id::widthMarker).left, size.height());
    }
    listDirectory(dialog, state.patternList);
    if (hasOption(chooserOption::saveButton) && !state.name.empty()) {
        setDlgItemText(dialog, id::name, state.name);
        selectListEntry(dialog, id::files, findListEntry(dialog, id::files, state.name));
    } else {
        showPatternsInEdit(dialog);
    }
    setEditSelection(dialog, id::name, 0, -1);
    return 1;
}

void onListSelection(WindowHandle dialog, int list) {
    const int index = listSelection(dialog, list);
    if (index < 0) {
        return;
    }
    std::string name = cut(listEntry(dialog, list, index), chooserTextSize - 1);
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) {
        name.pop_back();
    }
    chooser().name = name;
    setDlgItemText(dialog, id::name, name);
}

LResult onOk(WindowHandle dialog) {
    if (!isDlgItemEnabled(dialog, IDOK)) {
        return 1;
    }
    ChooserState& state = chooser();
    state.name = getDlgItemText(dialog, id::name, chooserTextSize);
    if (!state.name.empty() && (state.name.back() == '/' || state.name.back() == '\\')) {
        state.name.pop_back();
    }
    if (!state.name.empty() && changeDirectory(fileSystemNameOf(state.name))) {
        state.name = state.patternList;  // the same patterns, in the new directory
    }
    if (state.name.find_first_of("*?") != std::string::npos) {
        state.patternList = cut(listDirectory(dialog, state.name), chooserTextSize - 1);
        showPatternsInEdit(dialog);
        // Selected, as at the opening, so the next name typed replaces it.
        setEditSelection(dialog, id::name, 0, -1);
        return 1;
    }
    // Names are taken as typed: this system tells upper from lower case.
    const std::optional<std::string> found =
        findExistingFile(withDefaultExtension(fileSystemNameOf(state.name), ansiToUtf8(state.patternList)));
    if (found) {
        if (const std::optional<std::string> kept = keptPath(dialog, *found)) {
            state.name = *kept;
            endDialog(dialog, 1);
        }
        return 1;
    }
    if (hasOption(chooserOption::beepWhenMissing)) {
        messageBeep();
        return 1;
    }
    endDialog(dialog, -1);
    return 1;
}

LResult onCommand(WindowHandle dialog, WParam wParam) {
    const int control = commandId(wParam);
    const int notification = commandNotification(wParam);
    switch (control) {
        case id::name:
            if (notification == EN_CHANGE) {
                enableDlgItem(dialog, IDOK, !getDlgItemText(dialog, id::name, chooserTextSize).empty());
            }
            return 1;
        case id::files:
        case id::directories:
            if (notification == LBN_SELCHANGE) {
                onListSelection(dialog, control);
            } else if (notification == LBN_DBLCLK) {
                postMessage(dialog, WM_COMMAND, makeCommand(IDOK, 0), 0);
            }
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

bool isProgramPattern(std::string_view pattern) {
    std::string upper(pattern);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper == "*.EXE";
}

}  // namespace

PatternPlace splitPatternPlace(std::string_view patternList) {
    const std::size_t firstEnd = std::min(patternList.find(';'), patternList.size());
    // The last "/" of the first pattern splits it. One at the very start
    // names the root, which on this system is where every path starts.
    const std::size_t slash = patternList.substr(0, firstEnd).rfind('/');
    if (slash == std::string_view::npos) {
        return PatternPlace{".", std::string(patternList)};
    }
    return PatternPlace{slash == 0 ? std::string("/") : std::string(patternList.substr(0, slash)),
                        std::string(patternList.substr(slash + 1))};
}

std::string withDefaultExtension(std::string_view name, std::string_view patterns) {
    const std::string_view first = patterns.substr(0, std::min(patterns.find(';'), patterns.size()));
    if (isProgramPattern(first)) {
        return std::string(name);
    }
    const std::size_t dot = first.find('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : first.substr(dot);
    // Leading relative steps ("./", "../") do not count as an extension.
    std::string_view rest = name;
    while (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '.') {
            rest.remove_prefix(1);
        }
        if (!rest.empty() && rest.front() == '/') {
            rest.remove_prefix(1);
        }
    }
    if (rest.find('.') != std::string_view::npos) {
        return std::string(name);
    }
    // A sound typed as "ding" may lie on disk as "ding.wav": the extension
    // is tried as the pattern has it, then in lower case.
    std::string withExtension = std::string(name) + std::string(extension);
    if (!findExistingFile(withExtension)) {
        std::string lower(extension);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (findExistingFile(std::string(name) + lower)) {
            withExtension = std::string(name) + lower;
        }
    }
    return withExtension;
}

int chooseFile(WindowHandle owner, std::string_view title, std::uint32_t optionsAndMode, std::string_view pattern,
               std::string& name) {
    ChooserState& state = chooser();
    state.name = cut(name, chooserTextSize - 1);
    state.patternList = cut(pattern, chooserTextSize - 1);
    state.title = std::string(title);
    state.options = static_cast<std::uint16_t>(optionsAndMode >> 16);
    state.openMode = static_cast<std::uint16_t>(optionsAndMode & 0xFFFF);
    const int result = dialogBox(fileOpenTemplate, owner, DLGFNOPEN);
    if (result != 0) {
        name = cut(state.name, chooserNameLimit);
    }
    return result;
}

LResult DLGFNOPEN(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog(dialog);
        case WM_COMMAND:
            return onCommand(dialog, wParam);
        default:
            return 0;
    }
}

}  // namespace tickora
