// SPDX-License-Identifier: GPL-3.0-or-later
// The beep series and the hourly chime through the real ALSA path, captured
// into a WAVE file by ALSA's file device (the samples go on to the null
// device, so no sound card is needed), then measured.
#include "platform/sound/audio_device.h"
#include "platform/sound/sound_driver.h"
#include "support/environment_variable.h"
#include "support/temporary_directory.h"
#include "support/tone_measure.h"
#include "support/wave_bytes.h"
#include "timers/speaker_tones.h"

#include <gtest/gtest.h>

#include <functional>

namespace tickora::test {
namespace {

// A tick of the driver clock is 1/128 s; a whole note 2 s.
constexpr double beepMs = 42 * 1000.0 / 128;    // 328.125 ms
constexpr double beepRestMs = 2000.0 / 16;      // 125 ms
constexpr double chimeMs = 20 * 1000.0 / 128;   // 156.25 ms
constexpr double chimeRestMs = 2000.0 / 25;     // 80 ms
// A tone's faded edges fall below the detection threshold for a fraction of
// a millisecond; the frequency is counted over whole tones.
constexpr double lengthToleranceMs = 1.0;
constexpr double hertzTolerance = 3.0;

class CapturedSound : public ::testing::Test {
protected:
    CapturedSound()
        : device_("TICKORA_AUDIO_DEVICE", "file:'" + capturePath().string() + "',wav") {
        platform::installAudioDevice(nullptr);  // ALSA, at the device just named
    }

    std::filesystem::path capturePath() const { return folder_.path() / "capture.wav"; }

    Measurement capture(const std::function<void()>& play) {
        play();
        const std::optional<Capture> captured = readCapture(capturePath());
        if (!captured) {
            ADD_FAILURE() << "no capture at " << capturePath();
            return {};
        }
        EXPECT_EQ(captured->channels, 1);
        EXPECT_EQ(captured->bits, 16);
        rate_ = captured->rate;
        return measureTones(samples16(captured->samples), captured->rate);
    }

    int rate_ = 0;

private:
    TemporaryDirectory folder_;
    EnvironmentVariable device_;
};

struct SeriesCase {
    const char* name;
    BeepPitch pitch;
    BeepLength length;
    std::size_t tones;
    double hertz;
};

class BeepSeriesCapture : public CapturedSound, public ::testing::WithParamInterface<SeriesCase> {};

TEST_P(BeepSeriesCapture, HasItsCountOfTonesAtItsPitchEachFollowedByItsRest) {
    const SeriesCase& series = GetParam();
    const Measurement measured = capture([&] {
        EXPECT_TRUE(queueBeepSeries(series.pitch, series.length));
        waitBeepSeries();
        endBeepSeries();
    });
    ASSERT_EQ(measured.tones.size(), series.tones);
    for (const MeasuredTone& tone : measured.tones) {
        EXPECT_NEAR(tone.hertz, series.hertz, hertzTolerance);
        EXPECT_NEAR(tone.lengthMs, beepMs, lengthToleranceMs);
        EXPECT_NEAR(tone.restAfterMs, beepRestMs, lengthToleranceMs);
        EXPECT_LT(tone.edgePeak, measured.peak / 10);
    }
    // Tone after tone at the same distance: nothing is lost or doubled.
    for (std::size_t tone = 1; tone < measured.tones.size(); ++tone) {
        EXPECT_NEAR(measured.tones[tone].startMs - measured.tones[tone - 1].startMs, beepMs + beepRestMs, 0.1);
    }
    EXPECT_NEAR(measured.totalMs, static_cast<double>(series.tones) * (beepMs + beepRestMs), 1.0);
    // A moderate level: well clear of silence, half of full scale at most.
    EXPECT_GT(measured.peak, 4000);
    EXPECT_LT(measured.peak, 16384);
}

INSTANTIATE_TEST_SUITE_P(Series, BeepSeriesCapture,
                         ::testing::Values(SeriesCase{"HiShort", BeepPitch::hi, BeepLength::shortSeries, 10, 800},
                                           SeriesCase{"HiLong", BeepPitch::hi, BeepLength::longSeries, 85, 800},
                                           SeriesCase{"LowShort", BeepPitch::low, BeepLength::shortSeries, 10, 300},
                                           SeriesCase{"LowLong", BeepPitch::low, BeepLength::longSeries, 85, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CapturedSound, APitchOutsideTheTwoGivesTheRestsAlone) {
    const Measurement measured = capture([] {
        EXPECT_TRUE(queueBeepSeries(countdownBeepPitch(312), BeepLength::shortSeries));
        waitBeepSeries();
        endBeepSeries();
    });
    EXPECT_TRUE(measured.tones.empty());
    EXPECT_NEAR(measured.totalMs, 10 * beepRestMs, 1.0);
}

TEST_F(CapturedSound, TheHourlyChimeIsFourShortTonesNear750Hertz) {
    const Measurement measured = capture([] { playHourlyBeeps(platform::noWindow, false); });
    ASSERT_EQ(measured.tones.size(), 4U);
    for (const MeasuredTone& tone : measured.tones) {
        EXPECT_NEAR(tone.hertz, 750, hertzTolerance);
        EXPECT_NEAR(tone.lengthMs, chimeMs, lengthToleranceMs);
        EXPECT_NEAR(tone.restAfterMs, chimeRestMs, lengthToleranceMs);
    }
}

TEST_F(CapturedSound, ASecondSeriesCannotOpenTheDriverWhileTheFirstHoldsIt) {
    const Measurement measured = capture([] {
        EXPECT_TRUE(queueBeepSeries(BeepPitch::hi, BeepLength::shortSeries));
        EXPECT_EQ(platform::openSound(), platform::SoundResult::driverHeld);
        // Its queue calls change nothing of the series that plays.
        EXPECT_EQ(platform::setVoiceSound(1, 300U << 16, 42), platform::SoundResult::playing);
        waitBeepSeries();
        endBeepSeries();
        EXPECT_EQ(platform::openSound(), platform::SoundResult::ok);  // released at the end
        EXPECT_EQ(platform::closeSound(), platform::SoundResult::ok);
    });
    ASSERT_EQ(measured.tones.size(), 10U);
    EXPECT_NEAR(measured.tones.back().hertz, 800, hertzTolerance);
}

TEST(SpeakerWithoutDevice, ASeriesOnADeviceThatCannotBeOpenedIsSilentAndReturns) {
    EnvironmentVariable device("TICKORA_AUDIO_DEVICE", "no-such-device-of-tickora");
    platform::installAudioDevice(nullptr);
    EXPECT_TRUE(queueBeepSeries(BeepPitch::hi, BeepLength::longSeries));
    waitBeepSeries();
    endBeepSeries();
    EXPECT_EQ(platform::openSound(), platform::SoundResult::ok);
    EXPECT_EQ(platform::closeSound(), platform::SoundResult::ok);
}

}  // namespace
}  // namespace tickora::test
