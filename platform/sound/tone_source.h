// SPDX-License-Identifier: GPL-3.0-or-later
// The samples of a voice queue: square-wave tones and silent rests, mono
// 16-bit. Internal to the layer (sound_driver.cpp).
#pragma once

#include "platform/sound/audio_device.h"

#include <cstdint>
#include <vector>

namespace tickora::platform::detail {

// The speaker's output format.
inline constexpr PcmFormat speakerFormat{1, 44100, 16};
// A quarter of full scale: clearly heard, never harsh.
inline constexpr int toneLevel = 8192;
// Each tone fades in and out over this long, so its edges do not click.
inline constexpr int fadeMilliseconds = 5;

struct VoiceEntry {
    std::uint32_t frequency = 0;  // 16.16 fixed-point hertz; 0 for a rest
    std::uint64_t frames = 0;
};

// Frames of `ticks` driver ticks (1/128 s) at the speaker's rate, rounded.
std::uint64_t framesOfTicks(int ticks);
// Frames of a note of 1/`length` of a whole note with `dots` dots.
std::uint64_t framesOfNote(int length, int dots);
// The 16.16 frequency of note 1..highestNote.
std::uint32_t frequencyOfNote(int note);

class ToneSource final : public SampleSource {
public:
    explicit ToneSource(std::vector<VoiceEntry> entries);
    std::uint64_t totalFrames() const override { return total_; }
    std::size_t read(std::span<std::uint8_t> into) override;

private:
    std::int16_t sampleAt(const VoiceEntry& entry, std::uint64_t frame) const;

    std::vector<VoiceEntry> entries_;
    std::uint64_t total_ = 0;
    std::size_t entry_ = 0;        // the entry being rendered
    std::uint64_t frameInEntry_ = 0;
};

}  // namespace tickora::platform::detail
