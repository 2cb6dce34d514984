// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/wave_output.h"

#include "platform/constants.h"
#include "platform/sound/memory_blocks.h"
#include "platform/sound/riff_reader.h"
#include "platform/sound/sound_reset.h"
#include "platform/sound/sound_wait.h"
#include "platform/window.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace tickora::platform {
namespace {

constexpr std::uint16_t pcmFormatTag = 1;
constexpr std::size_t pcmFormatBytes = 16;  // tag, channels, rate, bytes per second, block size, bits
// pcmFormatOf accepts only these exact rates: 44100 passes, 44000 does not.
constexpr std::array<std::int64_t, 7> usualRates{8000, 11025, 16000, 22050, 32000, 44100, 48000};
// The loop count applies only when both flags are set; one alone plays once.
constexpr std::uint32_t loopFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;

// Reads little-endian on any host. The caller keeps `at + 1` in range, which pcmFormatOf does by
// checking the chunk holds 16 bytes first.
std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(littleEndian16(bytes, at)) |
           static_cast<std::uint32_t>(littleEndian16(bytes, at + 2)) << 16;
}

// The block of a header, played its number of times back to back.
class LoopedBlock final : public SampleSource {
public:
    // `bytes` holds whole frames of `frameBytes` each.
    LoopedBlock(const std::uint8_t* data, std::size_t bytes, std::uint64_t plays, std::size_t frameBytes)
        : data_(data), bytes_(bytes), plays_(bytes == 0 ? 0 : plays), frames_(bytes / frameBytes * plays_) {}
    // Counts every play: 1000 bytes of 4-byte frames played 3 times are 750 frames. An empty block
    // gets no plays, so read never loops on a zero-sized piece.
    std::uint64_t totalFrames() const override { return frames_; }
    std::size_t read(std::span<std::uint8_t> into) override {
        std::size_t written = 0;
        // A read may end mid-block; offset_ and played_ carry the position to the next read.
        while (written < into.size() && played_ < plays_) {
            const std::size_t piece = std::min(into.size() - written, bytes_ - offset_);
            std::memcpy(into.data() + written, data_ + offset_, piece);
            written += piece;
            offset_ += piece;
            if (offset_ == bytes_) {
                offset_ = 0;
                ++played_;
            }
        }
        return written;
    }

private:
    // Not owned: the header's buffer or sndPlaySound's vector must outlive the playback.
    const std::uint8_t* data_;
    std::size_t bytes_;
    std::uint64_t plays_;
    std::uint64_t frames_;
    std::uint64_t played_ = 0;
    std::size_t offset_ = 0;
};

// The state of the single open device.
struct OpenDevice {
    WaveOutHandle handle = noWaveOut;
    WindowHandle window = noWindow;
    PcmFormat format;
    std::unique_ptr<AudioOutput> output;
    // The header written and not yet released; while it is set, waveOutWrite refuses another
    // block.
    WaveHeader* inQueue = nullptr;
    // Set by the device's thread when the block has been heard.
    std::shared_ptr<std::atomic<bool>> finished;
};

struct WaveDevices {
    std::optional<OpenDevice> open;
    // Handles keep counting across closes, so a stale handle of a closed device does not match the
    // next one.
    WaveOutHandle lastHandle = noWaveOut;
};

WaveDevices& devices() {
    static WaveDevices& instance = *new WaveDevices;
    return instance;
}

OpenDevice* deviceOf(WaveOutHandle handle) {
    auto& open = devices().open;
    // Null for noWaveOut, for no open device, or for any handle but the open one.
    return open && handle != noWaveOut && open->handle == handle ? &*open : nullptr;
}

bool stillPlaying(const OpenDevice& device) {
    // A block is queued and the device's thread has not yet set its flag.
    return device.inQueue && !(device.finished && *device.finished);
}

// The handle is checked before the header, so a bad handle reports invalidHandle even with a bad
// header.
WaveResult checkHeader(WaveOutHandle handle, const WaveHeader* header, std::size_t size) {
    if (!deviceOf(handle)) {
        return WaveResult::invalidHandle;
    }
    return header && size == sizeof(WaveHeader) ? WaveResult::ok : WaveResult::invalidParameter;
}

std::unique_ptr<SampleSource> blockSource(const WaveHeader& header, const PcmFormat& format) {
    const std::size_t frameBytes = static_cast<std::size_t>(format.bytesPerFrame());
    // Trims a partial frame: a 1003-byte buffer of 4-byte stereo 16-bit frames plays 1000 bytes.
    const std::size_t wholeFrames = header.bufferLength / frameBytes * frameBytes;
    const bool looped = (header.flags & loopFlags) == loopFlags;
    // A loop count of 0 or below becomes 0 plays, so nothing is heard and the block finishes at
    // once.
    const std::int64_t plays = looped ? header.loops : 1;
    return std::make_unique<LoopedBlock>(header.data, wholeFrames,
                                         static_cast<std::uint64_t>(std::max<std::int64_t>(plays, 0)), frameBytes);
}

}  // namespace

std::optional<PcmFormat> pcmFormatOf(std::span<const std::uint8_t> formatChunk) {
    if (formatChunk.size() < pcmFormatBytes || littleEndian16(formatChunk, 0) != pcmFormatTag) {
        return std::nullopt;
    }
    const int channels = littleEndian16(formatChunk, 2);
    const std::uint32_t rate = littleEndian32(formatChunk, 4);
    // Bytes 8 to 11, the bytes per second, are not checked.
    const int blockBytes = littleEndian16(formatChunk, 12);
    const int bits = littleEndian16(formatChunk, 14);
    const bool usualRate =
        std::find(usualRates.begin(), usualRates.end(), static_cast<std::int64_t>(rate)) != usualRates.end();
    // The block size must match: 2 channels of 16 bits give 4.
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || !usualRate ||
        blockBytes != channels * bits / 8) {
        return std::nullopt;
    }
    return PcmFormat{channels, static_cast<int>(rate), bits};
}

WaveResult waveOutOpen(WaveOutHandle* device, std::uint32_t deviceId, std::span<const std::uint8_t> formatChunk,
                       WindowHandle window, std::uint32_t flags) {
    if (deviceId != WAVE_MAPPER && deviceId != 0) {
        return WaveResult::invalidHandle;
    }
    const std::optional<PcmFormat> format = pcmFormatOf(formatChunk);
    if (!format) {
        return WaveResult::badFormat;
    }
    // Returns before the null check, so a query may pass no handle pointer.
    if (flags & WAVE_FORMAT_QUERY) {
        return WaveResult::ok;  // the device itself is not touched
    }
    if (!device) {
        return WaveResult::invalidParameter;
    }
    WaveDevices& all = devices();
    if (all.open) {
        return WaveResult::allocated;
    }
    std::unique_ptr<AudioOutput> output = audioDevice().open(*format);
    if (!output) {
        return WaveResult::noDevice;
    }
    // Wraps from 0xFFFFFFFF to 1, skipping noWaveOut.
    all.lastHandle = all.lastHandle == 0xFFFF'FFFF ? 1 : all.lastHandle + 1;
    // The window is kept only with CALLBACK_WINDOW; otherwise no done message is posted.
    all.open = OpenDevice{all.lastHandle, (flags & CALLBACK_WINDOW) ? window : noWindow, *format, std::move(output),
                          nullptr, nullptr};
    *device = all.lastHandle;
    return WaveResult::ok;
}

WaveResult waveOutPrepareHeader(WaveOutHandle device, WaveHeader* header, std::size_t size) {
    if (const WaveResult refused = checkHeader(device, header, size); refused != WaveResult::ok) {
        return refused;
    }
    // A null buffer is accepted only with a length of 0. Preparing only sets the flag.
    if (!header->data && header->bufferLength > 0) {
        return WaveResult::invalidParameter;
    }
    header->flags |= WHDR_PREPARED;
    return WaveResult::ok;
}

WaveResult waveOutWrite(WaveOutHandle handle, WaveHeader* header, std::size_t size) {
    if (const WaveResult refused = checkHeader(handle, header, size); refused != WaveResult::ok) {
        return refused;
    }
    OpenDevice& device = *deviceOf(handle);
    if (!(header->flags & WHDR_PREPARED)) {
        return WaveResult::unprepared;
    }
    if (device.inQueue) {
        return WaveResult::stillPlaying;  // one block at a time is all the program plays
    }
    // A fresh flag for each block, so an earlier block's report cannot mark this one finished.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Runs on the device's thread: only the flag and the thread-safe post.
    auto played = [finished, window = device.window, handle, header] {
        *finished = true;
        if (window != noWindow) {
            postMessage(window, MM_WOM_DONE, handle, reinterpret_cast<LParam>(header));
        }
    };
    // When play is refused, the header's flags and the device are left as they were.
    if (!device.output->play(blockSource(*header, device.format), played)) {
        return WaveResult::deviceFailed;
    }
    // WHDR_DONE is set again by waveOutUnprepareHeader or waveOutReset.
    header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
    device.inQueue = header;
    device.finished = finished;
    return WaveResult::ok;
}

WaveResult waveOutUnprepareHeader(WaveOutHandle handle, WaveHeader* header, std::size_t size) {
    if (const WaveResult refused = checkHeader(handle, header, size); refused != WaveResult::ok) {
        return refused;
    }
    OpenDevice& device = *deviceOf(handle);
    // Only the queued header is refused while it plays; any other header just has its flags
    // changed.
    if (device.inQueue == header) {
        if (stillPlaying(device)) {
            return WaveResult::stillPlaying;
        }
        // Frees the device for the next waveOutWrite.
        device.inQueue = nullptr;
    }
    header->flags = (header->flags & ~(WHDR_PREPARED | WHDR_INQUEUE)) | WHDR_DONE;
    return WaveResult::ok;
}

WaveResult waveOutReset(WaveOutHandle handle) {
    OpenDevice* device = deviceOf(handle);
    if (!device) {
        return WaveResult::invalidHandle;
    }
    // Stops before marking the block done, so its data is no longer read once it is released.
    device->output->stop();
    if (device->inQueue) {
        device->inQueue->flags = (device->inQueue->flags & ~WHDR_INQUEUE) | WHDR_DONE;
        device->inQueue = nullptr;
    }
    return WaveResult::ok;
}

WaveResult waveOutClose(WaveOutHandle handle) {
    OpenDevice* device = deviceOf(handle);
    if (!device) {
        return WaveResult::invalidHandle;
    }
    // A block that has been heard but not unprepared does not hold up the close.
    if (stillPlaying(*device)) {
        return WaveResult::stillPlaying;
    }
    devices().open.reset();
    return WaveResult::ok;
}

bool sndPlaySound(std::string_view fileName, std::uint32_t flags) {
    // The wait below runs the program's messages, so "Play now" may be
    // pressed again while it plays: one such sound at a time.
    static bool playing = false;
    // Refused for any flag but SND_SYNC, while a wave device is open, or while an earlier call is
    // still waiting.
    if (flags != SND_SYNC || devices().open || playing) {
        return false;  // the device plays one sound at a time
    }
    playing = true;
    // Clears `playing` on every return below.
    struct Done {
        ~Done() { playing = false; }
    } done;
    RiffFile* file = mmioOpen(fileName, MMIO_READ | MMIO_ALLOCBUF);
    if (!file) {
        return false;
    }
    RiffChunk wave{.formType = makeFourCC("WAVE")};
    RiffChunk formatChunk{.id = makeFourCC("fmt ")};
    RiffChunk dataChunk{.id = makeFourCC("data")};
    std::vector<std::uint8_t> formatBytes;
    std::vector<std::uint8_t> samples;
    bool read = mmioDescend(file, wave, nullptr, MMIO_FINDRIFF) == RiffResult::ok &&
                mmioDescend(file, formatChunk, &wave, MMIO_FINDCHUNK) == RiffResult::ok;
    if (read) {
        // Only the PCM fields matter; the rest of a longer chunk is skipped.
        formatBytes.resize(std::min<std::size_t>(formatChunk.size, 64));
        read = mmioRead(file, formatBytes.data(), formatBytes.size()) ==
                   static_cast<std::int64_t>(formatBytes.size()) &&
               mmioAscend(file, formatChunk) == RiffResult::ok &&
               mmioDescend(file, dataChunk, &wave, MMIO_FINDCHUNK) == RiffResult::ok &&
               dataChunk.size <= largestGlobalBlock;
    }
    if (read) {
        samples.resize(dataChunk.size);
        read = mmioRead(file, samples.data(), samples.size()) == static_cast<std::int64_t>(samples.size());
    }
    // Closed on every path once opened, before the format is checked.
    mmioClose(file);
    const std::optional<PcmFormat> format = read ? pcmFormatOf(formatBytes) : std::nullopt;
    if (!format) {
        return false;
    }
    // Plays through an output of its own, not the one open device of waveOutOpen.
    std::unique_ptr<AudioOutput> output = audioDevice().open(*format);
    const std::size_t frameBytes = static_cast<std::size_t>(format->bytesPerFrame());
    // Drops a trailing partial frame, as blockSource does.
    const std::size_t wholeFrames = samples.size() / frameBytes * frameBytes;
    // `samples` and `output` stay on this frame until the wait returns, so the block's pointer
    // stays valid while it plays.
    const PlayedFlag played;
    if (!output ||
        !output->play(std::make_unique<LoopedBlock>(samples.data(), wholeFrames, 1, frameBytes), played.report())) {
        return false;
    }
    // The installed wait keeps messages flowing until the report sets the flag. Without one, it
    // blocks on waitPlayed.
    detail::waitForSound([&played] { return played.heard(); }, [&output] { output->waitPlayed(); });
    return true;
}

namespace detail {

// Drops the open device and its output without checking whether it plays, so the next waveOutOpen
// is not refused. lastHandle keeps counting.
void resetWaveOutput() { devices().open.reset(); }

}  // namespace detail
}  // namespace tickora::platform
