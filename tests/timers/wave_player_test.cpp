// SPDX-License-Identifier: GPL-3.0-or-later
// The WAVE player in the whole program, in simulation: every failure with
// its message and its releases, a looped playback to its done message, and
// a second request while one plays.
#include "platform/sound/memory_blocks.h"
#include "platform/sound/wave_output.h"
#include "support/program_fixture.h"
#include "support/wave_bytes.h"
#include "timers/wave_player.h"

#include <gtest/gtest.h>

namespace tickora::test {
namespace {

using platform::Simulation;

// Runs the program's WAVE player end to end in the simulation and checks what each request leaves
// behind: message boxes, played sounds, open audio outputs and memory blocks in use.
// WavePlayerTest starts the program in SetUp and only then records the block count, so
// expectAllReleased compares against the running program's own baseline. Most tests write a file,
// play it inside simulation().act, then advance virtual time with runFor so playback can end and
// its done message can release everything. Every failure row goes through one parameterised test,
// which also proves the player still works afterwards.
constexpr int rate = 8000;
// At 8000 Hz these 800 frames last 100 ms, so a repeat count of 3 ends at 300 ms and a count of 5
// at 500 ms; the timing checks below rest on this.
constexpr std::size_t frames = 800;  // 100 ms at 8000 Hz

// Mono, 8000 Hz, 16 bits, the order waveFile and PcmFormat also take; the rows that fail on format
// pass other values to formatChunkData.
Bytes goodFormat() { return formatChunkData(1, rate, 16); }
Bytes someSamples() { return rampSamples(frames, 1, 16); }

class WavePlayerTest : public ProgramTest {
protected:
    // The count is taken after start(), so blocks the running program already holds never look
    // like a leak.
    void SetUp() override {
        start();
        blocksBefore_ = platform::memoryBlocksInUse();
    }

    // Every call rewrites the same sound.wav, so the second playback in the failure test replaces
    // the broken file.
    std::string fixture(const Bytes& bytes) {
        const std::filesystem::path path = file("sound.wav");
        writeBytes(path, bytes);
        return path.string();
    }

    // repeatCount is passed through unchanged; zero and negative counts are tested below.
    void play(const std::string& path, std::int32_t repeatCount) {
        simulation().act([&] { playWaveFile(window(), path, repeatCount); });
    }

    // Everything a playback took is given back.
    void expectAllReleased() {
        EXPECT_EQ(platform::memoryBlocksInUse(), blocksBefore_);
        EXPECT_EQ(simulation().audioOutputsOpen(), 0);
    }

    std::size_t blocksBefore_ = 0;
};

// device defaults to working, so only rows that need a broken output name one.
struct FailureCase {
    const char* name;
    Bytes file;
    const char* message;
    Simulation::AudioDevice device = Simulation::AudioDevice::working;
};

// Test names and failure messages show the row by its name, not its bytes.
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

// One good format chunk and one good data chunk are built once and reused, so each row breaks a
// single thing about an otherwise playable file.
std::vector<FailureCase> failureCases() {
    const Bytes format = chunk("fmt ", goodFormat());
    const Bytes data = chunk("data", someSamples());
    return {
        {"NotRiff", concat({chunk("JUNK", someSamples())}), "This is not a WAVE file."},
        {"RiffOfAnotherForm", riff(concat({format, data}), "AVI "), "This is not a WAVE file."},
        {"Empty", {}, "This is not a WAVE file."},
        {"NoFormatChunk", riff(data), "WAVE file is corrupted."},
        // The format block comes from the small local heap.
        {"FormatChunkLargerThanTheLocalHeap", riff(concat({chunk("fmt ", Bytes(40000, 1)), data})), "Out of memory."},
        {"FormatChunkClaimsMoreThanTheFileHolds", riff(chunk("fmt ", goodFormat(), 100)), "Failed to read format chunk."},
        // 65552 bytes: a block of the low 16 bits (16) cannot hold it whole.
        {"FormatChunkOf64KiBOrMore", riff(concat({chunk("fmt ", goodFormat(), 65552), data})),
         "Failed to read format chunk."},
        {"CompressedFormat", riff(concat({chunk("fmt ", formatChunkData(1, rate, 16, 2)), data})),
         "The waveform device can't play this format."},
        {"TwentyFourBits", riff(concat({chunk("fmt ", formatChunkData(1, rate, 24)), data})),
         "The waveform device can't play this format."},
        {"UnusualRate", riff(concat({chunk("fmt ", formatChunkData(2, 12345, 16)), data})),
         "The waveform device can't play this format."},
        {"NoDataChunk", riff(concat({format, chunk("LIST", someSamples())})), "WAVE file has no data chunk."},
        {"DataChunkOutsideTheRiffChunk", concat({riff(format), data}), "WAVE file has no data chunk."},
        {"EmptyDataChunk", riff(concat({format, chunk("data", {})})), "The data chunk has no data."},
        {"NoSoundDevice", waveFile(1, rate, 16, someSamples()), "Failed to open waveform output device.",
         Simulation::AudioDevice::cannotOpen},
        {"DataChunkClaimsGigabytes", riff(concat({format, chunk("data", someSamples(), 0xFFFF'FFF0)})), "Out of memory."},
        {"DataChunkClaimsMoreThanTheFileHolds", riff(concat({format, chunk("data", someSamples(), 5000)})),
         "Failed to read data chunk."},
        {"DeviceWillNotStart", waveFile(1, rate, 16, someSamples()), "Failed to write block to device",
         Simulation::AudioDevice::failsToStart},
    };
}

// Joins the fixture, with its SetUp baseline, to one FailureCase row per instance.
class WavePlayerFailure : public WavePlayerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WavePlayerFailure, ShowsItsMessageAndReleasesEverything) {
    const FailureCase& failure = GetParam();
    simulation().setAudioDevice(failure.device);
    play(fixture(failure.file), 1);
    // Exactly one box, holding the row's message; a second box here would fail the row.
    ASSERT_EQ(boxTexts(), std::vector<std::string>{failure.message});
    const Simulation::ShownBox& box = simulation().messageBoxes().front();
    EXPECT_EQ(box.owner, window());
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    expectAllReleased();
    // The program carries on: the device is free for the next sound.
    simulation().setAudioDevice(Simulation::AudioDevice::working);
    play(fixture(waveFile(1, rate, 16, someSamples())), 1);
    simulation().runFor(1000);
    // Still one box in all: the good file after the failure showed none.
    EXPECT_EQ(boxTexts().size(), 1U);
    EXPECT_EQ(simulation().soundsPlayed().size(), 1U);  // the failed one made no sound
    expectAllReleased();
}

// The name generator uses the row's name, which must be a valid test-name part such as NotRiff.
INSTANTIATE_TEST_SUITE_P(Steps, WavePlayerFailure, ::testing::ValuesIn(failureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WavePlayerTest, AMissingFileFailsToOpen) {
    // A path with no file and a folder both end with the same message, and neither holds anything
    // afterwards.
    play(file("missing.wav").string(), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Failed to open file."});
    std::filesystem::create_directory(file("folder"));
    play(file("folder").string(), 1);  // a folder is no file either
    EXPECT_EQ(boxTexts().back(), "Failed to open file.");
    expectAllReleased();
}

TEST_F(WavePlayerTest, ALoopCountOfThreePlaysTheSamplesThreeTimesThenTheDoneMessageReleasesEverything) {
    const Bytes samples = someSamples();
    const std::int64_t startedAt = simulation().now();
    play(fixture(waveFile(1, rate, 16, samples)), 3);
    EXPECT_TRUE(boxTexts().empty());
    // Playing: the sample, header and instance blocks and the device are held.
    EXPECT_EQ(platform::memoryBlocksInUse(), blocksBefore_ + 3);
    EXPECT_EQ(simulation().audioOutputsOpen(), 1);
    // 299 ms is just short of the 300 ms three loops take, so the device must still be open; 2 ms
    // more passes the end.
    simulation().runFor(299);
    EXPECT_EQ(simulation().audioOutputsOpen(), 1);
    simulation().runFor(2);
    expectAllReleased();
    const std::vector<Simulation::PlayedSound> sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_EQ(sounds[0].format, (platform::PcmFormat{1, rate, 16}));
    EXPECT_EQ(sounds[0].samples, concat({samples, samples, samples}));
    EXPECT_EQ(sounds[0].endsAt - startedAt, 300);
    EXPECT_FALSE(sounds[0].cutOff);
}

TEST_F(WavePlayerTest, EightBitStereoPlaysAsStoredAndAPartialFrameAtTheEndIsLeftOut) {
    // 400 frames of two 8-bit channels make 800 bytes; the extra byte is half a two-byte frame and
    // must not be played.
    Bytes samples = rampSamples(400, 2, 8);
    const Bytes whole = samples;
    samples.push_back(0x55);  // half a frame
    play(fixture(waveFile(2, 22050, 8, samples)), 2);
    simulation().runFor(1000);
    const std::vector<Simulation::PlayedSound> sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_EQ(sounds[0].format, (platform::PcmFormat{2, 22050, 8}));
    EXPECT_EQ(sounds[0].samples, concat({whole, whole}));
    expectAllReleased();
}

TEST_F(WavePlayerTest, ARepeatCountOfZeroOrBelowPlaysNothingAndReleasesAtOnce) {
    // Both 0 and -1 must release at once; any sound recorded for them must have no samples.
    for (const std::int32_t count : {0, -1}) {
        play(fixture(waveFile(1, rate, 16, someSamples())), count);
        simulation().runFor(1);
        EXPECT_TRUE(boxTexts().empty());
        expectAllReleased();
    }
    for (const Simulation::PlayedSound& sound : simulation().soundsPlayed()) {
        EXPECT_TRUE(sound.samples.empty());
    }
}

TEST_F(WavePlayerTest, ASecondRequestWhileOnePlaysGetsADeviceMessageAndLeavesTheFirstPlaying) {
    const Bytes first = someSamples();
    play(fixture(waveFile(1, rate, 16, first)), 5);
    // After 100 ms the first file is in its second of five loops, so the device is busy when the
    // second request comes.
    simulation().runFor(100);
    const std::filesystem::path second = file("second.wav");
    writeBytes(second, waveFile(1, 44100, 16, rampSamples(100, 1, 16)));
    play(second.string(), 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Failed to open waveform output device."});
    // The first one's three blocks and device are still held, and it plays to its end.
    EXPECT_EQ(platform::memoryBlocksInUse(), blocksBefore_ + 3);
    // 600 ms have now passed in all, beyond the 500 ms five loops take, so the first sound has
    // ended on its own and is not cut off.
    simulation().runFor(500);
    expectAllReleased();
    const std::vector<Simulation::PlayedSound> sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_FALSE(sounds[0].cutOff);
    EXPECT_EQ(sounds[0].samples.size(), 5 * first.size());
}

TEST_F(WavePlayerTest, ADoneMessageWithNoPlaybackInProgressReleasesNothing) {
    play(fixture(waveFile(1, rate, 16, someSamples())), 1);
    simulation().runFor(200);
    expectAllReleased();
    // This done message comes after the playback has already ended and released everything, so the
    // counts must not move.
    simulation().act([&] { platform::postMessage(window(), platform::MM_WOM_DONE, 0, 0); });
    simulation().runFor(10);
    expectAllReleased();
    // And the player still works.
    play(fixture(waveFile(1, rate, 16, someSamples())), 1);
    // A fresh playback takes its three blocks again, so the spurious done message left the player
    // in a usable state.
    EXPECT_EQ(platform::memoryBlocksInUse(), blocksBefore_ + 3);
    simulation().runFor(200);
    expectAllReleased();
}

}  // namespace
}  // namespace tickora::test
