// SPDX-License-Identifier: GPL-3.0-or-later
// The tick on deadlines against the tick that takes every timer message: the
// same scenarios run both ways must leave the same trace of what a person
// sees and hears. The trace is taken at the granularity the clock promises:
// the caption, the window's place and whether it is shown, 600 ms after each
// whole second (by then a tick of every 500 ms has come too) unless a box
// is up; the boxes,
// dialogs, sounds and flashes by the second they came in; the files the
// program wrote, at the end. Where the deadlines are more exact (a caption
// on the second rather than up to half a second late) the trace cannot tell.
#include "alarms/alarm_entry.h"
#include "display/settings.h"
#include "platform/dialog.h"
#include "platform/time/clock.h"
#include "resources/dialog_templates.h"
#include "shell/activity_word.h"
#include "shell/system_menu.h"
#include "support/alarm_records.h"
#include "support/program_fixture.h"
#include "timers/timer_slots.h"

#include <functional>
#include <sstream>

namespace tickora::test {
namespace {

using namespace platform;

// Something a person or the desktop does at a virtual time (milliseconds
// after the start).
struct Step {
    std::int64_t at = 0;
    std::function<void(Simulation&, WindowHandle)> action;
};

struct Scenario {
    const char* name;
    const char* start;
    int seconds;  // how long it runs
    std::function<void(Settings&)> settings = [](Settings&) {};
    std::function<void(AlarmTable&)> alarms = [](AlarmTable&) {};
    std::vector<Step> steps = {};
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class TickReferenceTest : public ProgramTest, public testing::WithParamInterface<Scenario> {
protected:
    // Runs the scenario one way and writes down what a person would notice.
    std::string trace(bool everyMessage) {
        const Scenario& scenario = GetParam();
        writeConfiguration(scenario.settings, scenario.alarms);
        std::ostringstream out;
        reactToDialogs([&](WindowHandle dialog, const std::string& name) {
            out << second() << " dialog " << name << " \"" << getWindowText(dialog) << "\"\n";
        });
        // Notes and boxes are answered as soon as they take keys.
        reactToReadyDialogs([](WindowHandle dialog, const std::string& name) {
            if (name == alarmMessageTemplate) {
                pressDialogKey(dialog, VK_RETURN);
            }
        });
        Simulation& sim = start({.start = *parseLocalTime(scenario.start), .everyTimerMessage = everyMessage});
        std::size_t next = 0;
        for (int second = 0; second < scenario.seconds; ++second) {
            const std::int64_t sample = second * 1000 + 600;
            while (next < scenario.steps.size() && scenario.steps[next].at <= sample) {
                sim.runFor(scenario.steps[next].at - sim.now());
                scenario.steps[next].action(sim, window());
                ++next;
            }
            sim.runFor(sample - sim.now());
            // A countdown's box opens before the caption is composed again,
            // and the next tick brings it up to date: up to one 500-ms tick
            // later when every message comes, so under a box it is not read.
            const std::string caption = sim.topMessageBox() ? "under a box" : getWindowText(window());
            const Rect place = getWindowRect(window());
            out << second << " \"" << caption << "\" " << (isWindowVisible(window()) ? "shown" : "hidden")
                << ' ' << place.left << ',' << place.top << ',' << place.right << ',' << place.bottom << '\n';
        }
        for (const Simulation::ShownBox& box : sim.messageBoxes()) {
            out << "box \"" << box.title << "\" \"" << box.text << "\" answered " << box.result << '\n';
        }
        for (const Simulation::PlayedSound& sound : sim.soundsPlayed()) {
            out << "sound at " << sound.startedAt / 1000 << " s, " << sound.samples.size() << " bytes"
                << (sound.cutOff ? ", cut off" : "") << '\n';
        }
        for (const Simulation::FlashChange& change : sim.flashChanges(window())) {
            out << "flash " << (change.flashed ? "on" : "off") << " at " << change.at / 1000 << " s\n";
        }
        sim.endSession();
        releaseInstanceLock();
        const std::vector<char> configuration = readFile("TICKORA.CFG");
        const std::vector<char> profile = readFile("TICKORA.INI");
        out << "configuration " << std::string(configuration.begin(), configuration.end()).size() << " bytes, "
            << std::hash<std::string>{}(std::string(configuration.begin(), configuration.end())) << '\n';
        out << "profile:\n" << std::string(profile.begin(), profile.end());
        return out.str();
    }

    std::int64_t second() { return simulation().now() / 1000; }
};

TEST_P(TickReferenceTest, SameTraceBothWays) {
    const std::string reference = trace(true);
    const std::string onDeadlines = trace(false);
    EXPECT_EQ(onDeadlines, reference);
    // The trace saw something happen: at least the caption.
    EXPECT_GT(std::count(reference.begin(), reference.end(), '\n'), GetParam().seconds);
}

const auto seconds = [](Settings& record) { record.showSeconds = 1; };

INSTANTIATE_TEST_SUITE_P(
    Scenarios, TickReferenceTest,
    testing::Values(
        Scenario{"the hour with its chime", "1994-07-07 15:59:40", 40,
                 [](Settings& record) {
                     record.hourlyAlertOn = 1;
                     record.hourlySound = hourlyAlert::speakerBeep;
                 }},
        Scenario{"midnight with seconds and the date", "1994-07-07 23:59:50", 20, seconds},
        Scenario{"a blinking colon", "1994-07-07 15:04:10", 8, [](Settings& record) { record.blinkColon = 1; }},
        Scenario{"an alarm with beeps and a note", "1994-07-07 15:04:50", 25, [](Settings&) {},
                 [](AlarmTable& table) {
                     setOneDateNote(table[2], 1994, 7, 7, 15, 5, "Tea");
                     table[2].sound = alarmSettings::soundBeep;
                     table[2].beepPitch = alarmSettings::pitchHi;
                     table[2].beepDuration = alarmSettings::lengthShort;
                 }},
        Scenario{"a stopwatch and a countdown from the Timers dialog", "1994-07-07 15:04:00", 75, seconds,
                 [](AlarmTable&) {},
                 {{2'300,
                   [](Simulation& sim, WindowHandle) {
                       sim.act([] {
                           for (const std::size_t slot : {std::size_t{0}, std::size_t{2}}) {
                               TimerSlot& timer = timerSlots()[slot];
                               timer.running = 1;
                               timer.markTime = elapsedMilliseconds() + (slot == 2 ? 60'000 : 0);
                           }
                       });
                   }}}},
        Scenario{"Delay mode hides and the mouse brings it back", "1994-07-07 15:04:00", 20,
                 [](Settings& record) {
                     record.saverMode = SaverMode::delay;
                     record.saverDelaySeconds = 5;
                 },
                 [](AlarmTable&) {},
                 {{12'250, [](Simulation& sim, WindowHandle) {
                       const Point cursor = getCursorPos();
                       sim.moveCursor(Point{cursor.x + 5, cursor.y});
                   }}}},
        Scenario{"Auto mode and a screen saver's window", "1994-07-07 15:04:00", 20, seconds, [](AlarmTable&) {},
                 {{5'300, [](Simulation& sim, WindowHandle) { sim.addForeignWindow("Saver"); }},
                  {12'100, [](Simulation& sim, WindowHandle) { sim.removeForeignWindow(foreignWindowBit | 0); }}}},
        Scenario{"hidden by a right click for seven seconds", "1994-07-07 15:04:00", 15, seconds,
                 [](AlarmTable&) {},
                 {{2'250, [](Simulation& sim, WindowHandle window) { sim.rightClickCaption(window); }}}},
        Scenario{"asleep over an alarm, which goes off late", "1994-07-07 15:04:00", 20, [](Settings&) {},
                 [](AlarmTable& table) { setOneDateNote(table[4], 1994, 7, 7, 15, 10, "Late"); },
                 {{3'100, [](Simulation& sim, WindowHandle) { sim.suspendFor(600'000); }}}},
        Scenario{"the clock set back by another program", "1994-07-07 15:04:00", 10, seconds, [](AlarmTable&) {},
                 {{4'200, [](Simulation& sim, WindowHandle) {
                       sim.setWallClock(*parseLocalTime("1994-07-07 09:00:00"));
                   }}}}),
    [](const testing::TestParamInfo<Scenario>& info) {
        std::string name;
        for (const char letter : std::string(info.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
        }
        return name;
    });

}  // namespace
}  // namespace tickora::test
