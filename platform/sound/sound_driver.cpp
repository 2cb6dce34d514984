// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker driver's state lives on the window thread only; the samples
// are rendered from a copy of the queue by the device's own playback.
#include "platform/sound/sound_driver.h"

#include "platform/sound/sound_reset.h"
#include "platform/sound/sound_wait.h"
#include "platform/sound/tone_source.h"

#include <memory>
#include <vector>

namespace tickora::platform {
namespace {

constexpr int onlyVoice = 1;
constexpr int longestNote = 64;  // a sixty-fourth note
constexpr int mostDots = 3;
constexpr int largestQueueBytes = 65535;  // the size is a 16-bit word

struct SpeakerDriver {
    bool held = false;
    int queueBytes = defaultVoiceQueueBytes;
    std::vector<detail::VoiceEntry> queue;
    // The playback since startSound; null when nothing plays (or the device
    // could not be opened, which sounds the same).
    std::unique_ptr<AudioOutput> output;
    PlayedFlag played;  // set when the playback has been heard to its end
    // Counts the playbacks started, so a wait knows when the one it waits
    // for was cut off and another started meanwhile.
    std::uint64_t playbacks = 0;
    bool started = false;
};

SpeakerDriver& driver() {
    static SpeakerDriver& instance = *new SpeakerDriver;
    return instance;
}

SoundResult checkQueueCall(int voice) {
    if (!driver().held) {
        return SoundResult::notOpen;
    }
    if (voice != onlyVoice) {
        return SoundResult::badVoice;
    }
    return driver().started ? SoundResult::playing : SoundResult::ok;
}

SoundResult enqueue(detail::VoiceEntry entry) {
    SpeakerDriver& speaker = driver();
    const std::size_t needed = (speaker.queue.size() + 1) * voiceQueueEntryBytes;
    if (needed > static_cast<std::size_t>(speaker.queueBytes)) {
        return SoundResult::queueFull;
    }
    speaker.queue.push_back(entry);
    return SoundResult::ok;
}

void silence() {
    SpeakerDriver& speaker = driver();
    speaker.output.reset();  // stops at once and closes the device
    speaker.queue.clear();
    speaker.started = false;
}

}  // namespace

SoundResult openSound() {
    SpeakerDriver& speaker = driver();
    if (speaker.held) {
        return SoundResult::driverHeld;
    }
    speaker.held = true;
    speaker.queueBytes = defaultVoiceQueueBytes;
    speaker.queue.clear();
    speaker.started = false;
    return SoundResult::ok;
}

SoundResult setVoiceQueueSize(int voice, int bytes) {
    if (const SoundResult refused = checkQueueCall(voice); refused != SoundResult::ok) {
        return refused;
    }
    if (bytes < voiceQueueEntryBytes || bytes > largestQueueBytes ||
        driver().queue.size() * voiceQueueEntryBytes > static_cast<std::size_t>(bytes)) {
        return SoundResult::badValue;
    }
    driver().queueBytes = bytes;
    return SoundResult::ok;
}

SoundResult setVoiceSound(int voice, std::uint32_t frequency, int duration) {
    if (const SoundResult refused = checkQueueCall(voice); refused != SoundResult::ok) {
        return refused;
    }
    if (duration < 0) {
        return SoundResult::badValue;
    }
    return enqueue({frequency, detail::framesOfTicks(duration)});
}

SoundResult setVoiceNote(int voice, int note, int length, int dots) {
    if (const SoundResult refused = checkQueueCall(voice); refused != SoundResult::ok) {
        return refused;
    }
    if (note < 0 || note > highestNote || length < 1 || length > longestNote || dots < 0 || dots > mostDots) {
        return SoundResult::badValue;
    }
    const std::uint32_t frequency = note == 0 ? 0 : detail::frequencyOfNote(note);
    return enqueue({frequency, detail::framesOfNote(length, dots)});
}

SoundResult startSound() {
    SpeakerDriver& speaker = driver();
    if (!speaker.held) {
        return SoundResult::notOpen;
    }
    if (speaker.started) {
        return SoundResult::ok;
    }
    speaker.started = true;
    ++speaker.playbacks;
    speaker.played = PlayedFlag();
    speaker.output = audioDevice().open(detail::speakerFormat);
    auto source = std::make_unique<detail::ToneSource>(std::move(speaker.queue));
    speaker.queue.clear();
    // No device, or one that will not start: the series is silent.
    if (speaker.output && !speaker.output->play(std::move(source), speaker.played.report())) {
        speaker.output.reset();
    }
    return SoundResult::ok;
}

SoundResult waitSoundState(int state) {
    if (state != queueEmpty) {
        return SoundResult::badValue;
    }
    SpeakerDriver& speaker = driver();
    if (!speaker.output) {
        speaker.started = false;
        return SoundResult::ok;
    }
    // The wait may run the program's messages, and with them code that cuts
    // this series off (closeSound) or starts another: it ends then too.
    const std::uint64_t playback = speaker.playbacks;
    const PlayedFlag played = speaker.played;
    detail::waitForSound(
        [&speaker, playback, played] { return played.heard() || speaker.playbacks != playback || !speaker.output; },
        [&speaker] { speaker.output->waitPlayed(); });
    if (speaker.playbacks == playback) {
        // Played out: the queue may be filled and started again.
        speaker.output.reset();
        speaker.started = false;
    }
    return SoundResult::ok;
}

SoundResult closeSound() {
    if (!driver().held) {
        return SoundResult::notOpen;
    }
    silence();
    driver().held = false;
    return SoundResult::ok;
}

SoundResult stopSound() {
    if (!driver().held) {
        return SoundResult::notOpen;
    }
    silence();
    return SoundResult::ok;
}

namespace detail {

void resetSpeakerDriver() {
    silence();
    driver().held = false;
}

}  // namespace detail
}  // namespace tickora::platform
