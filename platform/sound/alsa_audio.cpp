// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device on a real desktop: ALSA, which also reaches PipeWire and
// PulseAudio through their ALSA plugins. Each playback has a worker thread
// that writes the source's frames in small pieces, so a stop takes effect
// within one piece, and the window thread never waits on the device unless
// it asks to (waitPlayed).
#include "platform/sound/audio_device.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tickora::platform {
namespace {

constexpr char deviceVariable[] = "TICKORA_AUDIO_DEVICE";
constexpr char defaultDevice[] = "default";
// What the device may hold ahead of what is heard: short enough that a stop
// is heard at once, long enough that a busy desktop does not starve it.
constexpr unsigned int bufferMicroseconds = 100'000;
// Frames written in one piece between looks at the stop flag.
constexpr std::size_t framesPerPiece = 1024;

std::string deviceName() {
    const char* chosen = std::getenv(deviceVariable);
    return chosen && *chosen ? chosen : defaultDevice;
}

class AlsaOutput final : public AudioOutput {
public:
    AlsaOutput(snd_pcm_t* pcm, const PcmFormat& format) : pcm_(pcm), format_(format) {}
    ~AlsaOutput() override {
        stop();
        snd_pcm_close(pcm_);
    }

    bool play(std::unique_ptr<SampleSource> source, std::function<void()> played) override {
        if (worker_.joinable() || snd_pcm_state(pcm_) == SND_PCM_STATE_DISCONNECTED) {
            return false;
        }
        stopping_ = false;
        worker_ = std::thread([this, source = std::move(source), played = std::move(played)] {
            if (writeAll(*source)) {
                snd_pcm_drain(pcm_);
                if (!stopping_ && played) {
                    played();
                }
            }
        });
        return true;
    }

    void waitPlayed() override {
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    void stop() override {
        stopping_ = true;
        if (worker_.joinable()) {
            worker_.join();
        }
        snd_pcm_drop(pcm_);
    }

private:
    // False when stopped; a device error ends the playback early as if it
    // had been heard, so whoever waits for it is not left waiting.
    bool writeAll(SampleSource& source) {
        const std::size_t frameBytes = static_cast<std::size_t>(format_.bytesPerFrame());
        std::vector<std::uint8_t> piece(framesPerPiece * frameBytes);
        while (!stopping_) {
            const std::size_t bytes = source.read(piece);
            if (bytes == 0) {
                return true;
            }
            const std::uint8_t* next = piece.data();
            snd_pcm_uframes_t left = bytes / frameBytes;
            while (left > 0 && !stopping_) {
                snd_pcm_sframes_t written = snd_pcm_writei(pcm_, next, left);
                if (written < 0) {
                    written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
                    if (written < 0) {
                        return true;
                    }
                    continue;
                }
                left -= static_cast<snd_pcm_uframes_t>(written);
                next += static_cast<std::size_t>(written) * frameBytes;
            }
        }
        return false;
    }

    snd_pcm_t* pcm_;
    PcmFormat format_;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
};

class AlsaDevice final : public AudioDevice {
public:
    std::unique_ptr<AudioOutput> open(const PcmFormat& format) override {
        const snd_pcm_format_t sampleFormat =
            format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        snd_pcm_t* pcm = nullptr;
        // Opened without blocking, so a device held by another program is
        // refused at once rather than holding up the window thread.
        if (snd_pcm_open(&pcm, deviceName().c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            return nullptr;
        }
        const bool ready =
            snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned int>(format.channels), static_cast<unsigned int>(format.sampleRate),
                               1, bufferMicroseconds) >= 0 &&
            snd_pcm_nonblock(pcm, 0) >= 0;  // the worker's writes wait for room
        if (!ready) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::make_unique<AlsaOutput>(pcm, format);
    }
};

std::unique_ptr<AudioDevice>& installedDevice() {
    static std::unique_ptr<AudioDevice>& device = *new std::unique_ptr<AudioDevice>;
    return device;
}

}  // namespace

std::unique_ptr<AudioDevice> makeAlsaAudioDevice() { return std::make_unique<AlsaDevice>(); }

AudioDevice& audioDevice() {
    std::unique_ptr<AudioDevice>& device = installedDevice();
    if (!device) {
        device = makeAlsaAudioDevice();
    }
    return *device;
}

void installAudioDevice(std::unique_ptr<AudioDevice> device) { installedDevice() = std::move(device); }

}  // namespace tickora::platform
