// SPDX-License-Identifier: GPL-3.0-or-later
// The units of the speaker driver (sound_driver.h): its clock, the length of
// a whole note and the range of notes. The tone source renders in them too.
#pragma once

namespace tickora::platform {

// The driver clock: a duration is given in ticks of 1/128 s.
inline constexpr int soundTicksPerSecond = 128;
// Note lengths are fractions of a whole note, which lasts 2 s.
inline constexpr int wholeNoteMilliseconds = 2000;
// Notes 1 to 84 are seven octaves of semitones from the C two octaves below
// middle C; note 0 is a rest.
inline constexpr int highestNote = 84;

}  // namespace tickora::platform
