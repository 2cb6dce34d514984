// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_source.h"

#include "platform/sound/driver_units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tickora::platform::detail {
namespace {

constexpr double fixedPointOne = 65536.0;  // 1.0 in 16.16 fixed point
constexpr double lowestNoteHertz = 65.40639;  // C two octaves below middle C
constexpr int semitonesPerOctave = 12;

}  // namespace

std::uint64_t framesOfTicks(int ticks) {
    // Rounded from the exact product, so 42 ticks are 14470 frames at 44100 Hz.
    const std::uint64_t exact = static_cast<std::uint64_t>(std::max(ticks, 0)) * speakerFormat.sampleRate;
    return (exact + soundTicksPerSecond / 2) / soundTicksPerSecond;
}

std::uint64_t framesOfNote(int length, int dots) {
    // Each dot adds half of what the previous one added: 1, 1.5, 1.75, ...
    const double dotted = 2.0 - std::ldexp(1.0, -std::clamp(dots, 0, 16));
    const double milliseconds = wholeNoteMilliseconds * dotted / length;
    return static_cast<std::uint64_t>(std::llround(milliseconds * speakerFormat.sampleRate / 1000.0));
}

std::uint32_t frequencyOfNote(int note) {
    const double hertz = lowestNoteHertz * std::exp2(static_cast<double>(note - 1) / semitonesPerOctave);
    return static_cast<std::uint32_t>(std::lround(hertz * fixedPointOne));
}

ToneSource::ToneSource(std::vector<VoiceEntry> entries) : entries_(std::move(entries)) {
    for (const VoiceEntry& entry : entries_) {
        total_ += entry.frames;
    }
}

std::int16_t ToneSource::sampleAt(const VoiceEntry& entry, std::uint64_t frame) const {
    if (entry.frequency == 0) {
        return 0;
    }
    // The phase restarts with each tone, so every tone begins the same way.
    const double cycles = static_cast<double>(frame) * entry.frequency / fixedPointOne / speakerFormat.sampleRate;
    const double level = cycles - std::floor(cycles) < 0.5 ? toneLevel : -toneLevel;
    // A raised-cosine fade at both edges.
    const double fadeFrames = fadeMilliseconds * speakerFormat.sampleRate / 1000.0;
    const double fromEdge = static_cast<double>(std::min(frame, entry.frames - 1 - frame));
    const double gain = fromEdge >= fadeFrames ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * fromEdge / fadeFrames);
    return static_cast<std::int16_t>(std::lround(level * gain));
}

std::size_t ToneSource::read(std::span<std::uint8_t> into) {
    constexpr std::size_t frameBytes = 2;
    std::size_t written = 0;
    while (written + frameBytes <= into.size() && entry_ < entries_.size()) {
        const VoiceEntry& entry = entries_[entry_];
        if (frameInEntry_ >= entry.frames) {
            ++entry_;
            frameInEntry_ = 0;
            continue;
        }
        // Little-endian, as the output format says.
        const auto sample = static_cast<std::uint16_t>(sampleAt(entry, frameInEntry_++));
        into[written++] = static_cast<std::uint8_t>(sample & 0xFF);
        into[written++] = static_cast<std::uint8_t>(sample >> 8);
    }
    return written;
}

}  // namespace tickora::platform::detail
