// SPDX-License-Identifier: GPL-3.0-or-later
// Wave output: sample data of a WAVE file handed to the sound device as one
// block that the device plays a number of times in the background, with a
// message to a window when it has played. One device is open at a time: a
// second open while one is open is refused, which the program relies on to
// keep a second sound from cutting into the first.
//
// Everything here runs on the window thread; the block plays on the sound
// device's own (audio_device.h), and the done message comes back through
// the window's queue.
#pragma once

#include "platform/sound/audio_device.h"
#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tickora::platform {

using WaveOutHandle = std::uint32_t;
inline constexpr WaveOutHandle noWaveOut = 0;

// Whichever device accepts the format; there is one, the sound device.
inline constexpr std::uint32_t WAVE_MAPPER = 0xFFFF'FFFF;
// waveOutOpen flags: only ask whether the format can be played; or open and
// report to a window (MM_WOM_DONE, wParam the device, lParam the header).
inline constexpr std::uint32_t WAVE_FORMAT_QUERY = 0x0001;
inline constexpr std::uint32_t CALLBACK_WINDOW = 0x0001'0000;

// Header flags. The program sets the two loop flags; the device the others.
inline constexpr std::uint32_t WHDR_DONE = 0x01;
inline constexpr std::uint32_t WHDR_PREPARED = 0x02;
inline constexpr std::uint32_t WHDR_BEGINLOOP = 0x04;
inline constexpr std::uint32_t WHDR_ENDLOOP = 0x08;
inline constexpr std::uint32_t WHDR_INQUEUE = 0x10;

// A block of samples for the device, kept in the program's memory.
struct WaveHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;  // bytes; a partial frame at the end is not played
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;         // the program's own
    std::uint32_t flags = 0;
    // With both loop flags, the number of plays; a count of 0 or below plays
    // nothing and the block is done at once. Without them, one play.
    std::int32_t loops = 0;
    WaveHeader* next = nullptr;
    std::uintptr_t reserved = 0;
};

enum class WaveResult {
    ok,
    badFormat,        // not a format the device plays
    allocated,        // the device is already open
    noDevice,         // the sound device cannot be opened
    deviceFailed,     // the device would not start playing
    invalidHandle,
    invalidParameter,
    unprepared,       // the header was not prepared
    stillPlaying,     // the block has not finished playing
};

// The PCM format of a WAVE file's "fmt " chunk (its little-endian bytes):
// format tag 1 (PCM), 1 or 2 channels, 8 or 16 bits, a usual sample rate
// (8000 to 48000 Hz) and a consistent block size. Nothing for the rest.
std::optional<PcmFormat> pcmFormatOf(std::span<const std::uint8_t> formatChunk);

[[nodiscard]] WaveResult waveOutOpen(WaveOutHandle* device, std::uint32_t deviceId,
                                     std::span<const std::uint8_t> formatChunk, WindowHandle window,
                                     std::uint32_t flags);
[[nodiscard]] WaveResult waveOutPrepareHeader(WaveOutHandle device, WaveHeader* header, std::size_t size);
[[nodiscard]] WaveResult waveOutWrite(WaveOutHandle device, WaveHeader* header, std::size_t size);
[[nodiscard]] WaveResult waveOutUnprepareHeader(WaveOutHandle device, WaveHeader* header, std::size_t size);
// Stops what plays at once and marks its block done; no message is posted
// for it, since whoever resets releases the block itself.
[[nodiscard]] WaveResult waveOutReset(WaveOutHandle device);
[[nodiscard]] WaveResult waveOutClose(WaveOutHandle device);

// Plays a WAVE file (its name in Windows-1252, as a dialog holds it) once
// and returns when it has played. The only flags are
// 0 (wait for it). False, and nothing heard, when the file is missing or not
// a WAVE file the device plays, or the device is busy or missing.
inline constexpr std::uint32_t SND_SYNC = 0x0000;
bool sndPlaySound(std::string_view fileName, std::uint32_t flags);

}  // namespace tickora::platform
