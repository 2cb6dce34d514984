// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of playWaveFile follow the order in which a WAVE file is taken
// apart, and each failure releases exactly what the earlier steps took.
#include "timers/wave_player.h"

#include "platform/constants.h"
#include "platform/sound/memory_blocks.h"
#include "platform/sound/riff_reader.h"
#include "platform/sound/wave_output.h"
#include "platform/window.h"

#include <cstring>
#include <new>
#include <span>

namespace tickora {

using namespace platform;

namespace {

constexpr std::size_t instanceBlockBytes = 32;
// The instance block begins with three 16-bit handles, in this order.
constexpr std::size_t instanceHandleOffset = 0;
constexpr std::size_t headerHandleOffset = 2;
constexpr std::size_t sampleHandleOffset = 4;

// The playback in progress, or the last one: its device (noWaveOut before
// the first) and its header. They are replaced only by a playback that has
// started, so a request that fails never touches the one that plays.
WaveOutHandle storedDevice = noWaveOut;
WaveHeader* currentHeader = nullptr;

void showFailure(WindowHandle window, const char* message) {
    // The box has no title of its own, as every sound failure.
    messageBox(window, message, "", MB_OK | MB_ICONEXCLAMATION);
}

void releaseLocal(MemoryHandle block) {
    localUnlock(block);
    localFree(block);
}

void releaseGlobal(MemoryHandle block) {
    globalUnlock(block);
    globalFree(block);
}

MemoryHandle handleAt(const void* instanceBlock, std::size_t offset) {
    MemoryHandle handle = noMemory;
    std::memcpy(&handle, static_cast<const std::byte*>(instanceBlock) + offset, sizeof handle);
    return handle;
}

void putHandle(void* instanceBlock, std::size_t offset, MemoryHandle handle) {
    std::memcpy(static_cast<std::byte*>(instanceBlock) + offset, &handle, sizeof handle);
}

// Closing a device that has just been opened cannot find it playing.
void closeUnused(WaveOutHandle device) { static_cast<void>(waveOutClose(device)); }

}  // namespace

void playWaveFile(WindowHandle window, std::string_view fileName, std::int32_t repeatCount) {
    // 1. Open the file for buffered reading.
    RiffFile* file = mmioOpen(fileName, MMIO_READ | MMIO_ALLOCBUF);
    if (!file) {
        showFailure(window, "Failed to open file.");
        return;
    }
    // 2. The RIFF chunk of form "WAVE".
    RiffChunk wave{.formType = makeFourCC("WAVE")};
    if (mmioDescend(file, wave, nullptr, MMIO_FINDRIFF) != RiffResult::ok) {
        showFailure(window, "This is not a WAVE file.");
        mmioClose(file);
        return;
    }
    // 3. The "fmt " chunk inside it.
    RiffChunk formatChunk{.id = makeFourCC("fmt ")};
    if (mmioDescend(file, formatChunk, &wave, MMIO_FINDCHUNK) != RiffResult::ok) {
        showFailure(window, "WAVE file is corrupted.");
        mmioClose(file);
        return;
    }
    // 4. The format block is sized from the low 16 bits of the chunk size.
    const auto formatBytes = static_cast<std::uint16_t>(formatChunk.size & 0xFFFF);
    const MemoryHandle formatBlock = localAlloc(formatBytes);
    if (formatBlock == noMemory) {
        showFailure(window, "Out of memory.");
        mmioClose(file);
        return;
    }
    // 5.
    auto* format = static_cast<std::uint8_t*>(localLock(formatBlock));
    if (!format) {
        showFailure(window, "Failed to lock memory for format chunk.");
        localFree(formatBlock);
        mmioClose(file);
        return;
    }
    // 6. The whole chunk, no more than the block holds: a chunk of 64 KiB or
    // more cannot be read whole into it and counts as a short read.
    if (mmioRead(file, format, formatBytes) != static_cast<std::int64_t>(formatChunk.size)) {
        showFailure(window, "Failed to read format chunk.");
        releaseLocal(formatBlock);
        mmioClose(file);
        return;
    }
    const std::span<const std::uint8_t> formatRecord(format, formatBytes);
    // 7. Ask only; the device is not opened.
    if (waveOutOpen(nullptr, WAVE_MAPPER, formatRecord, noWindow, WAVE_FORMAT_QUERY) != WaveResult::ok) {
        showFailure(window, "The waveform device can't play this format.");
        releaseLocal(formatBlock);
        mmioClose(file);
        return;
    }
    // 8.
    RiffChunk dataChunk{.id = makeFourCC("data")};
    if (mmioAscend(file, formatChunk) != RiffResult::ok ||
        mmioDescend(file, dataChunk, &wave, MMIO_FINDCHUNK) != RiffResult::ok) {
        showFailure(window, "WAVE file has no data chunk.");
        releaseLocal(formatBlock);
        mmioClose(file);
        return;
    }
    // 9.
    const std::uint32_t dataBytes = dataChunk.size;
    if (dataBytes == 0) {
        showFailure(window, "The data chunk has no data.");
        releaseLocal(formatBlock);
        mmioClose(file);
        return;
    }
    // 10. Refused while another playback holds the device.
    WaveOutHandle device = noWaveOut;
    if (waveOutOpen(&device, WAVE_MAPPER, formatRecord, window, CALLBACK_WINDOW) != WaveResult::ok) {
        showFailure(window, "Failed to open waveform output device.");
        releaseLocal(formatBlock);
        mmioClose(file);
        return;
    }
    // 11.
    releaseLocal(formatBlock);
    // 12. From here on a failure also closes the device, which would
    // otherwise stay open and refuse every later sound.
    const MemoryHandle sampleBlock = globalAlloc(dataBytes);
    if (sampleBlock == noMemory) {
        showFailure(window, "Out of memory.");
        mmioClose(file);
        closeUnused(device);
        return;
    }
    // 13.
    auto* samples = static_cast<std::uint8_t*>(globalLock(sampleBlock));
    if (!samples) {
        showFailure(window, "Failed to lock memory for data chunk.");
        globalFree(sampleBlock);
        mmioClose(file);
        closeUnused(device);
        return;
    }
    // 14. A chunk that claims more than the file holds comes up short here.
    if (mmioRead(file, samples, dataBytes) != static_cast<std::int64_t>(dataBytes)) {
        showFailure(window, "Failed to read data chunk.");
        releaseGlobal(sampleBlock);
        mmioClose(file);
        closeUnused(device);
        return;
    }
    // 15.
    mmioClose(file);
    // 16.
    const MemoryHandle headerBlock = globalAlloc(sizeof(WaveHeader));
    if (headerBlock == noMemory) {
        showFailure(window, "Not enough memory for header.");
        releaseGlobal(sampleBlock);
        closeUnused(device);
        return;
    }
    // 17. The header becomes the current one only once it plays (step 22).
    void* headerAddress = globalLock(headerBlock);
    if (!headerAddress) {
        showFailure(window, "Failed to lock memory for header.");
        releaseGlobal(sampleBlock);
        globalFree(headerBlock);
        closeUnused(device);
        return;
    }
    // 18.
    const MemoryHandle instanceBlock = globalAlloc(instanceBlockBytes);
    if (instanceBlock == noMemory) {
        showFailure(window, "Not enough memory for instance data.");
        releaseGlobal(sampleBlock);
        releaseGlobal(headerBlock);
        closeUnused(device);
        return;
    }
    // 19.
    void* instance = globalLock(instanceBlock);
    if (!instance) {
        showFailure(window, "Failed to lock memory for instance data.");
        releaseGlobal(sampleBlock);
        releaseGlobal(headerBlock);
        globalFree(instanceBlock);
        closeUnused(device);
        return;
    }
    // 20.
    putHandle(instance, instanceHandleOffset, instanceBlock);
    putHandle(instance, headerHandleOffset, headerBlock);
    putHandle(instance, sampleHandleOffset, sampleBlock);
    auto* header = new (headerAddress) WaveHeader;
    header->data = samples;
    header->bufferLength = dataBytes;
    header->flags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header->loops = repeatCount;
    header->user = reinterpret_cast<std::uintptr_t>(instance);
    // 21.
    if (waveOutPrepareHeader(device, header, sizeof(WaveHeader)) != WaveResult::ok) {
        showFailure(window, "Unable to prepare wave header.");
        freeWaveBlocks(instance);
        closeUnused(device);
        return;
    }
    // 22. The header and instance blocks go too, and the device is closed,
    // so a failed write leaves nothing behind.
    if (waveOutWrite(device, header, sizeof(WaveHeader)) != WaveResult::ok) {
        showFailure(window, "Failed to write block to device");
        static_cast<void>(waveOutUnprepareHeader(device, header, sizeof(WaveHeader)));
        freeWaveBlocks(instance);
        closeUnused(device);
        return;
    }
    storedDevice = device;
    currentHeader = header;
}

void finishWavePlayback() {
    if (storedDevice == noWaveOut) {
        return;  // no playback has ever been started
    }
    // A done report for a playback already finished finds its device
    // closed; its blocks are gone, so nothing more is released.
    if (waveOutReset(storedDevice) != WaveResult::ok) {
        return;
    }
    static_cast<void>(waveOutUnprepareHeader(storedDevice, currentHeader, sizeof(WaveHeader)));
    freeWaveBlocks(reinterpret_cast<void*>(currentHeader->user));
    static_cast<void>(waveOutClose(storedDevice));
}

void freeWaveBlocks(void* instanceBlock) {
    const MemoryHandle instance = handleAt(instanceBlock, instanceHandleOffset);
    const MemoryHandle header = handleAt(instanceBlock, headerHandleOffset);
    const MemoryHandle samples = handleAt(instanceBlock, sampleHandleOffset);
    releaseGlobal(samples);
    releaseGlobal(header);
    releaseGlobal(instance);
}

}  // namespace tickora
