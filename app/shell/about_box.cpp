// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_box.h"

#include "platform/window.h"

namespace tickora {

void runAboutBox(platform::WindowHandle owner) {
    constexpr char text[] =
        "Tickora\n"
        "Windows Alarm Clock\n"
        "Version 4.00\n"
        "\n"
        "A clock in a caption bar, with 25 alarms, two stopwatches, two countdowns and an hourly alert. "
        "Everything is in the system menu: click the box at the left of the caption, or press Shift+F10 or the "
        "Menu key.";
    // "tickora" is the name under which registerIcons registers the program icon; the box's title
    // uses the same word.
    platform::messageBoxWithIcon(owner, text, "Tickora", platform::MB_OK, "tickora");
}

}  // namespace tickora
