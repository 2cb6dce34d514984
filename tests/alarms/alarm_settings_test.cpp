// SPDX-License-Identifier: GPL-3.0-or-later
// The Alarm Settings and Enhanced Alarms dialogs, driven as a person would
// through the running program in simulation mode.
#include "alarms/alarm_schedule.h"
#include "platform/dialog.h"
#include "platform/files/program_start.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/chooser_pick.h"
#include "support/current_directory.h"
#include "support/environment_variable.h"
#include "support/program_fixture.h"
#include "support/wave_bytes.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace tickora::test {
namespace {

using namespace platform;
namespace id = alarmSettings;

// Each test builds its own configuration, starts the program in simulation at a fixed local time,
// and then drives the Alarm Settings dialog through the main window's system menu, as a person
// would.
class AlarmSettingsTest : public ProgramTest {
protected:
    // Writes the settings record with `dateOrder` and lets `change` edit the alarm table before
    // the start, so every test begins from known records. With the default, dates show month first
    // (March 5 shows as 3-5-1990 below); with 606, day first (June 14 shows as 14-6-1994).
    WindowHandle open(const std::function<void(AlarmTable&)>& change = [](AlarmTable&) {},
                      std::uint16_t dateOrder = 605) {
        writeConfiguration([&](Settings& record) { record.dateOrder = dateOrder; }, change);
        // The start at 15:04 on 7 July 1994 is the "today" the date fields show (7-7-1994). Alarms
        // set below for 15:05 or 15:06 therefore fall inside the minutes that the tests run for.
        start({.start = *parseLocalTime("1994-07-07 15:04:00")});
        return reopen();
    }
    // Opens the dialog again through the same system-menu command. Tests use it after OK or Cancel
    // to see what was stored and how it shows; the template check catches a different dialog
    // opening in its place.
    WindowHandle reopen() {
        simulation().chooseSystemCommand(window(), alarmsCommand);
        EXPECT_EQ(dialogTemplateName(openDialog()), "SetAlarm");
        return openDialog();
    }
    // Every user step goes through the simulation's act, and each check is made only after act has
    // returned.
    void act(std::function<void()> action) { simulation().act(std::move(action)); }
    // Reads at most 200 characters, which is enough for every field these tests look at.
    std::string text(WindowHandle dialog, int control) const { return getDlgItemText(dialog, control, 200); }
};

// Alarm numbers shown run from 1 to 25 and map to table indexes one lower, so alarm 7 is table[6].
// A line step on the spin stops at either end: 25 stays 25, and two steps from 2 end at 1, not
// below.
TEST_F(AlarmSettingsTest, TheNumberFieldAndItsSpinChooseTheAlarm) {
    // Only alarm 7 gets a note, so the note field shows which alarm the number switch has loaded.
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
    // Edits made to alarms 3 and 4 are spread over two switches, so that coming back to 3 shows
    // whether the working copy kept them.
    const WindowHandle dialog = open();
    // A byte-for-byte snapshot of the stored table; the memcmp at the end fails on any change at
    // all, padding included.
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
    // Cancel closes the dialog, so no window is left open.
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(std::memcmp(&alarms(), &before, sizeof before), 0);
}

// What a time typed in a form is stored as, and how a stored time shows.
TEST_F(AlarmSettingsTest, TimeFormsStoreAndShow) {
    // `shownAgain` is what the reopened dialog shows for the stored hour and minute. It is checked
    // separately because "8" comes back as 8:00.
    struct Case {
        int form;
        const char* typed;
        int hour, minute;
        const char* shownAgain;
    };
    // AM 12:15 is stored as hour 0 and PM 12:15 as hour 12, while PM 7:30 becomes 19. In 24-hour
    // form a bare "8" is read as 8:00.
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
        // The AM case shows 12:15 again for stored hour 0, so the reopened dialog uses the clicked
        // AM/PM form rather than the 24-hour form.
        const WindowHandle again = reopen();
        EXPECT_EQ(text(again, id::time), c.shownAgain);
        act([&] { clickDlgItem(again, IDCANCEL); });
        // Ends the simulated session and releases the instance lock, so that the next case's open
        // can start the program anew.
        simulation().endSession();
        releaseInstanceLock();
    }
}

// Switching to and from 24-hr rewrites the hour; AM and PM only relabel.
TEST_F(AlarmSettingsTest, TheTimeFormConversions) {
    // Going from PM to 24-hour adds 12 (7:30 becomes 19:30). Going from 24-hour to AM maps 19 back
    // to 7. Going from AM to PM only changes the label, so the text stays 7:30.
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
    // Alarm 1 gets a date and alarm 2 has none (year 0); 606 puts the day first.
    const WindowHandle dialog = open(
        [](AlarmTable& table) {
            table[0].year = 1994;
            table[0].month = 6;
            table[0].day = 14;
        },
        606);
    // The stored year 1994 is shown in full, not as two digits.
    EXPECT_EQ(text(dialog, id::date), "14-6-1994");
    act([&] {
        // The two-digit year 26 is read as 2026 (checked below). Switching to alarm 2 then shows
        // today's date for it.
        typeIntoDlgItem(dialog, id::date, "25-12-26");
        typeIntoDlgItem(dialog, id::number, "2");
    });
    EXPECT_EQ(text(dialog, id::date), "7-7-1994") << "today, for an alarm without a date";
    act([&] { clickDlgItem(dialog, IDOK); });
    EXPECT_EQ(alarms()[0].year, 2026);
    EXPECT_EQ(alarms()[0].month, 12);
    EXPECT_EQ(alarms()[0].day, 25);
    // Alarm 2's date was shown, so it is stored at OK. Alarm 3 was never loaded and keeps year 0.
    EXPECT_EQ(alarms()[1].year, 1994) << "shown, so stored";
    EXPECT_EQ(alarms()[1].day, 7);
    EXPECT_EQ(alarms()[2].year, 0) << "never shown: still no date";
}

// Clamping applies only to the spin's steps; a typed value is checked separately below.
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
        // 150 is above the spin's 99, yet it is stored as typed, so OK does not clamp the repeat
        // field.
        typeIntoDlgItem(dialog, id::repeat, "150");
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(alarms()[0].waveRepeat, 150);
}

// OK asks about each enabled Run Program alarm whose program is missing, in
// alarm order; No keeps the dialog and the records as they were.
TEST_F(AlarmSettingsTest, MissingProgramsAreAskedAboutInOrder) {
    // Alarms 4, 2 and 7 are set up out of order, so the expected order of questions (2, then 4)
    // shows that the order follows the alarm numbers. Alarm 7 is disabled, so it is not asked
    // about. Alarm 1's program exists, so it is not asked about either.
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
    // The first box is answered Yes and the second No. The second question is about alarm 4, and
    // the No there stops OK.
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
    // Alarm 7 is missing from the questions because it is disabled.
    EXPECT_EQ(asked, (std::vector<std::string>{question(2), question(4)}));
    // After the No the settings dialog stays open and nothing is written to the records.
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(std::memcmp(&alarms(), &before, sizeof before), 0);

    asked.clear();
    // In the second round every box is answered Yes. Both questions come again, and the dialog
    // closes.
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
    // The handler runs when the Enhanced Alarms dialog opens. It checks the fields, edits them and
    // leaves with OK, all inside the click on the enhanced button below.
    simulation().onDialog([](WindowHandle enhanced, const std::string& name) {
        if (name != "DateOptions") {
            return;
        }
        // Alarm 12 has no date, so the start date shows today in the default month-first order.
        EXPECT_EQ(getDlgItemText(enhanced, more::number, 8), "12");
        EXPECT_EQ(getDlgItemText(enhanced, more::startDate, 32), "7-7-1994");
        // "6-14-94" is month first, as the default order reads it; the settings dialog then shows
        // it with the full year.
        typeIntoDlgItem(enhanced, more::startDate, "6-14-94");
        // The rule and weekday controls are found as offsets from the first control of each group.
        clickDlgItem(enhanced, more::everyWeek + 1);  // every other week
        clickDlgItem(enhanced, more::sunday + 2);     // Tuesday
        clickDlgItem(enhanced, IDOK);
    });
    act([&] {
        typeIntoDlgItem(dialog, id::number, "12");
        clickDlgItem(dialog, id::enhanced);
    });
    EXPECT_EQ(getDlgItemText(dialog, id::date, 32), "6-14-1994");
    // Cancel on the settings dialog afterwards; the checks below find the enhanced edits still in
    // alarms()[11].
    act([&] { clickDlgItem(dialog, IDCANCEL); });
    const AlarmEntry& stored = alarms()[11];
    EXPECT_EQ(stored.dateMode, repeatingMode);
    EXPECT_EQ(stored.everyOtherWeek, 1);
    EXPECT_EQ(stored.weekdays[2], 1);
    EXPECT_EQ(stored.year, 1994);
    EXPECT_EQ(stored.month, 6);
    EXPECT_EQ(stored.day, 14);
}

// In the Enhanced Alarms dialog, Today puts today's date into the start
// date; its Cancel leaves the record's rules and start date as they were,
// whatever was typed and clicked, and OK takes them.
TEST_F(AlarmSettingsTest, EnhancedTodayAndCancel) {
    namespace more = enhancedAlarms;
    // Each case sets a start date of 5 March 1990 on alarm 12, so a Cancel that keeps the record
    // shows year 1990 afterwards.
    struct Case {
        const char* name;
        int button;                  // how the Enhanced Alarms dialog is left
        const char* startDateShown;  // the start date after Today
        std::uint16_t year;          // the record afterwards
        std::uint16_t everyOtherWeek;
        std::uint16_t tuesday;
    };
    // Today replaces the typed 6-14-94 with 7-7-1994, so OK stores 1994 together with the
    // every-other-week and Tuesday flags. Cancel keeps 1990 and leaves both flags at 0.
    const Case cases[] = {
        {"cancel", IDCANCEL, "7-7-1994", 1990, 0, 0},
        {"ok", IDOK, "7-7-1994", 1994, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle dialog = open([](AlarmTable& table) {
            table[11].year = 1990;
            table[11].month = 3;
            table[11].day = 5;
        });
        // Filled in by the handler during the click and checked after act returns.
        std::string shownAfterToday;
        simulation().onDialog([&](WindowHandle enhanced, const std::string& name) {
            if (name != "DateOptions") {
                return;
            }
            EXPECT_EQ(getDlgItemText(enhanced, more::startDate, 32), "3-5-1990");
            typeIntoDlgItem(enhanced, more::startDate, "6-14-94");
            clickDlgItem(enhanced, more::today);
            shownAfterToday = getDlgItemText(enhanced, more::startDate, 32);
            clickDlgItem(enhanced, more::everyWeek + 1);  // every other week
            clickDlgItem(enhanced, more::sunday + 2);     // Tuesday
            clickDlgItem(enhanced, c.button);
        });
        act([&] {
            typeIntoDlgItem(dialog, id::number, "12");
            clickDlgItem(dialog, id::enhanced);
        });
        EXPECT_EQ(shownAfterToday, c.startDateShown);
        act([&] { clickDlgItem(dialog, IDCANCEL); });
        const AlarmEntry& stored = alarms()[11];
        EXPECT_EQ(stored.year, c.year);
        EXPECT_EQ(stored.everyOtherWeek, c.everyOtherWeek);
        EXPECT_EQ(stored.weekdays[2], c.tuesday);
        simulation().endSession();
        releaseInstanceLock();
    }
}

// The dialog sets an alarm that then goes off.
TEST_F(AlarmSettingsTest, AnAlarmSetInTheDialogGoesOff) {
    // Alarm 5 is set in 24-hour form for 15:06, two minutes after the 15:04 start.
    const WindowHandle dialog = open();
    act([&] {
        typeIntoDlgItem(dialog, id::number, "5");
        clickDlgItem(dialog, id::form24);
        typeIntoDlgItem(dialog, id::time, "15:06");
        typeIntoDlgItem(dialog, id::note, "Tea");
        clickDlgItem(dialog, IDOK);
    });
    std::vector<std::string> titles;
    // Records each note's title and answers it with Enter, so that a running alarm does not hold
    // up the simulation.
    simulation().onDialog([&](WindowHandle message, const std::string& name) {
        if (name == "ShowAlarmMessage") {
            titles.push_back(getWindowText(message));
            pressDialogKey(message, VK_RETURN);
        }
    });
    // Three minutes reach past 15:06. Only one title is expected, so the alarm goes off once in
    // that time.
    simulation().runFor(3 * 60'000);
    EXPECT_EQ(titles, std::vector<std::string>{"Alarm 5 - 15:06  (One Date)"});
}

// Texts that name no time or day an alarm can reach are refused at OK: a
// message box names the field and its form, the dialog stays open with the
// field selected, and nothing is stored. What could be reached stays valid.
TEST_F(AlarmSettingsTest, TimesAndDatesNoAlarmCanReachAreRefused) {
    // `refusedField` holds the control ID of the field whose text is refused. The box text, the
    // focus and the selection are all checked against it.
    struct Case {
        int form;
        const char* time;
        const char* date;
        int refusedField;  // 0: accepted
        int hour, minute;  // stored when accepted
    };
    // AM 12:00 is stored as 0:00 and PM 12:00 as 12:00. 29 February passes in 2024 but is refused
    // in 2026. An empty time is midnight, but an empty date is refused.
    const Case cases[] = {
        {id::form24, "7:05", "7-7-1994", 0, 7, 5},
        {id::formAm, "12:00", "7-7-1994", 0, 0, 0},
        {id::formPm, "12:00", "7-7-1994", 0, 12, 0},
        {id::formPm, "7:30", "12-25-2026", 0, 19, 30},
        {id::form24, "23:59", "2-29-2024", 0, 23, 59},
        {id::form24, "", "7-7-94", 0, 0, 0},          // missing parts count as 0: midnight
        {id::form24, "24:00", "7-7-1994", id::time, 0, 0},
        {id::form24, "7:60", "7-7-1994", id::time, 0, 0},
        {id::formPm, "99999:99999", "7-7-1994", id::time, 0, 0},
        {id::form24, "abc", "7-7-1994", id::time, 0, 0},
        {id::form24, "7:05", "159-159-1994", id::date, 0, 0},
        {id::form24, "7:05", "2-29-2026", id::date, 0, 0},
        {id::form24, "7:05", "", id::date, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.date);
        const WindowHandle dialog = open();
        const AlarmTable before = alarms();
        act([&] {
            clickDlgItem(dialog, c.form);
            typeIntoDlgItem(dialog, id::time, c.time);
            typeIntoDlgItem(dialog, id::date, c.date);
            clickDlgItem(dialog, IDOK);
        });
        if (c.refusedField == 0) {
            EXPECT_EQ(openDialog(), noWindow);
            EXPECT_TRUE(boxTexts().empty());
            EXPECT_EQ(alarms()[0].hour, c.hour);
            EXPECT_EQ(alarms()[0].minute, c.minute);
        } else {
            EXPECT_EQ(openDialog(), dialog);
            // Exactly one box is expected; anything else compares as the text "not one box" and
            // fails the prefix check.
            const std::string box = boxTexts().size() == 1 ? boxTexts()[0] : "not one box";
            const std::string expected = c.refusedField == id::time
                                             ? "The time of Alarm 1 is not a time of day."
                                             : "The date of Alarm 1 is not a day of the calendar.";
            EXPECT_TRUE(box.starts_with(expected)) << box;
            // The box also names the form the field expects. In the default order the date form
            // reads month-day-year.
            EXPECT_NE(box.find(c.refusedField == id::time ? "hours:minutes, from 0:00 to 23:59"
                                                          : "month-day-year, such as 12-25-2026"),
                      std::string::npos)
                << box;
            // The refused field gets the focus, with its whole text selected from 0 to its length.
            EXPECT_EQ(dlgFocus(dialog), c.refusedField);
            EXPECT_EQ(getEditSelection(dialog, c.refusedField),
                      (std::pair<int, int>{0, static_cast<int>(text(dialog, c.refusedField).size())}));
            EXPECT_EQ(std::memcmp(&alarms(), &before, sizeof before), 0);
        }
        simulation().endSession();
        releaseInstanceLock();
    }
}

// Such a text is not stored by switching to another alarm either: the
// switch waits until it is mended, and showing the same alarm again leaves
// the text as typed instead of turning it into another unreachable time.
TEST_F(AlarmSettingsTest, AnUnreachableTimeWaitsForMendingBeforeTheSwitch) {
    // 606 makes the date read day first, and alarm 2's note "second" shows whether the switch to
    // it took place.
    const WindowHandle dialog = open([](AlarmTable& table) { std::strcpy(table[1].note, "second"); }, 606);
    act([&] {
        clickDlgItem(dialog, id::formPm);
        typeIntoDlgItem(dialog, id::time, "99999:99999");
        // Typing the same number again reloads alarm 1, yet it leaves the unreachable text as
        // typed and shows no box.
        typeIntoDlgItem(dialog, id::number, "1");  // the same alarm, shown again
    });
    EXPECT_EQ(text(dialog, id::time), "99999:99999");
    EXPECT_TRUE(boxTexts().empty());
    // A spin step tries to switch alarms. It is refused: the number stays 1, one box names alarm
    // 1's time, and the time field gets the focus.
    act([&] { scrollDlgItem(dialog, id::numberSpin, SB_LINEDOWN); });
    EXPECT_EQ(text(dialog, id::number), "1");
    EXPECT_EQ(text(dialog, id::time), "99999:99999");
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].starts_with("The time of Alarm 1")) << boxTexts()[0];
    EXPECT_EQ(dlgFocus(dialog), id::time);
    act([&] {
        // With the time mended, 31 February is now the one unreachable text, so the switch to 2 is
        // held up by the date. The box names the day-first form.
        typeIntoDlgItem(dialog, id::date, "31-2-2026");
        typeIntoDlgItem(dialog, id::time, "7:30");
        typeIntoDlgItem(dialog, id::number, "2");
    });
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_NE(boxTexts()[1].find("day-month-year, such as 25-12-2026"), std::string::npos) << boxTexts()[1];
    EXPECT_EQ(dlgFocus(dialog), id::date);
    act([&] {
        // Once both fields are mended the switch goes through, and alarm 2's note shows.
        typeIntoDlgItem(dialog, id::date, "28-2-2026");
        typeIntoDlgItem(dialog, id::number, "2");
    });
    EXPECT_EQ(text(dialog, id::note), "second");
    // Going back to alarm 1 shows the mended time and date that the switch stored, and no further
    // box appears.
    act([&] { typeIntoDlgItem(dialog, id::number, "1"); });
    EXPECT_EQ(text(dialog, id::time), "7:30");
    EXPECT_EQ(text(dialog, id::date), "28-2-2026");
    EXPECT_EQ(boxTexts().size(), 2u);
}

// An enabled alarm that is to play a WAVE file with none named is asked
// about at OK, as a missing program is; No keeps the dialog and the records.
TEST_F(AlarmSettingsTest, AWaveChoiceWithoutAFileIsAskedAbout) {
    // The handler reads `answer` at each box, so the test can change the reply between the two
    // presses of OK.
    std::vector<std::string> asked;
    int answer = IDNO;
    reactToBoxes([&](MessageBoxState& box) {
        asked.push_back(box.text);
        pressMessageBoxButton(box, answer);
    });
    const WindowHandle dialog = open([](AlarmTable& table) {
        // The stored `sound` holds the radio's control ID, so the same constant works both as the
        // record value and as the control.
        table[2].sound = id::soundWave;  // disabled: not asked about
    });
    const AlarmTable before = alarms();
    act([&] {
        // Alarm 4 gets the WAVE sound and its enabled box clicked, but no file is named, so it is
        // the only alarm asked about.
        typeIntoDlgItem(dialog, id::number, "4");
        clickDlgItem(dialog, id::soundWave);
        clickDlgItem(dialog, id::enabled);
        clickDlgItem(dialog, IDOK);
    });
    const std::string question =
        "Alarm 4 is to play a WAVE file, but no file is named, so it will sound nothing. Are you sure you want to "
        "continue with this selection?";
    EXPECT_EQ(asked, std::vector<std::string>{question});
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(std::memcmp(&alarms(), &before, sizeof before), 0);
    // The second OK asks the same question again; Yes closes the dialog and stores the WAVE choice
    // for alarm 4.
    answer = IDYES;
    act([&] { clickDlgItem(dialog, IDOK); });
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(alarms()[3].sound, id::soundWave);
}

// OK asks about exactly the programs the alarm could not start: one that
// may not run, and one only the settings folder holds, are asked about.
TEST_F(AlarmSettingsTest, OkAsksAboutEveryProgramTheStartCouldNotRun) {
    // "runs" and "in-settings" are made executable for their owner, while "plain" keeps the
    // permissions it was created with. "in-settings" lies in the settings folder, outside PATH.
    const std::filesystem::path tools = file("tools");
    std::filesystem::create_directories(tools);
    std::ofstream(tools / "runs") << "#!/bin/sh\n";
    std::ofstream(tools / "plain") << "#!/bin/sh\n";
    std::ofstream(file("in-settings")) << "#!/bin/sh\n";
    std::filesystem::permissions(tools / "runs", std::filesystem::perms::owner_all);
    std::filesystem::permissions(file("in-settings"), std::filesystem::perms::owner_all);
    // For this test's scope, PATH puts the tools folder first, so bare names are looked up there.
    const EnvironmentVariable path("PATH", tools.string() + ":/usr/bin:/bin");
    struct Case {
        std::string program;
        bool asked;
    };
    // A full path with an argument and a bare name found through PATH can start, so no question is
    // asked. A file that may not run, a name found only in the settings folder, and a folder are
    // each asked about.
    const Case cases[] = {
        {(tools / "runs").string() + " --now", false},
        {"runs", false},
        {(tools / "plain").string(), true},
        {"plain", true},
        {"in-settings", true},
        {tools.string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const WindowHandle dialog = open();
        act([&] {
            clickDlgItem(dialog, id::actionProgram);
            typeIntoDlgItem(dialog, id::program, c.program);
            clickDlgItem(dialog, IDOK);
        });
        EXPECT_EQ(boxTexts().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(openDialog(), noWindow) << "the first button answers Yes";
        simulation().endSession();
        releaseInstanceLock();
    }
}

// A program's path with a blank goes into the field in double quotes, so
// the start reads it as one word; one with a double quote cannot be put
// there at all and is refused, leaving the field as it was.
TEST_F(AlarmSettingsTest, AChosenProgramIsWrittenAsTheStartReadsIt) {
    const CurrentDirectoryGuard keep;  // the chooser moves through folders
    // How the field is expected to hold the chosen path: as it is, wrapped in double quotes
    // because of a blank, or not at all.
    enum class Written { asItIs, quoted, refused };
    struct Case {
        const char* folder;
        const char* program;
        Written written;
    };
    const Case cases[] = {
        {"tools", "run", Written::asItIs},
        {"my tools", "run it", Written::quoted},
        {"odd", "say \"hi\"", Written::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::filesystem::create_directories(file(c.folder));
        const std::filesystem::path program = file(c.folder) / c.program;
        std::ofstream(program) << "#!/bin/sh\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // Picks the case's file in the file chooser that opens for the list button.
        reactToDialogs([&](WindowHandle chooser, const std::string& name) {
            if (name == fileOpenTemplate) {
                pickInChooser(chooser, file(c.folder).string(), c.program);
            }
        });
        // The field starts as "before", so a refused choice shows up as the field being unchanged.
        const WindowHandle dialog = open([](AlarmTable& table) { std::strcpy(table[0].program, "before"); });
        act([&] { clickDlgItem(dialog, id::listPrograms); });
        switch (c.written) {
            case Written::asItIs:
            case Written::quoted:
                EXPECT_EQ(text(dialog, id::program),
                          c.written == Written::quoted ? "\"" + program.string() + "\"" : program.string());
                // Splitting the field the way the start does must give exactly the program's path
                // as one word, with or without quotes.
                EXPECT_EQ(commandWords(text(dialog, id::program)), std::vector<std::string>{program.string()});
                EXPECT_TRUE(boxTexts().empty());
                break;
            case Written::refused:
                EXPECT_EQ(text(dialog, id::program), "before");
                EXPECT_EQ(boxTexts().size(), 1u);
                EXPECT_NE(boxTexts().empty() ? std::string::npos : boxTexts()[0].find("double quote"),
                          std::string::npos);
                break;
        }
        simulation().endSession();
        releaseInstanceLock();
    }
}

// A WAVE file and a program named with a letter beyond ASCII ("ö", one
// byte in the record) are found when the alarm goes off, typed into the
// field or chosen with the chooser; a chosen WAVE file also chooses the
// WAVE sound.
TEST_F(AlarmSettingsTest, NamesWithLettersBeyondAsciiTypedOrChosen) {
    const CurrentDirectoryGuard keep;
    const std::filesystem::path sounds = file("sounds");
    const std::filesystem::path tools = file("tools");
    std::filesystem::create_directories(sounds);
    std::filesystem::create_directories(tools);
    constexpr int rate = 11025;
    // The names on disk carry ö as two UTF-8 bytes, while the typed names below carry the one byte
    // the record holds. The alarm has to find the file on disk from that one byte.
    writeBytes(sounds / "Wecker \xC3\xB6.wav", waveFile(1, rate, 8, rampSamples(110, 1, 8)));
    const std::filesystem::path output = file("ran.txt");
    const std::filesystem::path program = tools / "Wecker \xC3\xB6";
    // The script writes its arguments one per line to a ".part" file and then renames it, so the
    // test never reads a half-written result.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << output.string() << ".part\"\nmv \""
                           << output.string() << ".part\" \"" << output.string() << "\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string typedWave = sounds.string() + "/Wecker \xF6.wav";
    // The program's path has a blank, so the typed form is quoted the same way a chosen program
    // is.
    const std::string typedProgram = "\"" + tools.string() + "/Wecker \xF6\"";

    struct Case {
        const char* name;
        bool wave;
        bool chosen;
        std::string field;  // what the field holds before OK
    };
    // Only the typed program gets an argument, the one-byte "café"; the script must receive it in
    // UTF-8. A chosen program has no argument, so the first line it writes is empty.
    const Case cases[] = {
        {"typed WAVE file", true, false, typedWave},
        {"chosen WAVE file", true, true, typedWave},
        {"typed program", false, false, typedProgram + " caf\xE9"},
        {"chosen program", false, true, typedProgram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(output);
        // The chooser handler picks the case's file. The note handler answers the alarm with
        // Enter, so the alarm can go off without waiting.
        reactToDialogs([&](WindowHandle dialog, const std::string& name) {
            if (name == fileOpenTemplate) {
                pickInChooser(dialog, (c.wave ? sounds : tools).string(), c.wave ? "Wecker \xF6.wav" : "Wecker \xF6");
            } else if (name == alarmMessageTemplate) {
                pressDialogKey(dialog, VK_RETURN);
            }
        });
        const WindowHandle dialog = open();
        act([&] {
            clickDlgItem(dialog, id::form24);
            typeIntoDlgItem(dialog, id::time, "15:05");
            typeIntoDlgItem(dialog, id::note, "wake");
            if (c.wave && !c.chosen) {
                clickDlgItem(dialog, id::soundWave);
                typeIntoDlgItem(dialog, id::waveFile, c.field);
            } else if (c.wave) {
                clickDlgItem(dialog, id::listWaveFiles);
            } else if (c.chosen) {
                clickDlgItem(dialog, id::listPrograms);
            } else {
                typeIntoDlgItem(dialog, id::program, c.field);
            }
            // The Run Program action is clicked after the field has been filled, for both the
            // typed and the chosen program.
            if (!c.wave) {
                clickDlgItem(dialog, id::actionProgram);
            }
        });
        EXPECT_EQ(text(dialog, c.wave ? id::waveFile : id::program), c.field);
        // The chosen WAVE file checks the WAVE sound by itself; the typed case clicks it.
        EXPECT_EQ(isDlgButtonChecked(dialog, id::soundWave), c.wave ? 1 : 0);
        act([&] { clickDlgItem(dialog, IDOK); });
        EXPECT_EQ(openDialog(), noWindow);
        EXPECT_TRUE(boxTexts().empty()) << "no question: the program is found";
        // 90 seconds from 15:04 reach past 15:05.
        simulation().runFor(90'000);
        EXPECT_TRUE(boxTexts().empty()) << "the alarm went off without a word";
        if (c.wave) {
            std::vector<int> rates;
            for (const Simulation::PlayedSound& sound : simulation().soundsPlayed()) {
                rates.push_back(sound.format.sampleRate);
            }
            // The sample rate identifies the file that was written above, so exactly one sound
            // from that file must have played.
            EXPECT_EQ(rates, std::vector<int>{rate});
        } else {
            // Waits in real time, up to 300 tries of 10 ms (about 3 seconds), for the renamed
            // output file to appear.
            for (int tries = 0; tries < 300 && !std::filesystem::exists(output); ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::ifstream ran(output);
            std::string argument;
            std::getline(ran, argument);
            EXPECT_EQ(argument, c.chosen ? "" : "caf\xC3\xA9");
            EXPECT_TRUE(std::filesystem::exists(output));
        }
        simulation().endSession();
        releaseInstanceLock();
    }
}

}  // namespace
}  // namespace tickora::test
