// SPDX-License-Identifier: GPL-3.0-or-later
// Measures a recording of tones and rests (mono, 16-bit little-endian): where
// each tone starts and ends, its frequency from its zero crossings, and the
// silence after it. No frequency analysis is needed: a square wave crosses zero twice
// per period.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tickora::test {

struct MeasuredTone {
    double startMs = 0;
    double lengthMs = 0;
    double hertz = 0;
    double restAfterMs = 0;  // silence until the next tone or the end
    int edgePeak = 0;        // largest magnitude in the tone's first and last half millisecond
};

struct Measurement {
    std::vector<MeasuredTone> tones;
    double totalMs = 0;
    int peak = 0;           // largest sample magnitude
};

inline std::vector<std::int16_t> samples16(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        samples.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    return samples;
}

// A tone is a run of samples above `threshold` in magnitude with no silent
// stretch of `gapMs` inside it (a square wave passes zero in one step).
inline Measurement measureTones(const std::vector<std::int16_t>& samples, int rate, int threshold = 64,
                                double gapMs = 2.0) {
    Measurement result;
    const double msPerSample = 1000.0 / rate;
    result.totalMs = static_cast<double>(samples.size()) * msPerSample;
    const auto gapSamples = static_cast<std::size_t>(gapMs / msPerSample);
    std::size_t index = 0;
    const auto edgeSamples = static_cast<std::size_t>(0.5 / msPerSample);
    while (index < samples.size()) {
        while (index < samples.size() && std::abs(samples[index]) <= threshold) {
            ++index;
        }
        if (index == samples.size()) {
            break;
        }
        const std::size_t start = index;
        std::size_t lastLoud = index;
        int crossings = 0;
        int lastSign = samples[index] > 0 ? 1 : -1;
        while (index < samples.size() && index - lastLoud <= gapSamples) {
            const int value = samples[index];
            result.peak = std::max(result.peak, std::abs(value));
            if (std::abs(value) > threshold) {
                const int sign = value > 0 ? 1 : -1;
                crossings += sign != lastSign ? 1 : 0;
                lastSign = sign;
                lastLoud = index;
            }
            ++index;
        }
        const double lengthMs = static_cast<double>(lastLoud + 1 - start) * msPerSample;
        // A tone that starts or stops at full level clicks; a faded one is
        // still quiet half a millisecond in.
        int edgePeak = 0;
        for (std::size_t at = 0; at < edgeSamples && start + at <= lastLoud; ++at) {
            edgePeak = std::max({edgePeak, std::abs(static_cast<int>(samples[start + at])),
                                 std::abs(static_cast<int>(samples[lastLoud - at]))});
        }
        result.tones.push_back(
            {static_cast<double>(start) * msPerSample, lengthMs, crossings / 2.0 / (lengthMs / 1000.0), 0, edgePeak});
        index = lastLoud + 1;
    }
    for (std::size_t tone = 0; tone < result.tones.size(); ++tone) {
        const MeasuredTone& current = result.tones[tone];
        const double next = tone + 1 < result.tones.size() ? result.tones[tone + 1].startMs : result.totalMs;
        result.tones[tone].restAfterMs = next - current.startMs - current.lengthMs;
    }
    return result;
}

}  // namespace tickora::test
