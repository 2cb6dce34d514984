// SPDX-License-Identifier: GPL-3.0-or-later
// The Preferences dialog through the program in simulation mode: what it
// shows at opening, the preview as a person changes the choices, and what
// OK and Cancel leave behind.
#include "display/preferences_dialog.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/config_store.h"
#include "shell/shell_state.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;
namespace id = preferences;

class PreferencesTest : public ProgramTest {
protected:
    WindowHandle open() {
        simulation().chooseSystemCommand(window(), preferencesCommand);
        EXPECT_EQ(dialogTemplateName(openDialog()), "PREFERENCES");
        return openDialog();
    }
    void act(std::function<void()> action) { simulation().act(std::move(action)); }
    std::string preview(WindowHandle dialog) const { return getDlgItemText(dialog, id::preview, 200); }
};

TEST_F(PreferencesTest, OpensWithTheLiveSettings) {
    writeConfiguration([](Settings& record) {
        record.showSeconds = 1;
        record.monthFormat = 308;
        std::strcpy(record.timeSeparator, ".");
        record.saverDelaySeconds = 65;
        record.saverDelayMinutes = 1;
    });
    start();
    const WindowHandle dialog = open();
    EXPECT_EQ(isDlgButtonChecked(dialog, id::showSeconds), 1);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::stayInFront), 1);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::upperCaseAmPm), 1);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::orderMdy), 1);
    EXPECT_EQ(isDlgButtonChecked(dialog, id::saverAuto), 1);
    EXPECT_EQ(getDlgItemText(dialog, id::timeSeparator, 10), ".");
    EXPECT_EQ(getDlgItemText(dialog, id::delayTime, 10), "1:05");
    EXPECT_EQ(listSelection(dialog, id::monthList), 3);
    EXPECT_EQ(listEntry(dialog, id::monthList, 3), "July");
    EXPECT_EQ(listCount(dialog, id::languageList), 6);
    EXPECT_EQ(preview(dialog), " 3.04.00 PM Thu July/07/94  ");
}

// The preview follows the lists, separators, radio buttons, Display Seconds
// and Leading Zero at once; Blink Colon only at the next of those.
TEST_F(PreferencesTest, ThePreviewFollowsTheChoices) {
    start();
    const WindowHandle dialog = open();
    EXPECT_EQ(preview(dialog), " 3:04 PM Thu 7/07/94  ");
    struct Step {
        const char* name;
        std::function<void(WindowHandle)> change;
        const char* preview;
    };
    const Step steps[] = {
        {"month list", [](WindowHandle d) { chooseListEntry(d, id::monthList, 2); }, " 3:04 PM Thu Jul/07/94  "},
        {"year list", [](WindowHandle d) { chooseListEntry(d, id::yearList, 1); }, " 3:04 PM Thu Jul/07/1994  "},
        {"pm", [](WindowHandle d) { clickDlgItem(d, id::lowerCaseAmPm); }, " 3:04 pm Thu Jul/07/1994  "},
        {"order DMY", [](WindowHandle d) { clickDlgItem(d, id::orderDmy); }, " 3:04 pm Thu 07/Jul/1994  "},
        {"separator", [](WindowHandle d) { typeIntoDlgItem(d, id::dateSeparator1, "-"); }, " 3:04 pm Thu 07-Jul/1994  "},
        {"blink colon waits", [](WindowHandle d) { clickDlgItem(d, id::blinkColon); }, " 3:04 pm Thu 07-Jul/1994  "},
        {"seconds", [](WindowHandle d) { clickDlgItem(d, id::showSeconds); }, " 3:04:00 pm Thu 07-Jul/1994  "},
        {"language", [](WindowHandle d) { chooseListEntry(d, id::languageList, 2); }, " 3:04:00 pm Don 07-Jul/1994  "},
        {"left space", [](WindowHandle d) { typeIntoDlgItem(d, id::leftSpace, "Now"); }, "Now 3:04:00 pm Don 07-Jul/1994  "},
    };
    for (const Step& step : steps) {
        act([&] { step.change(dialog); });
        EXPECT_EQ(preview(dialog), step.preview) << step.name;
    }
}

// Cancel leaves the record as it was, except the quirks kept on purpose:
// the AM/PM style and the two flash options take effect at once.
TEST_F(PreferencesTest, CancelKeepsOnlyTheLiveChoices) {
    Simulation& sim = start();
    const Settings before = settings();
    const WindowHandle dialog = open();
    act([&] {
        clickDlgItem(dialog, id::lowerCaseAmPm);
        clickDlgItem(dialog, id::showSeconds);
        clickDlgItem(dialog, id::flashForAlarms);
        chooseListEntry(dialog, id::monthList, 3);
        clickDlgItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(settings().amPmStyle, id::lowerCaseAmPm);
    EXPECT_EQ(settings().showSeconds, before.showSeconds);
    EXPECT_EQ(settings().monthFormat, before.monthFormat);
    EXPECT_EQ(shell().flashOnAlarm, 0);
    EXPECT_EQ(profileValue("FlashAlarm"), "1") << "the profile is written on OK only";
    sim.runFor(60'000);
    EXPECT_EQ(getWindowText(window()), " 3:05 pm Thu 7/07/94  ");
}

// OK applies everything, writes the two profile keys, saves the
// configuration once, and lays the window out with the new caption.
TEST_F(PreferencesTest, OkAppliesWritesAndSaves) {
    start();
    const WindowHandle dialog = open();
    act([&] {
        clickDlgItem(dialog, id::showSeconds);
        clickDlgItem(dialog, id::flashForHourly);
        clickDlgItem(dialog, id::saverDelay);
        clickDlgItem(dialog, id::lowerRightCorner);
        typeIntoDlgItem(dialog, id::delayTime, "12:05");
        typeIntoDlgItem(dialog, id::timeSeparator, "::::::");
        typeIntoDlgItem(dialog, id::rightSpace, "123456789");
        chooseListEntry(dialog, id::timeList, 1);
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(settings().showSeconds, 1);
    EXPECT_EQ(settings().saverMode, 906);
    EXPECT_EQ(settings().locationMode, 706);
    EXPECT_EQ(settings().saverDelaySeconds, 725);
    EXPECT_EQ(settings().saverDelayMinutes, 12);
    EXPECT_STREQ(settings().timeSeparator, "::::");
    EXPECT_STREQ(settings().rightSpace, "1234567");
    EXPECT_EQ(settings().timeFormat, 106);
    EXPECT_EQ(profileValue("FlashHourly"), "0");
    EXPECT_EQ(profileValue("FlashAlarm"), "1");
    const std::vector<char> saved = readFile("TICKORA.CFG");
    ASSERT_EQ(saved.size(), configFileSize);
    EXPECT_EQ(std::memcmp(saved.data(), &settings(), sizeof(Settings)), 0);
    EXPECT_EQ(getWindowText(window()), "15::::04::::00 Thu 7/07/94  1234567");
    // Nothing changed since: opening and closing writes nothing.
    std::filesystem::remove(file("TICKORA.CFG"));
    const WindowHandle again = open();
    act([&] { clickDlgItem(again, IDOK); });
    EXPECT_FALSE(std::filesystem::exists(file("TICKORA.CFG")));
}

// The clock keeps ticking behind the open dialog, and the window takes no
// clicks meanwhile.
TEST_F(PreferencesTest, TheClockTicksBehindTheDialog) {
    Simulation& sim = start();
    const WindowHandle dialog = open();
    sim.runFor(60'000);
    EXPECT_EQ(getWindowText(window()), " 3:05 PM Thu 7/07/94  ");
    sim.rightClickCaption(window());
    EXPECT_TRUE(isWindowVisible(window())) << "a right click reached the clock under its dialog";
    act([&] { pressDialogKey(dialog, VK_ESCAPE); });
    EXPECT_EQ(openDialog(), noWindow);
}

}  // namespace
}  // namespace tickora::test
