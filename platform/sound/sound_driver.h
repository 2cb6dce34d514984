// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker driver: one voice with a queue of tones and rests, played in
// the background through the sound device (audio_device.h).
//
// A series is: openSound, setVoiceQueueSize, tones and rests queued with
// setVoiceSound and setVoiceNote, startSound, then waitSoundState to let it
// play out or closeSound to cut it off. The driver is held from openSound to
// closeSound; a second openSound meanwhile is refused.
//
// The program never looks at these results: a series that cannot be played
// (the driver held, no sound device) is simply silent. They are there for
// the tests and for anyone who does care.
#pragma once

#include "platform/sound/driver_units.h"

#include <cstdint>

namespace tickora::platform {

enum class SoundResult {
    ok,
    driverHeld,  // openSound while another series holds the driver
    notOpen,     // a queue call outside openSound .. closeSound
    badVoice,    // the driver has voice 1 only
    queueFull,   // the entry does not fit into the voice queue
    playing,     // the queue cannot change while it plays
    badValue,    // a note, length or size outside its range
};

// Each queued tone or rest takes this many bytes of the voice queue, and a
// queue holds this many bytes until setVoiceQueueSize says otherwise.
inline constexpr int voiceQueueEntryBytes = 6;
inline constexpr int defaultVoiceQueueBytes = 192;

SoundResult openSound();
SoundResult setVoiceQueueSize(int voice, int bytes);
// `frequency` is 16.16 fixed point: whole hertz in the high 16 bits, the
// fraction of a hertz in the low 16 (800 Hz is 800 * 65536). `duration` is
// in driver ticks (1/128 s).
SoundResult setVoiceSound(int voice, std::uint32_t frequency, int duration);
// `length` is the reciprocal of the note's part of a whole note (4 is a
// quarter note, 500 ms); each dot adds half of what the previous one added.
SoundResult setVoiceNote(int voice, int note, int length, int dots);
// Starts playing the queue and returns at once.
SoundResult startSound();
// The only state waited for is 0: every queue has played.
inline constexpr int queueEmpty = 0;
SoundResult waitSoundState(int state);
// Discards what is queued, stops at once and releases the driver.
SoundResult closeSound();
// Stops at once and discards what is queued; the driver stays held.
SoundResult stopSound();

}  // namespace tickora::platform
