// SPDX-License-Identifier: GPL-3.0-or-later
// The Alarm Settings and Enhanced Alarms dialogs, driven as a person would
// through the running program in simulation mode.
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"

#include <cstring>

namespace tickora::test {
namespace {

using namespace platform;
namespace id = alarmSettings;

class AlarmSettingsTest : public ProgramTest {
protected:
    WindowHandle open(const std::function<void(AlarmTable&)>& change = [](AlarmTable&) {},
                      std::uint16_t dateOrder = 605) {
        writeConfiguration([&](Settings& record) { record.dateOrder = dateOrder; }, change);
        start({.start = *parseLocalTime("1994-07-07 15:04:00")});
        return reopen();
    }
    WindowHandle reopen() {
        simulation().chooseSystemCommand(window(), alarmsCommand);
        EXPECT_EQ(dialogTemplateName(openDialog()), "SetAlarm");
        return openDialog();
    }
    void act(std::function<void()> action) { simulation().act(std::move(action)); }
    std::string text(WindowHandle dialog, int control) const { return getDlgItemText(dialog, control, 200); }
};

TEST_F(AlarmSettingsTest, TheNumberFieldAndItsSpinChooseTheAlarm) {
    const WindowHandle dialog = open([](AlarmTable& table) { std::strcpy(table[6].note, "seventh"); });
    EXPECT_EQ(text(dialog, id::number), "1");
    EXPECT_EQ(text(dialog, id::time), "12:00");
    act([&] { typeIntoDlgItem(dialog, id::number, "7"); });
    EXPECT_EQ(text(dialog, id::note), "seventh");
    act([&] { typeIntoDlgItem(dialog, id::number, "30"); });
    EXPECT_EQ(text(dialog, id::note), "seventh") << "a number outside 1 to 25 changes nothing";
    act([&] {
        typeIntoDlgItem(dialog, id::number, "25");
        scrollDlgItem(dialog, id::numberSpin, SB_LINEDOWN);
    });
    EXPECT_EQ(text(dialog, id::number), "25");
    act([&] {
        typeIntoDlgItem(dialog, id::number, "2");
        scrollDlgItem(dialog, id::numberSpin, SB_LINEUP);
        scrollDlgItem(dialog, id::numberSpin, SB_LINEUP);
    });
    EXPECT_EQ(text(dialog, id::number), "1");
}

// Edits stay in the working copy across switching; Cancel drops them all.
TEST_F(AlarmSettingsTest, SwitchingKeepsEditsAndCancelDropsThem) {
    const WindowHandle dialog = open();
    const AlarmTable before = alarms();
    act([&] {
        typeIntoDlgItem(dialog, id::number, "3");
        typeIntoDlgItem(dialog, id::time, "9:41");
        typeIntoDlgItem(dialog, id::note, "third");
        typeIntoDlgItem(dialog, id::number, "4");
        typeIntoDlgItem(dialog, id::note, "fourth");
        typeIntoDlgItem(dialog, id::number, "3");
    });
    EXPECT_EQ(text(dialog, id::time), "9:41");
    EXPECT_EQ(text(dialog, id::note), "third");
    EXPECT_EQ(isDlgButtonChecked(dialog, id::enabled), 1) << "typing a note switches the alarm on";
    act([&] { clickDlgItem(dialog, IDCANCEL); });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(std::memcmp(&alarms(), &before, sizeof before), 0);
}

// What a time typed in a form is stored as, and how a stored time shows.
TEST_F(AlarmSettingsTest, TimeFormsStoreAndShow) {
    struct Case {
        int form;
        const char* typed;
        int hour, minute;
        const char* shownAgain;
    };
    const Case cases[] = {{id::formPm, "7:30", 19, 30, "7:30"},
                          {id::formAm, "12:15", 0, 15, "12:15"},
                          {id::formPm, "12:15", 12, 15, "12:15"},
                          {id::form24, "0:15", 0, 15, "0:15"},
                          {id::form24, "19:05", 19, 5, "19:05"},
                          {id::form24, "8", 8, 0, "8:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const WindowHandle dialog = open();
        act([&] {
            clickDlgItem(dialog, c.form);
            typeIntoDlgItem(dialog, id::time, c.typed);
            clickDlgItem(dialog, IDOK);
        });
        EXPECT_EQ(alarms()[0].hour, c.hour);
        EXPECT_EQ(alarms()[0].minute, c.minute);
        const WindowHandle again = reopen();
        EXPECT_EQ(text(again, id::time), c.shownAgain);
        act([&] { clickDlgItem(again, IDCANCEL); });
        simulation().endSession();
        releaseInstanceLock();
    }
}

// Switching to and from 24-hr rewrites the hour; AM and PM only relabel.
TEST_F(AlarmSettingsTest, TheTimeFormConversions) {
    const WindowHandle dialog = open();
    act([&] {
        clickDlgItem(dialog, id::formPm);
        typeIntoDlgItem(dialog, id::time, "7:30");
        clickDlgItem(dialog, id::form24);
    });
    EXPECT_EQ(text(dialog, id::time), "19:30");
    act([&] { clickDlgItem(dialog, id::formAm); });
    EXPECT_EQ(text(dialog, id::time), "7:30");
    act([&] { clickDlgItem(dialog, id::formPm); });
    EXPECT_EQ(text(dialog, id::time), "7:30");
}

// Dates in the date order, the full year shown and read; an alarm without
// a date shows today's and stores it only when it was shown.
TEST_F(AlarmSettingsTest, DatesInTheDateOrder) {
    const WindowHandle dialog = open(
        [](AlarmTable& table) {
            table[0].year = 1994;
            table[0].month = 6;
            table[0].day = 14;
        },
        606);
    EXPECT_EQ(text(dialog, id::date), "14-6-1994");
    act([&] {
        typeIntoDlgItem(dialog, id::date, "25-12-26");
        typeIntoDlgItem(dialog, id::number, "2");
    });
    EXPECT_EQ(text(dialog, id::date), "7-7-1994") << "today, for an alarm without a date";
    act([&] { clickDlgItem(dialog, IDOK); });
    EXPECT_EQ(alarms()[0].year, 2026);
    EXPECT_EQ(alarms()[0].month, 12);
    EXPECT_EQ(alarms()[0].day, 25);
    EXPECT_EQ(alarms()[1].year, 1994) << "shown, so stored";
    EXPECT_EQ(alarms()[1].day, 7);
    EXPECT_EQ(alarms()[2].year, 0) << "never shown: still no date";
}

TEST_F(AlarmSettingsTest, TheRepeatSpinStaysBetweenOneAndNinetyNine) {
    const WindowHandle dialog = open();
    act([&] { scrollDlgItem(dialog, id::repeatSpin, SB_LINEDOWN); });
    EXPECT_EQ(text(dialog, id::repeat), "1");
    act([&] {
        typeIntoDlgItem(dialog, id::repeat, "99");
        scrollDlgItem(dialog, id::repeatSpin, SB_LINEUP);
    });
    EXPECT_EQ(text(dialog, id::repeat), "99");
    act([&] {
        typeIntoDlgItem(dialog, id::repeat, "150");
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(alarms()[0].waveRepeat, 150);
}

// OK asks about each enabled Run Program alarm whose program is missing, in
// alarm order; No keeps the dialog and the records as they were.
TEST_F(AlarmSettingsTest, MissingProgramsAreAskedAboutInOrder) {
    const auto setUp = [](AlarmTable& table) {
        for (const std::size_t index : {3u, 1u, 6u}) {
            table[index].action = 125;
            table[index].enabled = index == 6 ? 0 : 1;
            std::strcpy(table[index].program, "no-such-program-here --flag");
        }
        table[0].action = 125;
        table[0].enabled = 1;
        std::strcpy(table[0].program, "sh -c true");
    };
    std::vector<std::string> asked;
    reactToBoxes([&](MessageBoxState& box) {
        asked.push_back(box.text);
        pressMessageBoxButton(box, asked.size() == 1 ? IDYES : IDNO);
    });
    const WindowHandle dialog = open(setUp);
    const AlarmTable before = alarms();
    act([&] { clickDlgItem(dialog, IDOK); });
    const auto question = [](int number) {
        return "The program you have selected to run in Alarm " + std::to_string(number) +
               " does not exist. Are you sure you want to continue with this selection?";
    };
    EXPECT_EQ(asked, (std::vector<std::string>{question(2), question(4)}));
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(std::memcmp(&alarms(), &before, sizeof before), 0);

    asked.clear();
    reactToBoxes([&](MessageBoxState& box) {
        asked.push_back(box.text);
        pressMessageBoxButton(box, IDYES);
    });
    const int beeps = simulation().beepCount();
    act([&] { clickDlgItem(dialog, IDOK); });
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(simulation().beepCount(), beeps + 1) << "alarm 1 runs a program: the system beep";
}

// The Enhanced Alarms dialog writes into the stored record at once: Cancel
// of the settings afterwards keeps its rules, start date and mode.
TEST_F(AlarmSettingsTest, EnhancedRulesStayAfterCancel) {
    namespace more = enhancedAlarms;
    const WindowHandle dialog = open();
    simulation().onDialog([](WindowHandle enhanced, const std::string& name) {
        if (name != "DateOptions") {
            return;
        }
        EXPECT_EQ(getDlgItemText(enhanced, more::number, 8), "12");
        EXPECT_EQ(getDlgItemText(enhanced, more::startDate, 32), "7-7-1994");
        typeIntoDlgItem(enhanced, more::startDate, "6-14-94");
        clickDlgItem(enhanced, more::everyWeek + 1);  // every other week
        clickDlgItem(enhanced, more::sunday + 2);     // Tuesday
        clickDlgItem(enhanced, IDOK);
    });
    act([&] {
        typeIntoDlgItem(dialog, id::number, "12");
        clickDlgItem(dialog, id::enhanced);
    });
    EXPECT_EQ(getDlgItemText(dialog, id::date, 32), "6-14-1994");
    act([&] { clickDlgItem(dialog, IDCANCEL); });
    const AlarmEntry& stored = alarms()[11];
    EXPECT_EQ(stored.dateMode, repeatingMode);
    EXPECT_EQ(stored.everyOtherWeek, 1);
    EXPECT_EQ(stored.weekdays[2], 1);
    EXPECT_EQ(stored.year, 1994);
    EXPECT_EQ(stored.month, 6);
    EXPECT_EQ(stored.day, 14);
}

// The dialog sets an alarm that then goes off.
TEST_F(AlarmSettingsTest, AnAlarmSetInTheDialogGoesOff) {
    const WindowHandle dialog = open();
    act([&] {
        typeIntoDlgItem(dialog, id::number, "5");
        clickDlgItem(dialog, id::form24);
        typeIntoDlgItem(dialog, id::time, "15:06");
        typeIntoDlgItem(dialog, id::note, "Tea");
        clickDlgItem(dialog, IDOK);
    });
    std::vector<std::string> titles;
    simulation().onDialog([&](WindowHandle message, const std::string& name) {
        if (name == "ShowAlarmMessage") {
            titles.push_back(getWindowText(message));
            pressDialogKey(message, VK_RETURN);
        }
    });
    simulation().runFor(3 * 60'000);
    EXPECT_EQ(titles, std::vector<std::string>{"Alarm 5 - 15:06  (One Date)"});
}

}  // namespace
}  // namespace tickora::test
