// SPDX-License-Identifier: GPL-3.0-or-later
// Forgets every playback of the speaker driver and the wave output, for a
// fresh start of the program in simulation (simulation.cpp). Internal.
#pragma once

namespace tickora::platform::detail {

void resetSpeakerDriver();
void resetWaveOutput();

}  // namespace tickora::platform::detail
