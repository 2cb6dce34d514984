// SPDX-License-Identifier: GPL-3.0-or-later
// The system menu: the clock's only menu, its commands, the check mark of
// the hourly alert, context help with F1, and the commands other programs send.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace tickora {

// The program's menu commands.
inline constexpr std::uintptr_t aboutCommand = 1;
inline constexpr std::uintptr_t preferencesCommand = 2;
inline constexpr std::uintptr_t setTimeDateCommand = 3;
inline constexpr std::uintptr_t alarmsCommand = 4;
inline constexpr std::uintptr_t hourlyAlertCommand = 5;
inline constexpr std::uintptr_t timersCommand = 6;
// On the menu only while an alarm is snoozed, after Alarms.
inline constexpr std::uintptr_t snoozedAlarmsCommand = 7;
inline constexpr std::uintptr_t helpCommand = 400;
// Commands other programs send: stop raising the clock, start again, toggle.
inline constexpr std::uintptr_t displayOffCommand = 6000;
inline constexpr std::uintptr_t displayOnCommand = 6001;
inline constexpr std::uintptr_t displayToggleCommand = 6666;

// Rebuilds the system menu of a newly created window.
void buildSystemMenu(platform::WindowHandle window);

platform::LResult onSysCommand(platform::WindowHandle window, platform::WParam command, platform::LParam lParam);
platform::LResult onInitMenu(platform::WindowHandle window);
platform::LResult onEnterIdle(platform::WindowHandle window, platform::WParam source);

}  // namespace tickora
