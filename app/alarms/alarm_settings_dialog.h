// SPDX-License-Identifier: GPL-3.0-or-later
// The Alarm Settings dialog: all 25 alarms edited in a working copy, one
// shown at a time, written back on OK; and the Enhanced Alarms dialog it
// opens, which writes the repeating rules of one alarm straight into its
// stored record.
#pragma once

#include "alarms/alarm_entry.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>

namespace tickora {

// The dialog procedures of "SetAlarm" and "DateOptions".
platform::LResult SETALARM(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                           platform::LParam lParam);
platform::LResult DATEOPTIONS(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                              platform::LParam lParam);

// The working copy of the 25 alarms while the dialog is open, and the alarm
// the Enhanced Alarms dialog edits.
AlarmTable& dialogAlarms();
std::size_t& enhancedAlarm();

// Forgets the remembered file names of the two choosers (a fresh start).
void resetAlarmSettingsDialog();

}  // namespace tickora
