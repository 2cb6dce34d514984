// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_entry.h"

#include "alarms/alarm_entry.h"
#include "alarms/alarm_schedule.h"
#include "alarms/snooze.h"
#include "display/settings.h"
#include "platform/desktop_idle.h"
#include "platform/time/clock.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "shell/activity_word.h"
#include "shell/config_store.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tapwire/tapwire.h"
#include "timers/timer_slots.h"

#include <cstdlib>
#include <string>

namespace tickora {

using namespace platform;

namespace {

// The original kept paths in 128 and 150 bytes; on this platform a path may
// be as long as the system allows, so the help path gets the same room.
constexpr std::size_t helpPathLimit = 4096;

// Placement from the profile, corrected for the screen: a first start, or a
// start on a screen of another width, puts the right edge 10 pixels inside
// the right edge of the screen.
void placeFromProfile(int screenWidth, int screenHeight) {
    Settings& record = settings();
    record.xPos = profileNumber(readProfile("xPos", std::to_string(screenWidth + 10), 10));
    record.yPos = profileNumber(readProfile("yPos", "30", 10));
    const std::string storedWidth = readProfileRaw("xScreen", 10);
    int comparedWidth = 0;  // a missing key is written, but compares as 0
    if (storedWidth.empty()) {
        writeProfile("xScreen", std::to_string(screenWidth));
    } else {
        comparedWidth = profileNumber(storedWidth);
    }
    if (comparedWidth != screenWidth) {
        record.xPos = static_cast<std::int16_t>(screenWidth + 10);
    }
    if (record.xPos > screenWidth) {
        record.xPos = static_cast<std::int16_t>(screenWidth - 10);
    }
    // A place stored on a taller screen (or a damaged profile: yPos=70000
    // wraps to 4464) would leave the caption bar partly or wholly out of
    // sight, where nobody can grab it: such a place gives way to the place
    // of a first start, as a stored x beyond the screen does.
    const int captionHeight = getSystemMetrics(Metric::captionHeight);
    if (record.yPos < 0 || record.yPos + captionHeight > screenHeight) {
        record.xPos = static_cast<std::int16_t>(screenWidth - 10);
        record.yPos = 30;
    }
    writeProfile("xScreen", std::to_string(screenWidth));
    writeProfile("yScreen", std::to_string(screenHeight));
    writeProfile("Version", settingsVersion);
}

// When the desktop goes away under the program (the X server ends with the
// session), the window system library ends the process at once. What the
// window's destruction would have saved is saved on the way out instead.
bool& quitNormally() {
    static bool quit = false;
    return quit;
}

void saveOnAbruptExit() {
    if (quitNormally()) {
        return;
    }
    saveConfigurationOnTheWayOut();
    if (!isIconic(mainWindow())) {
        writeProfile("xPos", std::to_string(settings().xPos));
        writeProfile("yPos", std::to_string(settings().yPos));
    }
    tapwireStop();
}

}  // namespace

std::string helpPathFor(std::string_view programFile, std::size_t limit) {
    // The directory separator of this platform is "/"; the original also cut
    // after a drive colon, which has no meaning here.
    const std::size_t cut = programFile.rfind('/');
    std::string path(cut == std::string_view::npos ? std::string_view() : programFile.substr(0, cut + 1));
    constexpr std::string_view helpName = "tickora.hlp";
    path += path.size() + helpName.size() + 1 <= limit ? helpName : std::string_view("?");
    return path;
}

int runTickora() {
    if (!takeInstanceLock()) {
        messageBox(noWindow, "Tickora is already running.", "Tickora", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
        return 0;
    }
    registerDialogTemplates();
    const Cursor previousCursor = setCursor(Cursor::wait);
    tapwireStart();
    setDesktopActivityListener(reportDesktopInput);
    resetProgramState();
    markProgramStart();
    initTimerSlots();
    loadConfiguration();
    if (!registerClass(WindowClass{mainWindowClass, WNDPROC, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, "tickora"})) {
        return 0;
    }
    ShellState& state = shell();
    state.flashOnAlarm = static_cast<std::uint16_t>(profileNumber(readProfile("FlashAlarm", "1", 80)));
    state.flashOnHourly = static_cast<std::uint16_t>(profileNumber(readProfile("FlashHourly", "1", 80)));
    state.lateAlarms = static_cast<std::uint16_t>(profileNumber(readProfile("LateAlarms", "1", 80)));
    state.snoozeMinutes =
        snoozeMinutesFromText(readProfile(snoozeMinutesKey, std::to_string(defaultSnoozeMinutes), 80));
    registerAlarmMessageTemplate(state.snoozeMinutes != 0 ? SnoozeButton::present : SnoozeButton::absent);
    loadSnoozes();
    const FontMetrics font = captionFontMetrics();
    state.charWidth = static_cast<std::int16_t>(font.averageCharWidth);
    state.charHeight = static_cast<std::int16_t>(font.height);
    const int screenWidth = getSystemMetrics(Metric::screenWidth);
    const int screenHeight = getSystemMetrics(Metric::screenHeight);
    placeFromProfile(screenWidth, screenHeight);
    state.windowStyleBits = windowStyleBitsFromSettings();
    if (settings().locationMode == 706) {
        // After the correction above, so the right edge lies 10 pixels beyond
        // the screen's edge and the top one character height above the bottom.
        settings().xPos = static_cast<std::int16_t>(screenWidth + 10);
        settings().yPos = static_cast<std::int16_t>(screenHeight - state.charHeight - 10);
    }
    state.helpPath = helpPathFor(programFileName(), helpPathLimit);
    setCursor(previousCursor);
    quitNormally() = false;
    static const bool exitHookInstalled = std::atexit(saveOnAbruptExit) == 0;
    (void)exitHookInstalled;
    // The window stays even when its clock timer could not start.
    createMainWindow();
    remindAlarmsAtStartup(mainWindow());
    const int exitCode = runMessageLoop();
    quitNormally() = true;
    return exitCode;
}

}  // namespace tickora
