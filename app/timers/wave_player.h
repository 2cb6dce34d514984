// SPDX-License-Identifier: GPL-3.0-or-later
// The WAVE player: plays a WAVE file a number of times in the background,
// for alarms and the hourly alert. The samples are read whole into memory
// and handed to the wave device as one looped block; the device's done
// message (957) comes back to the main window, which calls
// finishWavePlayback to release the device and the memory.
//
// One playback is held at a time. A request while one plays ends at a
// device step with that step's message, since the device allows one open at
// a time, and the playback in progress goes on undisturbed.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string_view>

namespace tickora {

// Every failure is shown in a message box owned by `window` and ends the
// call; on success the call returns at once and the sound plays on.
// `repeatCount` is the number of plays; 0 or below plays nothing.
void playWaveFile(platform::WindowHandle window, std::string_view fileName, std::int32_t repeatCount);

// The device has played the block (message 957 reached the main window).
void finishWavePlayback();

// Unlocks and frees the sample, header and instance blocks of a playback,
// whose handles the instance block holds.
void freeWaveBlocks(void* instanceBlock);

}  // namespace tickora
