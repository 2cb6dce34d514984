// SPDX-License-Identifier: GPL-3.0-or-later
// Small WAVE files built byte by byte, correct or broken in one chosen way,
// and the reading back of a captured WAVE file, independent of the program's
// own reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tickora::test {

using Bytes = std::vector<std::uint8_t>;

inline void putText(Bytes& bytes, const char* text) { bytes.insert(bytes.end(), text, text + 4); }
inline void put16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void put32(Bytes& bytes, std::uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

// A chunk: identifier, size (as claimed, by default the true one), data, pad.
inline Bytes chunk(const char* id, const Bytes& data, std::optional<std::uint32_t> claimedSize = std::nullopt) {
    Bytes bytes;
    putText(bytes, id);
    put32(bytes, claimedSize.value_or(static_cast<std::uint32_t>(data.size())));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

inline Bytes formatChunkData(int channels, int rate, int bits, int formatTag = 1) {
    Bytes bytes;
    const int blockBytes = channels * bits / 8;
    put16(bytes, static_cast<std::uint32_t>(formatTag));
    put16(bytes, static_cast<std::uint32_t>(channels));
    put32(bytes, static_cast<std::uint32_t>(rate));
    put32(bytes, static_cast<std::uint32_t>(rate * blockBytes));
    put16(bytes, static_cast<std::uint32_t>(blockBytes));
    put16(bytes, static_cast<std::uint32_t>(bits));
    return bytes;
}

// "RIFF" of form `form` around the chunks given.
inline Bytes riff(const Bytes& chunks, const char* form = "WAVE") {
    Bytes inner;
    putText(inner, form);
    inner.insert(inner.end(), chunks.begin(), chunks.end());
    return chunk("RIFF", inner);
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// `frames` of a ramp, so every frame differs from its neighbours and a
// repeat or a gap shows.
inline Bytes rampSamples(std::size_t frames, int channels, int bits) {
    Bytes bytes;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const auto value = static_cast<std::uint32_t>(frame * 37 + static_cast<std::size_t>(channel) * 1000);
            if (bits == 8) {
                bytes.push_back(static_cast<std::uint8_t>(value));
            } else {
                put16(bytes, value & 0xFFFF);
            }
        }
    }
    return bytes;
}

inline Bytes waveFile(int channels, int rate, int bits, const Bytes& samples) {
    return riff(concat({chunk("fmt ", formatChunkData(channels, rate, bits)), chunk("data", samples)}));
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(stream), {});
}

// The "data" chunk of a captured WAVE file with its channel count, rate and
// bits; nothing when it is not one. Walks the chunks by their sizes, with
// an open-ended last chunk (a capture stopped early, or still being
// written, has not fixed its sizes).
struct Capture {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    Bytes samples;
};

inline std::optional<Capture> readCapture(const std::filesystem::path& path) {
    const Bytes bytes = readBytes(path);
    auto at32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") {
        return std::nullopt;
    }
    Capture capture;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4);
        // A capture still being written declares its data 0 bytes long.
        const std::size_t left = bytes.size() - at - 8;
        const std::size_t declared = at32(at + 4);
        const std::size_t size = id == "data" && declared == 0 ? left : std::min(declared, left);
        if (id == "fmt " && size >= 16) {
            capture.channels = bytes[at + 10] | bytes[at + 11] << 8;
            capture.rate = static_cast<int>(at32(at + 12));
            capture.bits = bytes[at + 22] | bytes[at + 23] << 8;
        } else if (id == "data") {
            capture.samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        }
        at += 8 + size + (size & 1);
    }
    return capture;
}

}  // namespace tickora::test
