// SPDX-License-Identifier: GPL-3.0-or-later
// platform/sound/: everything the program hears through. The speaker driver
// (sound_driver.h: beep series of tones and rests), WAVE files read by our
// own RIFF reader (riff_reader.h) into movable memory blocks and played by
// the wave output (wave_output.h), all over the sound device below.
//
// The sound device underneath the speaker driver and the wave output: one
// small interface with two implementations, ALSA on a real desktop (a worker
// thread per playback) and the simulation's (virtual time, samples kept for
// the tests). Both render the same samples from the same sources.
//
// The device is chosen by TICKORA_AUDIO_DEVICE (an ALSA device name, default
// "default"); `file:'capture.wav',wav` writes what would be heard to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace tickora::platform {

// Interleaved linear PCM: 8-bit samples are unsigned, 16-bit ones signed
// little-endian, as in WAVE files.
struct PcmFormat {
    int channels = 1;
    int sampleRate = 44100;  // frames per second
    int bitsPerSample = 16;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool operator==(const PcmFormat&) const = default;
};

// The frames of one playback, produced in order. Sources run on the thread
// that plays them, never on two threads at once.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    // How many frames the source holds in all; known before playing starts.
    virtual std::uint64_t totalFrames() const = 0;
    // Fills `into` with the next whole frames; the bytes written, 0 at the end.
    virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

// One open output of the device, in one format.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;  // stops what plays and closes
    // Starts playing `source` in the background and returns at once; `played`
    // runs once, on any thread, when the last frame has been heard. False
    // when the device refused to start (it went away since it was opened).
    virtual bool play(std::unique_ptr<SampleSource> source, std::function<void()> played) = 0;
    // Blocks until what was started has been heard (at once when nothing was).
    virtual void waitPlayed() = 0;
    // Stops at once; the rest is discarded and `played` never runs.
    virtual void stop() = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens an output in `format` without waiting on the device; null when
    // the device cannot be opened (none there, busy, the format refused).
    virtual std::unique_ptr<AudioOutput> open(const PcmFormat& format) = 0;
};

// The device in force: the one installed, or ALSA at TICKORA_AUDIO_DEVICE.
AudioDevice& audioDevice();
// Null goes back to ALSA.
void installAudioDevice(std::unique_ptr<AudioDevice> device);

std::unique_ptr<AudioDevice> makeAlsaAudioDevice();

}  // namespace tickora::platform
