// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker tones in the simulated program: waiting takes the series'
// virtual time, a series cut off keeps only what was heard, the hourly chime
// keeps the caption flashed while it sounds (when asked to) and ends with it
// in its normal look, and a missing device is silent.
#include "platform/sound/sound_driver.h"
#include "support/flash_timeline.h"
#include "support/program_fixture.h"
#include "support/tone_measure.h"
#include "timers/speaker_tones.h"

#include <gtest/gtest.h>

#include <optional>

namespace tickora::test {
namespace {

using platform::Simulation;

constexpr double beepPairMs = 42 * 1000.0 / 128 + 2000.0 / 16;  // 453.125 ms
constexpr double chimeMs = 4 * (20 * 1000.0 / 128 + 2000.0 / 25);  // 945 ms

class SpeakerTest : public ProgramTest {
protected:
    void SetUp() override { start(); }

    Measurement measure(const Simulation::PlayedSound& sound) {
        return measureTones(samples16(sound.samples), sound.format.sampleRate);
    }
};

// The wait lets the program's messages run: the action is still waiting
// after it was handed over, and ends when the series' time has passed.
TEST_F(SpeakerTest, WaitingForASeriesTakesItsLengthOfVirtualTime) {
    const std::int64_t before = simulation().now();
    std::optional<std::int64_t> endedAt;
    simulation().act([&] {
        EXPECT_TRUE(queueBeepSeries(BeepPitch::low, BeepLength::shortSeries));
        waitBeepSeries();
        endBeepSeries();
        endedAt = simulation().now();
    });
    EXPECT_FALSE(endedAt);
    simulation().runFor(10'000);
    ASSERT_TRUE(endedAt);
    EXPECT_NEAR(static_cast<double>(*endedAt - before), 10 * beepPairMs, 1.0);
    const auto sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    const Measurement measured = measure(sounds[0]);
    ASSERT_EQ(measured.tones.size(), 10U);
    EXPECT_NEAR(measured.tones[0].hertz, 300, 3);
}

TEST_F(SpeakerTest, EndingASeriesCutsItOffAtOnce) {
    simulation().act([] { EXPECT_TRUE(queueBeepSeries(BeepPitch::hi, BeepLength::longSeries)); });
    // The series plays while the program goes on (as under a modal box).
    simulation().runFor(2000);
    simulation().act([] { endBeepSeries(); });
    simulation().runFor(60'000);
    const auto sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_TRUE(sounds[0].cutOff);
    const Measurement measured = measure(sounds[0]);
    // 2 s hold four whole pairs and the first 188 ms of the fifth tone.
    EXPECT_NEAR(measured.totalMs, 2000, 1);
    ASSERT_EQ(measured.tones.size(), 5U);
    EXPECT_NEAR(measured.tones[4].lengthMs, 2000 - 4 * beepPairMs, 1);
    // The driver is free again.
    simulation().act([] {
        EXPECT_EQ(platform::openSound(), platform::SoundResult::ok);
        EXPECT_EQ(platform::closeSound(), platform::SoundResult::ok);
    });
}

TEST_F(SpeakerTest, TheFlashedHourlyChimeWaitsForItsFourBeepsWithTheCaptionFlashedThroughout) {
    const std::int64_t before = simulation().now();
    std::optional<std::int64_t> endedAt;
    simulation().act([&] {
        playHourlyBeeps(window(), true);
        endedAt = simulation().now();
    });
    simulation().runFor(5'000);
    ASSERT_TRUE(endedAt);
    EXPECT_NEAR(static_cast<double>(*endedAt - before), chimeMs, 1.0);
    const auto sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_EQ(measure(sounds[0]).tones.size(), 4U);
    EXPECT_TRUE(flashedThroughout(simulation().flashChanges(window()), sounds[0].startedAt, sounds[0].endsAt));
    EXPECT_FALSE(simulation().isFlashed(window()));
}

TEST_F(SpeakerTest, WithoutTheFlashPreferenceTheChimeLeavesTheCaptionAlone) {
    simulation().act([&] { playHourlyBeeps(window(), false); });
    EXPECT_EQ(simulation().soundsPlayed().size(), 1U);
    const auto changes = simulation().flashChanges(window());
    EXPECT_TRUE(changes.empty()) << describe(changes);
}

TEST_F(SpeakerTest, AMissingSoundDeviceGivesSilenceAndTakesNoTime) {
    simulation().setAudioDevice(Simulation::AudioDevice::cannotOpen);
    const std::int64_t before = simulation().now();
    simulation().act([&] {
        EXPECT_TRUE(queueBeepSeries(BeepPitch::hi, BeepLength::longSeries));
        waitBeepSeries();
        endBeepSeries();
        playHourlyBeeps(window(), false);
    });
    EXPECT_EQ(simulation().now(), before);
    EXPECT_TRUE(simulation().soundsPlayed().empty());
}

TEST_F(SpeakerTest, ALengthOutsideTheTwoQueuesNothingButStillStartsAndEnds) {
    simulation().act([] {
        EXPECT_TRUE(queueBeepSeries(alarmBeepPitch(505), alarmBeepLength(527)));
        waitBeepSeries();
        endBeepSeries();
    });
    const auto sounds = simulation().soundsPlayed();
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_TRUE(sounds[0].samples.empty());
}

TEST(StoredBeepChoices, MapOntoPitchAndLength) {
    EXPECT_EQ(countdownBeepPitch(310), BeepPitch::hi);
    EXPECT_EQ(countdownBeepPitch(311), BeepPitch::low);
    EXPECT_EQ(countdownBeepPitch(505), BeepPitch::none);
    EXPECT_EQ(countdownBeepLength(321), BeepLength::shortSeries);
    EXPECT_EQ(countdownBeepLength(320), BeepLength::longSeries);
    EXPECT_EQ(countdownBeepLength(525), BeepLength::none);
    EXPECT_EQ(alarmBeepPitch(505), BeepPitch::hi);
    EXPECT_EQ(alarmBeepPitch(506), BeepPitch::low);
    EXPECT_EQ(alarmBeepPitch(310), BeepPitch::none);
    EXPECT_EQ(alarmBeepLength(525), BeepLength::shortSeries);
    EXPECT_EQ(alarmBeepLength(526), BeepLength::longSeries);
    EXPECT_EQ(alarmBeepLength(321), BeepLength::none);
}

}  // namespace
}  // namespace tickora::test
