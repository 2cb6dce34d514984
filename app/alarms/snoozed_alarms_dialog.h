// SPDX-License-Identifier: GPL-3.0-or-later
// The Snoozed Alarms dialog, from the system menu while any alarm is
// snoozed: the snoozed alarms, soonest first, each with the time it goes off
// again, and buttons that cancel the chosen one or all of them. While it is
// open, a snooze that goes off or is added shows in its list at once.
#pragma once

#include "alarms/snooze.h"
#include "platform/time/clock.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

namespace tickora {

// Sent to the open dialog when the list of snoozes changed.
inline constexpr std::uint32_t snoozeListChangedMessage = 1361;

// The help topic of the dialog and of its menu item (the command plus 1000).
inline constexpr std::uint32_t snoozedAlarmsHelpContext = 1007;

// The handle the dialog has while it is open; noWindow when it is not.
platform::WindowHandle& snoozedAlarmsDialog();

// A line of the list: the time the snooze goes off ("7:15", with the month
// and day before it when that is not `today`: "12-14 0:05"), then the
// alarm's title.
std::string snoozeListEntry(const Snooze& snooze, const platform::LocalTime& today);

// The dialog procedure of "SnoozedAlarms".
platform::LResult SNOOZEDALARMS(platform::WindowHandle dialog, std::uint32_t message, platform::WParam wParam,
                                platform::LParam lParam);

}  // namespace tickora
