// SPDX-License-Identifier: GPL-3.0-or-later
// The program in simulation mode with helpers for the timers: starting
// timers from the Timers dialog, moving the clock through the Time and Date
// dialog, and the finish boxes with the moment each opened.
#pragma once

#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"
#include "support/tone_measure.h"

#include <string>
#include <vector>

namespace tickora::test {

inline constexpr int stopwatch1 = timers::stopwatch1;
inline constexpr int stopwatch2 = timers::stopwatch1 + 1;
inline constexpr int countdown1 = timers::stopwatch1 + 2;
inline constexpr int countdown2 = timers::countdown2;

class TimersTest : public ProgramTest {
protected:
    struct Finished {
        std::int64_t at = 0;  // virtual milliseconds
        std::string text;
    };

    struct TimerToStart {
        int radio;
        const char* countdownFrom;  // typed before Start; nullptr types nothing
    };

    // Starts the program at `time`; finish boxes are recorded as they open
    // and, unless closeFinishBoxes_ is cleared, closed as soon as they take
    // clicks (a second later: they come by themselves). Other boxes are
    // closed.
    platform::Simulation& startAt(const char* time) {
        reactToBoxes([this](platform::MessageBoxState& box) {
            if (isFinishBox(box)) {
                finished_.push_back(Finished{simulation().now(), box.text});
            }
        });
        reactToReadyBoxes([this](platform::MessageBoxState& box) {
            if (!isFinishBox(box) || closeFinishBoxes_) {
                platform::pressMessageBoxButton(box, platform::IDOK);
            }
        });
        return start({.start = *platform::parseLocalTime(time)});
    }

    // Opens the Timers dialog from the system menu; the dialog or noWindow.
    platform::WindowHandle openTimers() {
        simulation().chooseSystemCommand(window(), timersCommand);
        const platform::WindowHandle dialog = platform::openDialog();
        return platform::dialogTemplateName(dialog) == timersTemplate ? dialog : platform::noWindow;
    }

    // Starts each timer in turn in one opening of the dialog, then OK.
    void startTimers(const std::vector<TimerToStart>& timersToStart) {
        const platform::WindowHandle dialog = openTimers();
        ASSERT_NE(dialog, platform::noWindow);
        simulation().act([&] {
            for (const TimerToStart& timer : timersToStart) {
                platform::clickDlgItem(dialog, timer.radio);
                if (timer.countdownFrom != nullptr) {
                    platform::typeIntoDlgItem(dialog, timers::countdownFrom, timer.countdownFrom);
                }
                platform::clickDlgItem(dialog, timers::startStop);
            }
            platform::clickDlgItem(dialog, platform::IDOK);
        });
        ASSERT_EQ(platform::openDialog(), platform::noWindow);
    }

    // Sets the clock through the program's Time and Date dialog, in the
    // 24-hour form: `date` month-day-year, `time` hours:minutes:seconds.
    void setClock(const char* date, const char* time) {
        simulation().chooseSystemCommand(window(), setTimeDateCommand);
        const platform::WindowHandle dialog = platform::openDialog();
        ASSERT_EQ(platform::dialogTemplateName(dialog), setDateTimeTemplate);
        simulation().act([&] {
            platform::clickDlgItem(dialog, setDateTime::form24);
            platform::typeIntoDlgItem(dialog, setDateTime::timeField, time);
            platform::typeIntoDlgItem(dialog, setDateTime::dateField, date);
            platform::clickDlgItem(dialog, platform::IDOK);
        });
        ASSERT_EQ(platform::openDialog(), platform::noWindow);
    }

    // Tones and rests of a sound the program played (16-bit mono).
    static Measurement measurePlayed(const platform::Simulation::PlayedSound& sound) {
        EXPECT_EQ(sound.format.channels, 1);
        EXPECT_EQ(sound.format.bitsPerSample, 16);
        return measureTones(samples16(sound.samples), sound.format.sampleRate);
    }

    static bool isFinishBox(const platform::MessageBoxState& box) { return box.text.starts_with("Countdown timer"); }

    std::vector<Finished> finished_;
    bool closeFinishBoxes_ = true;
};

}  // namespace tickora::test
