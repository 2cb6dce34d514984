// SPDX-License-Identifier: GPL-3.0-or-later
// An alarm's sound in the running program, in simulation mode: a WAVE file
// plays its repeats on after the note is answered; a file that cannot play
// is reported in the player's box before the note comes; a second WAVE
// file while the alarm's still plays is refused and the first plays on.
#include "alarms/alarm_entry.h"
#include "platform/dialog.h"
#include "platform/unbidden_guard.h"
#include "resources/dialog_templates.h"
#include "support/alarm_records.h"
#include "support/program_fixture.h"
#include "support/wave_bytes.h"

#include <cstring>
#include <string>
#include <vector>

namespace tickora::test {
namespace {

using namespace platform;
namespace choice = alarmSettings;

constexpr int waveRate = 11025;
constexpr std::size_t waveFrames = 11025;  // one second, 8-bit mono

class AlarmSoundTest : public ProgramTest {
protected:
    AlarmSoundTest() { writeBytes(wavePath(), waveFile(1, waveRate, 8, rampSamples(waveFrames, 1, 8))); }

    std::string wavePath() const { return file("ring.wav").string(); }

    // Starts a second before alarm 3's minute (7:05 unless `hour` and
    // `minute` say otherwise), the alarm with its note and its WAVE file
    // `wave` played `repeats` times; what opens is recorded in order, and
    // nothing is answered unless the test does so.
    Simulation& startWithWave(const std::string& wave, int repeats,
                              const std::function<void(Settings&)>& settingsChange = [](Settings&) {},
                              int hour = 7, int minute = 5) {
        writeConfiguration(settingsChange, [&](AlarmTable& table) {
            setOneDateNote(table[2], 1994, 7, 7, hour, minute, "Wake up");
            table[2].sound = choice::soundWave;
            std::strcpy(table[2].waveFile, wave.c_str());
            table[2].waveRepeat = static_cast<std::uint16_t>(repeats);
        });
        reactToBoxes([this](MessageBoxState& box) { opened_.push_back("box: " + box.text); });
        reactToReadyBoxes([](MessageBoxState&) {});
        reactToDialogs([this](WindowHandle, const std::string& name) { opened_.push_back("dialog: " + name); });
        LocalTime startAt = localTimeAt(localMilliseconds(LocalTime{1994, 7, 7, 0, hour, minute}) - 1'000);
        return start({.start = startAt});
    }

    // How many plays of the file each sound heard so far holds.
    std::vector<std::size_t> wavePlays() {
        std::vector<std::size_t> plays;
        for (const Simulation::PlayedSound& sound : simulation().soundsPlayed()) {
            if (sound.format.sampleRate == waveRate) {
                plays.push_back(sound.samples.size() / waveFrames);
            }
        }
        return plays;
    }

    std::vector<std::string> opened_;
};

TEST_F(AlarmSoundTest, AWaveFilePlaysItsRepeatsOnAfterTheNoteIsAnswered) {
    Simulation& sim = startWithWave(wavePath(), 3);
    sim.runFor(1'200 + unbiddenQuietMilliseconds);
    ASSERT_EQ(opened_, std::vector<std::string>{"dialog: " + std::string(alarmMessageTemplate)});
    sim.act([] { pressDialogKey(openDialog(), VK_RETURN); });
    ASSERT_EQ(openDialog(), noWindow);
    EXPECT_EQ(sim.audioOutputsOpen(), 1) << "the file plays on after the note";
    sim.runFor(5'000);
    EXPECT_EQ(wavePlays(), std::vector<std::size_t>{3});
    EXPECT_FALSE(sim.soundsPlayed().back().cutOff);
    EXPECT_EQ(sim.audioOutputsOpen(), 0);
}

TEST_F(AlarmSoundTest, AFileThatCannotPlayIsReportedBeforeTheNote) {
    Simulation& sim = startWithWave(file("missing.wav").string(), 1);
    sim.runFor(1'200 + unbiddenQuietMilliseconds);
    EXPECT_EQ(opened_, (std::vector<std::string>{"box: Failed to open file."}))
        << "the note waits for the player's box";
    ASSERT_NE(sim.topMessageBox(), nullptr);
    sim.act([&] { pressMessageBoxButton(*sim.topMessageBox(), IDOK); });
    sim.runFor(200);
    EXPECT_EQ(opened_, (std::vector<std::string>{"box: Failed to open file.",
                                                 "dialog: " + std::string(alarmMessageTemplate)}));
}

// The alarm's file holds the device for a hundred seconds; the hourly alert's
// file at 8:00 is refused with the player's box, and the alarm's plays on.
TEST_F(AlarmSoundTest, TheDeviceHeldByTheAlarmsFileRefusesTheHourlyFile) {
    Simulation& sim = startWithWave(
        wavePath(), 100,
        [this](Settings& record) {
            record.hourlyAlertOn = 1;
            record.hourlySound = hourlyAlert::waveFile;
            record.hourlyRepeatMode = hourlyAlert::repeat;
            record.hourlyRepeatCount = 1;
            std::strcpy(record.hourlyWaveFile, wavePath().c_str());
        },
        7, 59);
    sim.runFor(62'000);  // 8:00:01, 61 s into the alarm's file
    EXPECT_EQ(opened_, (std::vector<std::string>{"dialog: " + std::string(alarmMessageTemplate),
                                                 "box: Failed to open waveform output device."}));
    EXPECT_EQ(sim.soundsPlayed().size(), 1u);
    sim.runFor(100'000);
    EXPECT_EQ(wavePlays(), std::vector<std::size_t>{100}) << "the alarm's file played on to its end";
}

}  // namespace
}  // namespace tickora::test
