// SPDX-License-Identifier: GPL-3.0-or-later
// The clock while an alarm or a countdown rings, in simulation mode: the
// caption keeps the time under a note or a box, later alarms still go off,
// and no wait for a sound stops the program's messages.
#include "alarms/alarm_entry.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/alarm_records.h"
#include "support/current_directory.h"
#include "support/program_fixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tickora::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;
namespace choice = alarmSettings;

class RingingTest : public ProgramTest {
protected:
    // Starts at `time` with the settings and alarms as the changes set them;
    // every note stays open, and the caption at each note's opening is kept.
    Simulation& startWith(const char* time, const std::function<void(Settings&)>& settingsChange,
                          const std::function<void(AlarmTable&)>& alarmsChange) {
        writeConfiguration(settingsChange, alarmsChange);
        reactToDialogs([this](WindowHandle dialog, const std::string& name) {
            if (name == alarmMessageTemplate) {
                notes_.push_back(Note{getWindowText(dialog), getWindowText(window())});
            }
        });
        return start({.start = *parseLocalTime(time)});
    }

    // A One Date alarm of 7 July 1994 with a note, silent.
    static void noteAlarm(AlarmEntry& alarm, int hour, int minute, const char* note) {
        setOneDateNote(alarm, 1994, 7, 7, hour, minute, note);
    }

    static void longBeeps(AlarmEntry& alarm) {
        alarm.sound = choice::soundBeep;
        alarm.beepPitch = choice::pitchHi;
        alarm.beepDuration = choice::lengthLong;
    }

    std::string caption() { return getWindowText(window()); }

    struct Note {
        std::string title;
        std::string captionAtOpening;
    };
    std::vector<Note> notes_;
};

// The long series: 85 tones of 42/128 s, each followed by a sixteenth note's rest.
constexpr double longSeriesMs = 85 * (42 * 1000.0 / 128 + 2000.0 / 16);

TEST_F(RingingTest, TheNoteOpensBesideItsMinuteAndTheCaptionGoesOnWhileItIsUp) {
    Simulation& sim = startWith("1994-07-07 07:04:50", [](Settings&) {}, [](AlarmTable& table) {
        noteAlarm(table[2], 7, 5, "Coffee");
        noteAlarm(table[5], 7, 7, "Later");
    });
    sim.runFor(11'000);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].title, "Alarm 3 - 7:05  (One Date)");
    EXPECT_NE(notes_[0].captionAtOpening.find(" 7:05 AM"), std::string::npos) << notes_[0].captionAtOpening;
    // The first note stays up; the caption keeps the minutes, and the alarm
    // of a later minute opens its note over the first.
    sim.runFor(3 * 60'000);
    EXPECT_NE(caption().find(" 7:08 AM"), std::string::npos) << caption();
    ASSERT_EQ(notes_.size(), 2u);
    EXPECT_EQ(notes_[1].title, "Alarm 6 - 7:07  (One Date)");
    EXPECT_NE(notes_[1].captionAtOpening.find(" 7:07 AM"), std::string::npos) << notes_[1].captionAtOpening;
    EXPECT_NE(openDialog(), noWindow);
}

TEST_F(RingingTest, SecondsGoOnEverySecondWhileTheNoteIsUp) {
    Simulation& sim = startWith("1994-07-07 07:04:58", [](Settings& record) { record.showSeconds = 1; },
                                [](AlarmTable& table) { noteAlarm(table[0], 7, 5, "Up"); });
    sim.runFor(2'100);
    ASSERT_EQ(notes_.size(), 1u);
    for (const char* shown : {"7:05:01", "7:05:02", "7:05:03", "7:05:04", "7:05:05"}) {
        sim.runFor(1'000);
        EXPECT_NE(caption().find(shown), std::string::npos) << "expected " << shown << " in " << caption();
    }
    EXPECT_NE(openDialog(), noWindow);
}

TEST_F(RingingTest, TheCaptionGoesOnWhileACountdownsBoxIsUp) {
    reactToBoxes([](MessageBoxState&) {});  // the person has not seen it yet
    // Started well inside a minute, so the box comes in the middle of one.
    Simulation& sim = startWith("1994-07-07 07:04:10", [](Settings&) {}, [](AlarmTable&) {});
    sim.chooseSystemCommand(window(), timersCommand);
    const WindowHandle dialog = openDialog();
    ASSERT_NE(dialog, noWindow);
    sim.act([&] {
        clickDlgItem(dialog, timers::countdown2 - 1);
        typeIntoDlgItem(dialog, timers::countdownFrom, "1");
        clickDlgItem(dialog, timers::startStop);
        clickDlgItem(dialog, IDOK);
    });
    sim.runFor(61'000);
    ASSERT_NE(sim.topMessageBox(), nullptr);
    EXPECT_EQ(sim.topMessageBox()->text, "Countdown timer 1 finished.");
    // The countdown is gone from the caption under its box: the time is back
    // within a tick, not at the next minute.
    sim.runFor(600);
    EXPECT_TRUE(caption().starts_with(" 7:05 AM")) << caption();
    sim.runFor(2 * 60'000);
    EXPECT_TRUE(caption().starts_with(" 7:07 AM")) << caption();
    EXPECT_NE(sim.topMessageBox(), nullptr);
}

// The hourly chime falls due while an alarm's long series holds the speaker:
// the chime is dropped at once, and the note answers a press of OK in the
// same tick, which cuts the series off there.
TEST_F(RingingTest, AChimeDuringAnAlarmsLongSeriesIsDroppedAndTheNoteAnswersAtOnce) {
    Simulation& sim = startWith(
        "1994-07-07 07:59:50",
        [](Settings& record) {
            record.hourlyAlertOn = 1;
            record.hourlySound = hourlyAlert::speakerBeep;
        },
        [&](AlarmTable& table) {
            noteAlarm(table[0], 7, 59, "Rings long");
            longBeeps(table[0]);
        });
    sim.runFor(300);  // the first scan; the hour the clock started in has no chime
    ASSERT_EQ(notes_.size(), 1u);
    ASSERT_EQ(sim.soundsPlayed().size(), 1u);
    sim.runFor(10'300);  // 8:00:00.6, the chime's hour
    EXPECT_NE(caption().find(" 8:00 AM"), std::string::npos) << caption();
    EXPECT_LT(sim.now(), 11'000) << "nothing waited out the alarm's series";
    const std::int64_t pressedAt = sim.now();
    sim.act([] { pressDialogKey(openDialog(), VK_RETURN); });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_LT(sim.now() - pressedAt, 200);
    sim.runFor(60'000);
    const std::vector<Simulation::PlayedSound> sounds = sim.soundsPlayed();
    ASSERT_EQ(sounds.size(), 1u) << "the chime that found the speaker held is dropped";
    EXPECT_TRUE(sounds[0].cutOff);
    EXPECT_LT(sounds[0].samples.size(), std::size_t{2} * 44100 * 12);  // about 11 s of the 38.5 heard
}

// A Run Program alarm with the long series starts its program when the
// series has played; meanwhile the caption goes on, second by second.
TEST_F(RingingTest, TheWaitForTheSeriesBeforeTheProgramKeepsTheCaptionGoing) {
    const CurrentDirectoryGuard keep;  // the clock moves into the program's folder
    const fs::path started = file("started");
    const fs::path program = file("mark");
    std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_LT(program.string().size(), 120u);
    Simulation& sim = startWith("1994-07-07 07:04:59", [](Settings& record) { record.showSeconds = 1; },
                                [&](AlarmTable& table) {
                                    noteAlarm(table[0], 7, 5, "");
                                    longBeeps(table[0]);
                                    table[0].action = choice::actionProgram;
                                    std::strcpy(table[0].program, program.c_str());
                                });
    sim.runFor(21'000);  // 7:05:20, half way through the series
    EXPECT_NE(caption().find("7:05:20"), std::string::npos) << caption();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(started)) << "the program waits for the whole series";
    sim.runFor(static_cast<std::int64_t>(longSeriesMs) - 20'000 + 1'000);
    for (int tries = 0; tries < 300 && !fs::exists(started); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(started));
    const std::vector<Simulation::PlayedSound> sounds = sim.soundsPlayed();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FALSE(sounds[0].cutOff);
    EXPECT_TRUE(notes_.empty());
}

}  // namespace
}  // namespace tickora::test
