// SPDX-License-Identifier: GPL-3.0-or-later
#include "timers/speaker_tones.h"

#include "platform/sound/sound_driver.h"
#include "platform/window.h"

namespace tickora {

using namespace platform;

namespace {

constexpr int voice = 1;
// Room for 85 tone-and-rest pairs (170 entries of the driver's queue).
constexpr int voiceQueueBytes = 1200;
constexpr int restNote = 0;
constexpr int noDots = 0;

// Frequencies are 16.16 fixed point: whole hertz in the high 16 bits.
constexpr std::uint32_t hertz(std::uint32_t whole) { return whole << 16; }

struct Series {
    std::uint32_t frequency;  // 16.16 fixed-point hertz
    int toneTicks;            // driver ticks of 1/128 s
    int restLength;           // reciprocal of the rest's part of a whole note
};

constexpr Series hiBeep{hertz(800), 42, 16};
constexpr Series lowBeep{hertz(300), 42, 16};
constexpr Series hourlyChime{hertz(750), 20, 25};
static_assert(hiBeep.frequency == 52428800 && lowBeep.frequency == 19660800 && hourlyChime.frequency == 49152000);

constexpr int shortCount = 10;
constexpr int longCount = 85;
constexpr int chimeCount = 4;

// The stored identifiers of the radio buttons.
constexpr std::uint16_t countdownHi = 310;
constexpr std::uint16_t countdownLow = 311;
constexpr std::uint16_t countdownLong = 320;
constexpr std::uint16_t countdownShort = 321;
constexpr std::uint16_t alarmHi = 505;
constexpr std::uint16_t alarmLow = 506;
constexpr std::uint16_t alarmShort = 525;
constexpr std::uint16_t alarmLong = 526;

}  // namespace

BeepPitch countdownBeepPitch(std::uint16_t stored) {
    return stored == countdownHi ? BeepPitch::hi : stored == countdownLow ? BeepPitch::low : BeepPitch::none;
}
BeepLength countdownBeepLength(std::uint16_t stored) {
    return stored == countdownShort  ? BeepLength::shortSeries
           : stored == countdownLong ? BeepLength::longSeries
                                     : BeepLength::none;
}
BeepPitch alarmBeepPitch(std::uint16_t stored) {
    return stored == alarmHi ? BeepPitch::hi : stored == alarmLow ? BeepPitch::low : BeepPitch::none;
}
BeepLength alarmBeepLength(std::uint16_t stored) {
    return stored == alarmShort  ? BeepLength::shortSeries
           : stored == alarmLong ? BeepLength::longSeries
                                 : BeepLength::none;
}

// Apart from the driver being held, its results are not looked at: a
// missing device gives a silent series, and the caller goes on the same.
bool queueBeepSeries(BeepPitch pitch, BeepLength length) {
    if (openSound() != SoundResult::ok) {
        return false;
    }
    setVoiceQueueSize(voice, voiceQueueBytes);
    const int count = length == BeepLength::longSeries ? longCount : length == BeepLength::shortSeries ? shortCount : 0;
    for (int pair = 0; pair < count; ++pair) {
        if (pitch == BeepPitch::hi) {
            setVoiceSound(voice, hiBeep.frequency, hiBeep.toneTicks);
        } else if (pitch == BeepPitch::low) {
            setVoiceSound(voice, lowBeep.frequency, lowBeep.toneTicks);
        }
        // Both beeps rest alike, so the rest does not depend on the pitch.
        setVoiceNote(voice, restNote, hiBeep.restLength, noDots);
    }
    startSound();
    return true;
}

void waitBeepSeries() { waitSoundState(queueEmpty); }

void endBeepSeries() {
    closeSound();
    stopSound();
}

void playHourlyBeeps(WindowHandle window, bool flash) {
    if (openSound() != SoundResult::ok) {
        return;
    }
    setVoiceQueueSize(voice, voiceQueueBytes);
    // Queuing takes no time, so only the flashed look after the loop is seen.
    for (int beep = 0; beep < chimeCount; ++beep) {
        if (flash) {
            flashWindow(window, true);
        }
        setVoiceSound(voice, hourlyChime.frequency, hourlyChime.toneTicks);
        setVoiceNote(voice, restNote, hourlyChime.restLength, noDots);
        if (flash) {
            flashWindow(window, false);
        }
    }
    if (flash) {
        flashWindow(window, true);
    }
    startSound();
    waitSoundState(queueEmpty);
    closeSound();
    stopSound();
    if (flash) {
        flashWindow(window, false);
    }
}

}  // namespace tickora
