// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide state of the clock window and its tick, set up at
// start-up and living until the program ends. The window itself may be
// destroyed and re-created meanwhile; this state stays.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstdint>
#include <string>

namespace tickora {

// The mark of an alarm not yet tested: a value no minute has.
inline constexpr std::uint8_t untestedMinute = 99;

struct ShellState {
    // Start-up.
    std::string helpPath;              // the help folder beside the program
    std::int16_t charWidth = 0;        // average character width of the caption font
    std::int16_t charHeight = 0;       // character height of the caption font
    std::uint16_t flashOnAlarm = 1;    // profile key "FlashAlarm"
    std::uint16_t flashOnHourly = 1;   // profile key "FlashHourly"
    std::uint16_t lateAlarms = 1;      // profile key "LateAlarms": alarms go off late after a suspend
    std::uint16_t snoozeMinutes = 10;  // profile key "SnoozeMinutes": 0 is no Snooze button
    std::uint32_t windowStyleBits = 0; // WS_SYSMENU and/or WS_MINIMIZEBOX

    // The main window.
    platform::WindowHandle mainWindow = platform::noWindow;
    std::uint16_t ownMoveGuard = 0;    // non-zero: a move is wanted
    std::uint16_t clickGuard = 0;      // non-zero: an activation is accepted
    std::uint16_t recreating = 0;
    std::uint16_t quitOnDestroy = 1;
    std::uint16_t captionRestorePending = 0;
    std::uint16_t hiddenByClick = 0;
    std::int64_t hiddenByClickAt = 0;  // elapsed-milliseconds clock
    std::uint16_t savedStayInFront = 0;
    std::int16_t iconicRight = 0;
    std::int16_t iconicTop = 0;
    std::uint16_t firstCreate = 1;
    std::array<std::uint8_t, 25> lastAlarmMinute{};

    // The tick.
    std::uint16_t captionDirty = 0;
    std::int64_t shownSecond = -1;     // the wall clock's second (since 1970) the caption shows
    std::string shownTimerText;        // the timers' text the caption shows
    std::uint8_t lastCaptionMinute = 0;
    std::uint16_t layoutPending = 1;

    // Screen-saver compatibility.
    std::uint16_t hiddenByDelay = 0;
    std::int64_t lastActivityAt = 0;   // elapsed-milliseconds clock
    // The rectangle the Delay mode hid the window from, screen coordinates
    // cut to 16 bits; delayRectSaved says whether there is one to go back to.
    std::int16_t delaySavedLeft = 0;
    std::int16_t delaySavedTop = 0;
    std::int16_t delaySavedRight = 0;
    std::int16_t delaySavedBottom = 0;
    std::uint16_t delayRectSaved = 0;
    std::int16_t lastCursorX = 0;      // the cursor at the previous tick
    std::int16_t lastCursorY = 0;

    // The system menu.
    std::uint16_t displayActive = 1;
    std::uint16_t helpRequested = 0;

    // The hourly alert's memory of the hour it last saw.
    std::int16_t lastHour = -1;
};

ShellState& shell();

// Gives every shared record and state of the program its start-up value.
void resetProgramState();

}  // namespace tickora
