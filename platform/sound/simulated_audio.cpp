// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/simulated_audio.h"

#include <algorithm>

namespace tickora::platform::detail {

// playback_ is set once and never cleared, so play succeeds at most once on each output; the
// shared pointer keeps the SimulatedAudio alive as long as the output lives.
class SimulatedOutput final : public AudioOutput {
public:
    SimulatedOutput(std::shared_ptr<SimulatedAudio> audio, const PcmFormat& format)
        : audio_(std::move(audio)), format_(format) {
        ++audio_->outputsOpen;
    }
    ~SimulatedOutput() override {
        // Stopping first means destroying an output cuts its sound off, recording stoppedAt, and
        // never runs its played.
        stop();
        --audio_->outputsOpen;
    }

    bool play(std::unique_ptr<SampleSource> source, std::function<void()> played) override {
        // failsToStart lets open succeed and makes play fail.
        if (audio_->state == SimulatedDeviceState::failsToStart || playback_ != 0) {
            return false;
        }
        playback_ = audio_->start(format_, std::move(source), std::move(played));
        return true;
    }
    void waitPlayed() override {
        // Playback numbers start at 1, so with nothing started (0), or once finished or stopped,
        // this returns at once.
        if (audio_->playing_.contains(playback_)) {
            const std::int64_t end = audio_->sounds[audio_->playing_[playback_].sound].endsAt;
            // The clock never goes back: with now at 500 and an end at 300 not yet completed, it
            // stays at 500.
            audio_->now_ = std::max(audio_->now_, end);
            audio_->finish(playback_);
        }
    }
    void stop() override {
        if (audio_->playing_.contains(playback_)) {
            audio_->stop(playback_);
        }
    }

private:
    std::shared_ptr<SimulatedAudio> audio_;
    PcmFormat format_;
    int playback_ = 0;
};

namespace {

class SimulatedDevice final : public AudioDevice {
public:
    explicit SimulatedDevice(std::shared_ptr<SimulatedAudio> audio) : audio_(std::move(audio)) {}
    std::unique_ptr<AudioOutput> open(const PcmFormat& format) override {
        // cannotOpen makes open give null, as a missing or busy device would.
        if (audio_->state == SimulatedDeviceState::cannotOpen) {
            return nullptr;
        }
        return std::make_unique<SimulatedOutput>(audio_, format);
    }

private:
    std::shared_ptr<SimulatedAudio> audio_;
};

constexpr std::int64_t millisecondsPerSecond = 1000;

}  // namespace

std::unique_ptr<AudioDevice> SimulatedAudio::makeDevice() {
    return std::make_unique<SimulatedDevice>(shared_from_this());
}

int SimulatedAudio::start(const PcmFormat& format, std::unique_ptr<SampleSource> source,
                          std::function<void()> played) {
    // The last frame is heard when its whole length has passed: rounded up.
    const std::uint64_t frames = source->totalFrames();
    const auto rate = static_cast<std::uint64_t>(format.sampleRate);
    // Rounded up: 44100 frames at 44100 Hz last 1000 ms; 44101 frames last 1001 ms.
    const auto length = static_cast<std::int64_t>((frames * millisecondsPerSecond + rate - 1) / rate);
    // Sounds are never removed, so the index kept in Playing stays valid.
    sounds.push_back(SimulatedSound{format, {}, now_, now_ + length, std::nullopt});
    const int playback = nextPlayback_++;
    playing_[playback] = Playing{sounds.size() - 1, std::move(source), 0, std::move(played)};
    return playback;
}

void SimulatedAudio::renderUntil(Playing& playing, std::int64_t time) {
    SimulatedSound& sound = sounds[playing.sound];
    const auto frameBytes = static_cast<std::size_t>(sound.format.bytesPerFrame());
    const auto elapsed = static_cast<std::uint64_t>(std::max<std::int64_t>(time - sound.startedAt, 0));
    // Frames heard by the given time, rounded down and capped at the source's total; for example,
    // 10 ms at 44100 Hz makes 441 frames due.
    const std::uint64_t due = std::min(playing.source->totalFrames(),
                                       elapsed * static_cast<std::uint64_t>(sound.format.sampleRate) / millisecondsPerSecond);
    const std::uint64_t keptFrames = keptBytes / frameBytes;
    const std::uint64_t target = std::min(due, keptFrames);
    while (playing.framesRendered < target) {
        // The buffer grows in steps of at most 4096 frames; it is shrunk back to what the source
        // wrote, and a source that ends early stops the loop.
        const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(target - playing.framesRendered, 4096));
        const std::size_t before = sound.samples.size();
        sound.samples.resize(before + frames * frameBytes);
        const std::size_t read = playing.source->read(std::span(sound.samples).subspan(before));
        sound.samples.resize(before + read);
        if (read == 0) {
            break;
        }
        playing.framesRendered += read / frameBytes;
    }
}

std::optional<std::int64_t> SimulatedAudio::nextCompletion() const {
    std::optional<std::int64_t> next;
    for (const auto& [playback, playing] : playing_) {
        const std::int64_t end = sounds[playing.sound].endsAt;
        next = next ? std::min(*next, end) : end;
    }
    return next;
}

void SimulatedAudio::completeDue() {
    // The due playbacks are collected first, because finish erases from playing_ and runs played,
    // which may change the map during iteration.
    std::vector<int> due;
    for (const auto& [playback, playing] : playing_) {
        if (sounds[playing.sound].endsAt <= now_) {
            due.push_back(playback);
        }
    }
    for (const int playback : due) {
        finish(playback);
    }
}

void SimulatedAudio::finish(int playback) {
    Playing& playing = playing_[playback];
    renderUntil(playing, sounds[playing.sound].endsAt);
    // played is moved out and its entry erased before it is called, so the callback can start
    // another playback.
    std::function<void()> played = std::move(playing.played);
    playing_.erase(playback);
    if (played) {
        played();
    }
}

void SimulatedAudio::stop(int playback) {
    Playing& playing = playing_[playback];
    // Only what was heard by now is rendered; stoppedAt is set only when the sound is cut off
    // before its end, and played is discarded unrun.
    renderUntil(playing, now_);
    SimulatedSound& sound = sounds[playing.sound];
    if (now_ < sound.endsAt) {
        sound.stoppedAt = now_;
    }
    playing_.erase(playback);
}

}  // namespace tickora::platform::detail
