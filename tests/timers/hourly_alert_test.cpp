// SPDX-License-Identifier: GPL-3.0-or-later
// The hourly alert in the running program, in simulation mode: the WAVE
// file's count for the new hour, the speaker chime heard on the simulation's
// sound device with the caption flashed meanwhile, the clock set through the
// program, switching the alert on in a new hour; and the Hourly Alert
// Settings dialog.
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/chooser_pick.h"
#include "support/current_directory.h"
#include "support/flash_timeline.h"
#include "support/program_fixture.h"
#include "support/temporary_directory.h"
#include "support/tone_measure.h"
#include "support/wave_bytes.h"
#include "timers/hourly_alert.h"
#include "timers/timers_fixture.h"

#include <cstring>

namespace tickora::test {
namespace {

using namespace platform;
namespace id = hourlyAlert;

constexpr int waveRate = 11025;
constexpr std::size_t waveFrames = 110;  // 10 ms, 8-bit mono

class HourlyAlertTest : public TimersTest {
protected:
    HourlyAlertTest() { writeBytes(wavePath(), waveFile(1, waveRate, 8, rampSamples(waveFrames, 1, 8))); }

    std::filesystem::path wavePath() const { return folder_.path() / "chime.wav"; }

    // Starts the program with the alert as `change` sets it, alert on.
    Simulation& startWith(const char* time, const std::function<void(Settings&)>& change) {
        writeConfiguration([&](Settings& record) {
            record.hourlyAlertOn = 1;
            std::strcpy(record.hourlyWaveFile, wavePath().c_str());
            change(record);
        });
        return startAt(time);
    }

    // How many plays of the file each sound heard so far holds (a count of
    // 0 opens the device, but nothing is heard).
    std::vector<std::size_t> wavePlays() {
        std::vector<std::size_t> plays;
        for (const Simulation::PlayedSound& sound : simulation().soundsPlayed()) {
            if (sound.format.sampleRate == waveRate && !sound.samples.empty()) {
                plays.push_back(sound.samples.size() / waveFrames);
            }
        }
        return plays;
    }

    std::size_t chimes() {
        std::size_t count = 0;
        for (const Simulation::PlayedSound& sound : simulation().soundsPlayed()) {
            count += sound.format.sampleRate != waveRate ? 1 : 0;
        }
        return count;
    }

    WindowHandle openHourlyAlert() {
        simulation().chooseSystemCommand(window(), hourlyAlertCommand);
        const WindowHandle dialog = openDialog();
        EXPECT_EQ(dialogTemplateName(dialog), hourlyAlertTemplate);
        return dialog;
    }

    void act(std::function<void()> action) { simulation().act(std::move(action)); }

private:
    TemporaryDirectory folder_;
};

TEST(HourlyAlertCount, OncePerHourOfTheTwelveHourClock) {
    const int expected[24] = {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int hour = 0; hour < 24; ++hour) {
        EXPECT_EQ(playsForHour(hour), expected[hour]) << hour;
    }
}

// The file plays at the first check in the new hour, as often as the mode
// says, and not again in that hour.
TEST_F(HourlyAlertTest, WaveFilePlaysForTheNewHour) {
    struct Case {
        const char* before;  // two seconds before the hour
        std::uint16_t mode;
        std::uint16_t count;
        std::vector<std::size_t> plays;
    };
    const Case cases[] = {
        {"1994-07-07 23:59:58", id::oncePerHour, 1, {12}},
        {"1994-07-07 11:59:58", id::oncePerHour, 1, {12}},
        {"1994-07-07 12:59:58", id::oncePerHour, 1, {1}},
        {"1994-07-07 00:59:58", id::oncePerHour, 1, {1}},
        {"1994-07-07 22:59:58", id::oncePerHour, 1, {11}},
        {"1994-07-07 22:59:58", id::repeat, 3, {3}},
        {"1994-07-07 22:59:58", id::repeat, 0, {}},       // a typed 0 plays nothing
        {"1994-07-07 22:59:58", id::repeat, 40000, {}},   // widened with its sign: negative
        {"1994-07-07 22:59:58", 1007, 3, {}},             // no such mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " mode " + std::to_string(c.mode));
        Simulation& sim = startWith(c.before, [&](Settings& record) {
            record.hourlySound = id::waveFile;
            record.hourlyRepeatMode = c.mode;
            record.hourlyRepeatCount = c.count;
        });
        sim.runFor(1'900);
        EXPECT_TRUE(wavePlays().empty());
        sim.runFor(60'000);
        EXPECT_EQ(wavePlays(), c.plays);
        EXPECT_EQ(chimes(), 0u);
        EXPECT_TRUE(boxTexts().empty());
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(HourlyAlertTest, NothingWhenOffOrWithoutAFile) {
    struct Case {
        const char* name;
        std::uint16_t on;
        std::uint16_t sound;
        bool withFile;
    };
    const Case cases[] = {
        {"off", 0, id::speakerBeep, true},
        {"on as 2: only 1 counts", 2, id::speakerBeep, true},
        {"wave without a file", 1, id::waveFile, false},
        {"another sound", 1, 1003, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation& sim = startWith("1994-07-07 15:59:58", [&](Settings& record) {
            record.hourlyAlertOn = c.on;
            record.hourlySound = c.sound;
            if (!c.withFile) {
                record.hourlyWaveFile[0] = '\0';
            }
        });
        sim.runFor(5'000);
        EXPECT_TRUE(sim.soundsPlayed().empty());
        sim.endSession();
        releaseInstanceLock();
    }
}

// The chime as heard: four short tones near 750 Hz, once per hour change.
TEST_F(HourlyAlertTest, SpeakerChimeIsFourTonesNear750Hertz) {
    Simulation& sim = startWith("1994-07-07 15:59:58", [](Settings& record) { record.hourlySound = id::speakerBeep; });
    sim.runFor(1'900);
    EXPECT_EQ(chimes(), 0u);
    sim.runFor(10'000);
    const std::vector<Simulation::PlayedSound> sounds = sim.soundsPlayed();
    ASSERT_EQ(sounds.size(), 1u);
    const Measurement measured = measurePlayed(sounds[0]);
    ASSERT_EQ(measured.tones.size(), 4u);
    for (const MeasuredTone& tone : measured.tones) {
        EXPECT_NEAR(tone.hertz, 750, 3);
        EXPECT_NEAR(tone.lengthMs, 20 * 1000.0 / 128, 1.0);
    }
    EXPECT_FALSE(sounds[0].cutOff);
    // FlashHourly is on by default: the caption is flashed while the chime
    // sounds, and normal again when it ends.
    EXPECT_TRUE(flashedThroughout(sim.flashChanges(window()), sounds[0].startedAt, sounds[0].endsAt));
    sim.runFor(60'000);
    EXPECT_EQ(sim.soundsPlayed().size(), 1u);
}

TEST_F(HourlyAlertTest, WithFlashHourlyOffTheChimeLeavesTheCaptionAlone) {
    setProfileValue("FlashHourly", "0");
    Simulation& sim = startWith("1994-07-07 15:59:58", [](Settings& record) { record.hourlySound = id::speakerBeep; });
    sim.runFor(10'000);
    EXPECT_EQ(chimes(), 1u);
    const std::vector<Simulation::FlashChange> changes = sim.flashChanges(window());
    EXPECT_TRUE(changes.empty()) << describe(changes);
}

// Setting the clock through the program does not chime; the clock going
// over the hour by itself does, also backwards.
TEST_F(HourlyAlertTest, NoChimeAfterSetTimeDate) {
    Simulation& sim = startWith("1994-07-07 15:59:00", [](Settings& record) { record.hourlySound = id::speakerBeep; });
    setClock("7-07-1994", "17:30:00");
    sim.runFor(5'000);
    EXPECT_EQ(chimes(), 0u);
    setClock("7-07-1994", "12:00:00");
    sim.runFor(5'000);
    EXPECT_EQ(chimes(), 0u);
    sim.runFor(3'600'000);
    EXPECT_EQ(chimes(), 1u);
}

// While the alert is off the hour is not followed: switched on in a later
// hour, it sounds at once.
TEST_F(HourlyAlertTest, SwitchedOnInANewHourChimesAtOnce) {
    Simulation& sim = startWith("1994-07-07 15:59:50", [](Settings& record) {
        record.hourlyAlertOn = 0;
        record.hourlySound = id::speakerBeep;
    });
    sim.runFor(20'000);
    EXPECT_EQ(chimes(), 0u);
    const WindowHandle dialog = openHourlyAlert();
    act([&] {
        clickDlgItem(dialog, id::alertOn);
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(settings().hourlyAlertOn, 1);
    sim.runFor(600);
    EXPECT_EQ(chimes(), 1u);
    sim.runFor(60'000);
    EXPECT_EQ(chimes(), 1u);
}

// While the clock is an icon, or hidden by a right click, no check runs, so
// the hour that changes then is not heard at its change; the first check
// once the clock is back sounds it once, for the hour it is then, however
// many hours and ticks went by. An icon that stays within one hour sounds
// nothing.
TEST_F(HourlyAlertTest, AnHourMissedWhileAwaySoundsOnceWhenTheClockIsBack) {
    enum class Away { icon, hiddenByClick };
    struct Case {
        const char* name;
        Away away;
        std::uint16_t sound;
        const char* start;
        std::int64_t awayFor;  // milliseconds, from a second after the start
        std::size_t chimes;
        std::vector<std::size_t> plays;
    };
    const Case cases[] = {
        {"icon over one hour", Away::icon, id::speakerBeep, "1994-07-07 15:58:30", 5 * 60'000, 1, {}},
        // Restored at 17:08: five plays.
        {"icon over two hours", Away::icon, id::waveFile, "1994-07-07 15:58:30", 70 * 60'000, 0, {5}},
        {"icon within the hour", Away::icon, id::speakerBeep, "1994-07-07 15:58:30", 60'000, 0, {}},
        // Hidden at 15:59:57, back after seven whole seconds.
        {"hidden by a click over the hour", Away::hiddenByClick, id::speakerBeep, "1994-07-07 15:59:56", 6'500, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation& sim = startWith(c.start, [&](Settings& record) { record.hourlySound = c.sound; });
        sim.runFor(1'000);
        if (c.away == Away::icon) {
            sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
            ASSERT_TRUE(isIconic(window()));
        } else {
            sim.rightClickCaption(window());
            ASSERT_FALSE(isWindowVisible(window()));
        }
        sim.runFor(c.awayFor);
        EXPECT_EQ(chimes(), 0u);
        EXPECT_TRUE(wavePlays().empty());
        if (c.away == Away::icon) {
            sim.act([&] { postMessage(window(), WM_SYSCOMMAND, SC_RESTORE, 0); });
            ASSERT_FALSE(isIconic(window()));
        }
        sim.runFor(1'000);
        ASSERT_TRUE(isWindowVisible(window()));
        EXPECT_EQ(chimes(), c.chimes);
        EXPECT_EQ(wavePlays(), c.plays);
        sim.runFor(20'000);  // forty checks more, in the same hour
        EXPECT_EQ(chimes(), c.chimes);
        EXPECT_EQ(wavePlays(), c.plays);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(HourlyAlertTest, DialogShowsTheSettingsAndOkStoresThem) {
    startWith("1994-07-07 15:30:00", [](Settings& record) {
        record.hourlyAlertOn = 0;
        record.hourlySound = id::speakerBeep;
        record.hourlyRepeatMode = id::repeat;
        record.hourlyRepeatCount = 7;
    });
    const WindowHandle dialog = openHourlyAlert();
    EXPECT_EQ(getWindowText(dialog), "Hourly Alert Settings");
    EXPECT_EQ(isDlgButtonChecked(dialog, id::alertOn), 0);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::speakerBeep), 1);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::waveFile), 0);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::repeat), 1);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::oncePerHour), 0);
    EXPECT_EQ(getDlgItemText(dialog, id::fileName, 200), wavePath().string());
    EXPECT_EQ(getDlgItemText(dialog, id::count, 20), "7");
    act([&] {
        clickDlgItem(dialog, id::alertOn);
        clickDlgItem(dialog, id::waveFile);
        clickDlgItem(dialog, id::oncePerHour);
        EXPECT_EQ(isDlgButtonChecked(dialog, id::speakerBeep), 0);
        EXPECT_EQ(isDlgButtonChecked(dialog, id::repeat), 0);
        typeIntoDlgItem(dialog, id::fileName, "/tmp/other.wav");
        typeIntoDlgItem(dialog, id::count, "0");
    });
    // The choices reach the record only with OK.
    EXPECT_EQ(settings().hourlySound, id::speakerBeep);
    act([&] { clickDlgItem(dialog, IDOK); });
    const Settings& record = settings();
    EXPECT_EQ(record.hourlyAlertOn, 1);
    EXPECT_EQ(record.hourlySound, id::waveFile);
    EXPECT_EQ(record.hourlyRepeatMode, id::oncePerHour);
    EXPECT_STREQ(record.hourlyWaveFile, "/tmp/other.wav");
    EXPECT_EQ(record.hourlyRepeatCount, 0);
    // Saved at once, and the menu item is checked.
    const std::vector<char> saved = readFile("TICKORA.CFG");
    ASSERT_GE(saved.size(), sizeof(Settings));
    Settings written{};
    std::memcpy(&written, saved.data(), sizeof written);
    EXPECT_EQ(written.hourlyAlertOn, 1);
    EXPECT_STREQ(written.hourlyWaveFile, "/tmp/other.wav");
    // Checking the item again finds it checked already.
    EXPECT_EQ(checkMenuItem(getSystemMenu(window()), hourlyAlertCommand, MF_BYCOMMAND | MF_CHECKED),
              static_cast<int>(MF_CHECKED));
}

TEST_F(HourlyAlertTest, CancelStoresNothing) {
    startWith("1994-07-07 15:30:00", [](Settings& record) { record.hourlySound = id::speakerBeep; });
    const WindowHandle dialog = openHourlyAlert();
    act([&] {
        clickDlgItem(dialog, id::alertOn);
        clickDlgItem(dialog, id::waveFile);
        typeIntoDlgItem(dialog, id::count, "5");
        clickDlgItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(settings().hourlyAlertOn, 1);
    EXPECT_EQ(settings().hourlySound, id::speakerBeep);
    EXPECT_EQ(settings().hourlyRepeatCount, 1);
}

// The spin steps between 1 and 99; a typed count beyond is taken as it is.
TEST_F(HourlyAlertTest, SpinKeepsTheCountBetweenOneAndNinetyNine) {
    struct Case {
        const char* typed;
        int code;
        const char* after;
    };
    const Case cases[] = {
        {"5", SB_LINEUP, "6"},    {"5", SB_LINEDOWN, "4"},  {"99", SB_LINEUP, "99"}, {"1", SB_LINEDOWN, "1"},
        {"0", SB_LINEDOWN, "0"},  {"0", SB_LINEUP, "1"},    {"150", SB_LINEUP, "150"}, {"150", SB_LINEDOWN, "149"},
        {"abc", SB_LINEUP, "1"},  {"7", SB_PAGEUP, "7"},
    };
    startWith("1994-07-07 15:30:00", [](Settings&) {});
    const WindowHandle dialog = openHourlyAlert();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.code));
        act([&] {
            typeIntoDlgItem(dialog, id::count, c.typed);
            scrollDlgItem(dialog, id::countSpin, c.code);
        });
        EXPECT_EQ(getDlgItemText(dialog, id::count, 20), c.after);
    }
}

// A file that cannot play gives one message box for the change of hour,
// however long the box stays open while the clock ticks under it.
TEST_F(HourlyAlertTest, AFileThatCannotPlayGivesOneBoxPerHour) {
    const std::filesystem::path folder = file("sounds");
    std::filesystem::create_directories(folder / "a folder.wav");
    writeBytes(folder / "truncated.wav",
               riff(concat({chunk("fmt ", formatChunkData(1, waveRate, 8)), chunk("data", Bytes(100), 4000)})));
    writeBytes(folder / "96k.wav", waveFile(1, 96000, 8, rampSamples(waveFrames, 1, 8)));
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing.wav", "Failed to open file."},
        {"truncated.wav", "Failed to read data chunk."},
        {"a folder.wav", "Failed to open file."},
        {"96k.wav", "The waveform device can't play this format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Simulation& sim = startWith("1994-07-07 15:59:58", [&](Settings& record) {
            record.hourlySound = id::waveFile;
            record.hourlyRepeatMode = id::repeat;
            std::strcpy(record.hourlyWaveFile, (folder / c.file).c_str());
        });
        reactToBoxes([](MessageBoxState&) {});  // the person is away: the box stays
        reactToReadyBoxes([](MessageBoxState&) {});
        sim.runFor(35'000);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
        sim.endSession();
        releaseInstanceLock();
    }
}

// The next change of hour while the first box is still open gives the
// second box; closing both, the last first, leaves the hour marked as the
// later one, so nothing sounds again until the hour after.
TEST_F(HourlyAlertTest, BoxesLeftOpenOverTwoHoursEachCountOnce) {
    Simulation& sim = startWith("1994-07-07 15:59:58", [&](Settings& record) {
        record.hourlySound = id::waveFile;
        std::strcpy(record.hourlyWaveFile, file("missing.wav").c_str());
    });
    reactToBoxes([](MessageBoxState&) {});  // both stay until the person comes back
    reactToReadyBoxes([](MessageBoxState&) {});
    sim.runFor(61 * 60'000);
    EXPECT_EQ(boxTexts().size(), 2u);
    for (int box = 0; box < 2; ++box) {
        ASSERT_NE(sim.topMessageBox(), nullptr);
        sim.act([&] { pressMessageBoxButton(*sim.topMessageBox(), IDOK); });
    }
    sim.runFor(30'000);
    EXPECT_EQ(boxTexts().size(), 2u);
}

// The WAVE file of the hourly alert named with a letter beyond ASCII ("ö",
// one byte in the record), typed or chosen, plays at the change of hour; a
// chosen file also chooses the WAVE sound.
TEST_F(HourlyAlertTest, ANameWithALetterBeyondAsciiTypedOrChosen) {
    const CurrentDirectoryGuard keep;  // the chooser moves through folders
    const std::filesystem::path folder = file("sounds");
    std::filesystem::create_directories(folder);
    writeBytes(folder / "Wecker \xC3\xB6.wav", waveFile(1, waveRate, 8, rampSamples(waveFrames, 1, 8)));
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "typed");
        reactToDialogs([&](WindowHandle dialog, const std::string& name) {
            if (name == fileOpenTemplate) {
                pickInChooser(dialog, folder.string(), "Wecker \xF6.wav");
            }
        });
        Simulation& sim = startWith("1994-07-07 15:59:00", [](Settings& record) {
            record.hourlySound = id::speakerBeep;
            record.hourlyRepeatMode = id::repeat;
            record.hourlyWaveFile[0] = '\0';
        });
        const WindowHandle dialog = openHourlyAlert();
        act([&] {
            if (chosen) {
                clickDlgItem(dialog, id::listFiles);
            } else {
                clickDlgItem(dialog, id::waveFile);
                typeIntoDlgItem(dialog, id::fileName, folder.string() + "/Wecker \xF6.wav");
            }
        });
        EXPECT_EQ(getDlgItemText(dialog, id::fileName, 200), folder.string() + "/Wecker \xF6.wav");
        EXPECT_EQ(isDlgButtonChecked(dialog, id::waveFile), 1);
        EXPECT_EQ(isDlgButtonChecked(dialog, id::speakerBeep), 0);
        act([&] { clickDlgItem(dialog, IDOK); });
        EXPECT_EQ(settings().hourlySound, id::waveFile);
        sim.runFor(61'000);
        EXPECT_EQ(wavePlays(), std::vector<std::size_t>{1});
        EXPECT_TRUE(boxTexts().empty());
        sim.endSession();
        releaseInstanceLock();
    }
}

// OK asks about an alert that is to play a WAVE file with none named; No
// keeps the dialog open with nothing stored. An alert switched off is not
// asked about.
TEST_F(HourlyAlertTest, AWaveChoiceWithoutAFileIsAskedAbout) {
    struct Case {
        bool alertOn;
        int answer;
        bool asked;
        bool stored;
    };
    const Case cases[] = {{true, IDNO, true, false}, {true, IDYES, true, true}, {false, IDNO, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alertOn) + " " + std::to_string(c.answer));
        Simulation& sim = startWith("1994-07-07 15:30:00", [](Settings& record) {
            record.hourlyAlertOn = 0;
            record.hourlySound = id::speakerBeep;
        });
        reactToBoxes([&](MessageBoxState& box) { pressMessageBoxButton(box, c.answer); });
        const WindowHandle dialog = openHourlyAlert();
        act([&] {
            if (c.alertOn) {
                clickDlgItem(dialog, id::alertOn);
            }
            clickDlgItem(dialog, id::waveFile);
            typeIntoDlgItem(dialog, id::fileName, "");
            clickDlgItem(dialog, IDOK);
        });
        const std::vector<std::string> question{
            "The hourly alert is to play a WAVE file, but no file is named, so it will sound nothing. Are you sure "
            "you want to continue with this selection?"};
        EXPECT_EQ(boxTexts(), c.asked ? question : std::vector<std::string>{});
        EXPECT_EQ(openDialog() == dialog, !c.stored);
        EXPECT_EQ(settings().hourlySound, c.stored ? id::waveFile : id::speakerBeep);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(HourlyAlertTest, PlayNowPlaysTheFileInTheField) {
    startWith("1994-07-07 15:30:00", [](Settings& record) { record.hourlyWaveFile[0] = '\0'; });
    const WindowHandle dialog = openHourlyAlert();
    act([&] { typeIntoDlgItem(dialog, id::fileName, wavePath().string()); });
    act([&] { clickDlgItem(dialog, id::playNow); });
    simulation().runFor(5'000);  // it plays while the program's messages go on
    EXPECT_EQ(wavePlays(), std::vector<std::size_t>{1});
}

}  // namespace
}  // namespace tickora::test
