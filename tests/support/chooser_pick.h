// SPDX-License-Identifier: GPL-3.0-or-later
// A person's way through the file chooser, for tests of the dialogs that
// open it: type the folder, press Enter to go there, double-click the entry.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <string>

namespace tickora::test {

// Runs in the chooser's dialog reaction. `folder` and `entry` are the texts
// the chooser shows (Windows-1252). Without such an entry the chooser is
// cancelled, and the test fails.
inline void pickInChooser(platform::WindowHandle chooser, const std::string& folder, const std::string& entry) {
    platform::typeIntoDlgItem(chooser, fileOpen::name, folder);
    platform::pressDialogKey(chooser, platform::VK_RETURN);
    const int index = platform::findListEntry(chooser, fileOpen::files, entry);
    if (index < 0) {
        ADD_FAILURE() << "no entry " << entry << " in " << folder;
        platform::clickDlgItem(chooser, platform::IDCANCEL);
        return;
    }
    platform::chooseListEntry(chooser, fileOpen::files, index);
    platform::doubleClickListEntry(chooser, fileOpen::files, index);
}

}  // namespace tickora::test
