// SPDX-License-Identifier: GPL-3.0-or-later
// The caption's flash when an alarm goes off, in the running program in
// simulation mode: with FlashAlarm set the scan switches the caption to its
// flashed look and straight back at the moment the alarm goes off, as its
// note opens and its beeps start; with FlashAlarm off the caption is left
// alone.
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "support/flash_timeline.h"
#include "support/program_fixture.h"

#include <cstring>

namespace tickora::test {
namespace {

using namespace platform;

constexpr std::uint16_t beepSound = 556;

class AlarmFlashTest : public ProgramTest {};

TEST_F(AlarmFlashTest, TheCaptionFlashesOnceAsTheAlarmGoesOffWhenFlashAlarmIsSet) {
    struct Case {
        const char* flashAlarm;  // the profile's value
        bool flashes;
    };
    const Case cases[] = {{"1", true}, {"0", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string("FlashAlarm=") + row.flashAlarm);
        setProfileValue("FlashAlarm", row.flashAlarm);
        writeConfiguration([](Settings&) {}, [](AlarmTable& table) {
            AlarmEntry& alarm = table[6];
            alarm.enabled = 1;
            alarm.dateMode = repeatingMode;
            alarm.weekdays[4] = 1;  // 7 July 1994 is a Thursday
            alarm.everyWeek = 1;
            alarm.hour = 7;
            alarm.minute = 5;
            alarm.sound = beepSound;
            std::strcpy(alarm.note, "tea");
        });
        std::vector<std::int64_t> notesOpened;
        reactToDialogs([&](WindowHandle dialog, const std::string& name) {
            if (name == alarmMessageTemplate) {
                notesOpened.push_back(simulation().now());
                pressDialogKey(dialog, VK_RETURN);
            }
        });
        Simulation& sim = start({.start = *parseLocalTime("1994-07-07 07:04:58")});
        sim.runFor(5'000);

        ASSERT_EQ(notesOpened.size(), 1u);
        const std::vector<Simulation::PlayedSound> sounds = sim.soundsPlayed();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].startedAt, notesOpened[0]);
        const std::vector<Simulation::FlashChange> expected =
            row.flashes ? std::vector<Simulation::FlashChange>{{notesOpened[0], true}, {notesOpened[0], false}}
                        : std::vector<Simulation::FlashChange>{};
        EXPECT_EQ(describe(sim.flashChanges(window())), describe(expected));
        sim.endSession();
        releaseInstanceLock();
    }
}

}  // namespace
}  // namespace tickora::test
