// SPDX-License-Identifier: GPL-3.0-or-later
// Wave output through the real ALSA path, captured by ALSA's file device:
// the samples of a WAVE file come out exactly as stored, as many times as
// the block is looped; the formats the device accepts; one open at a time.
#include "platform/sound/audio_device.h"
#include "platform/sound/wave_output.h"
#include "support/environment_variable.h"
#include "support/temporary_directory.h"
#include "support/wave_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tickora::test {
namespace {

using namespace platform;

class AlsaWaveOutput : public ::testing::Test {
protected:
    // The ALSA file device writes what is played as a WAV file into the temporary folder;
    // installAudioDevice runs after the variable is set, because member initializers come first.
    AlsaWaveOutput() : device_("TICKORA_AUDIO_DEVICE", "file:'" + capturePath().string() + "',wav") {
        installAudioDevice(nullptr);
    }
    std::filesystem::path capturePath() const { return folder_.path() / "capture.wav"; }
    std::filesystem::path wavePath() const { return folder_.path() / "sound.wav"; }

private:
    // Declared before device_, so the folder exists when device_'s initializer calls
    // capturePath(); members are destroyed in reverse, so the variable is restored before the
    // folder goes.
    TemporaryDirectory folder_;
    EnvironmentVariable device_;
};

TEST_F(AlsaWaveOutput, PlaySoundPlaysTheFileOnceExactlyAsStored) {
    // 2205 frames at 22050 per second make the 100 ms.
    const Bytes samples = rampSamples(2205, 2, 16);  // 100 ms of stereo
    writeBytes(wavePath(), waveFile(2, 22050, 16, samples));
    // SND_SYNC returns only after playing, so the capture is complete when it is read.
    ASSERT_TRUE(sndPlaySound(wavePath().string(), SND_SYNC));
    const std::optional<Capture> captured = readCapture(capturePath());
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->channels, 2);
    EXPECT_EQ(captured->rate, 22050);
    EXPECT_EQ(captured->bits, 16);
    EXPECT_EQ(captured->samples, samples);
}

TEST_F(AlsaWaveOutput, PlaySoundOfAMissingOrBrokenFilePlaysNothing) {
    EXPECT_FALSE(sndPlaySound((wavePath().parent_path() / "missing.wav").string(), SND_SYNC));
    // A RIFF file with a data chunk and no format chunk.
    writeBytes(wavePath(), riff(chunk("data", rampSamples(10, 1, 16))));
    EXPECT_FALSE(sndPlaySound(wavePath().string(), SND_SYNC));
    // No capture file at all: neither call opened the device.
    EXPECT_FALSE(std::filesystem::exists(capturePath()));
}

TEST_F(AlsaWaveOutput, ALoopedBlockPlaysItsSamplesTheLoopCountOfTimesBackToBack) {
    // 800 mono 8-bit frames at 8000 per second are 100 ms, so three loops are 300 ms.
    const Bytes samples = rampSamples(800, 1, 8);
    const Bytes format = formatChunkData(1, 8000, 8);
    // The header points into this copy, which lives until the end of the test; samples stays
    // untouched for the comparison.
    Bytes block = samples;
    WaveOutHandle device = noWaveOut;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, format, noWindow, CALLBACK_WINDOW), WaveResult::ok);
    WaveHeader header;
    header.data = block.data();
    header.bufferLength = static_cast<std::uint32_t>(block.size());
    // Both loop flags on one header make this block the whole loop.
    header.flags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.loops = 3;
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), WaveResult::ok);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), WaveResult::ok);
    // The window thread is not held: the write returned, and the block plays on.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Unprepare answers stillPlaying while the block is queued; it is polled every 5 ms, for at
    // most 10 seconds.
    WaveResult unprepared = WaveResult::stillPlaying;
    while (unprepared == WaveResult::stillPlaying && std::chrono::steady_clock::now() < giveUpAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        unprepared = waveOutUnprepareHeader(device, &header, sizeof header);
    }
    EXPECT_EQ(unprepared, WaveResult::ok);
    EXPECT_EQ(waveOutReset(device), WaveResult::ok);
    EXPECT_EQ(waveOutClose(device), WaveResult::ok);
    const std::optional<Capture> captured = readCapture(capturePath());
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->bits, 8);
    // Three copies back to back, with nothing between them.
    EXPECT_EQ(captured->samples, concat({samples, samples, samples}));
}

TEST_F(AlsaWaveOutput, OneDeviceIsOpenAtATime) {
    const Bytes format = formatChunkData(1, 44100, 16);
    WaveOutHandle first = noWaveOut;
    ASSERT_EQ(waveOutOpen(&first, WAVE_MAPPER, format, noWindow, CALLBACK_WINDOW), WaveResult::ok);
    WaveOutHandle second = noWaveOut;
    // A second open is refused while the first is open, and it leaves the handle as it was.
    EXPECT_EQ(waveOutOpen(&second, WAVE_MAPPER, format, noWindow, CALLBACK_WINDOW), WaveResult::allocated);
    EXPECT_EQ(second, noWaveOut);
    // A format query needs no handle and still answers while the device is taken.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, format, noWindow, WAVE_FORMAT_QUERY), WaveResult::ok);
    // Nothing else plays meanwhile, not even a file played and waited for.
    writeBytes(wavePath(), waveFile(1, 44100, 16, rampSamples(10, 1, 16)));
    EXPECT_FALSE(sndPlaySound(wavePath().string(), SND_SYNC));
    EXPECT_EQ(waveOutClose(first), WaveResult::ok);
    // A closed handle is no longer valid, even for close.
    EXPECT_EQ(waveOutClose(first), WaveResult::invalidHandle);
    ASSERT_EQ(waveOutOpen(&second, WAVE_MAPPER, format, noWindow, CALLBACK_WINDOW), WaveResult::ok);
    // The reopened device gets a handle other than the closed one.
    EXPECT_NE(second, first);
    EXPECT_EQ(waveOutClose(second), WaveResult::ok);
}

TEST(WaveOutputWithoutDevice, OpeningFailsAndTheFormatQueryStillAnswers) {
    // An unknown device name: the format query still answers ok, but opening reports noDevice.
    EnvironmentVariable device("TICKORA_AUDIO_DEVICE", "no-such-device-of-tickora");
    installAudioDevice(nullptr);
    const Bytes format = formatChunkData(1, 44100, 16);
    WaveOutHandle handle = noWaveOut;
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, format, noWindow, WAVE_FORMAT_QUERY), WaveResult::ok);
    EXPECT_EQ(waveOutOpen(&handle, WAVE_MAPPER, format, noWindow, CALLBACK_WINDOW), WaveResult::noDevice);
}

struct FormatCase {
    Bytes chunk;
    // nullopt where the chunk must be refused.
    std::optional<PcmFormat> expected;
};

TEST(PcmFormat, TheUsualPcmFormatsAreAcceptedAndTheRestRefused) {
    Bytes inconsistentBlock = formatChunkData(2, 44100, 16);
    // Bytes 12 and 13 of the format data hold the block alignment; 16-bit stereo needs 4, so 2 is
    // inconsistent.
    inconsistentBlock[12] = 2;  // a block of 2 bytes for 16-bit stereo
    Bytes withExtension = formatChunkData(1, 11025, 8);
    // Appends a 16-bit zero, which makes the 18-byte form.
    put16(withExtension, 0);  // the 18-byte form some writers use
    Bytes cutShort = formatChunkData(1, 44100, 16);
    // The bits per sample sit in bytes 14 and 15, so 14 bytes stop just before them.
    cutShort.resize(14);  // no room for the bits per sample
    // The rows accept mono and stereo at 8 and 16 bits, including the 18-byte form; they refuse 24
    // and 32 bits, 0 or 3 channels, 44101 and 96000 per second, format tag 3, an inconsistent
    // block, a short chunk and an empty one.
    const std::vector<FormatCase> cases = {
        {formatChunkData(1, 8000, 8), PcmFormat{1, 8000, 8}},
        {formatChunkData(2, 48000, 16), PcmFormat{2, 48000, 16}},
        {formatChunkData(1, 44100, 16), PcmFormat{1, 44100, 16}},
        {formatChunkData(2, 22050, 8), PcmFormat{2, 22050, 8}},
        {withExtension, PcmFormat{1, 11025, 8}},
        {formatChunkData(1, 44100, 24), std::nullopt},
        {formatChunkData(1, 44100, 32), std::nullopt},
        {formatChunkData(3, 44100, 16), std::nullopt},
        {formatChunkData(0, 44100, 16), std::nullopt},
        {formatChunkData(1, 44101, 16), std::nullopt},
        {formatChunkData(1, 96000, 16), std::nullopt},
        {formatChunkData(1, 44100, 16, 3), std::nullopt},  // floating point
        {inconsistentBlock, std::nullopt},
        {cutShort, std::nullopt},
        {{}, std::nullopt},
    };
    for (std::size_t row = 0; row < cases.size(); ++row) {
        // The row index tells which case failed.
        EXPECT_EQ(pcmFormatOf(cases[row].chunk), cases[row].expected) << "row " << row;
    }
}

}  // namespace
}  // namespace tickora::test
