// SPDX-License-Identifier: GPL-3.0-or-later
// The Time and Date dialog and the date's advance at midnight, run through
// the program in simulation mode: the dialog is opened from the system menu
// and filled in as a person would; the program's clock is the virtual one.
#include "display/set_date_time.h"
#include "platform/dialog.h"
#include "resources/dialog_templates.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;
namespace id = setDateTime;

class SetDateTimeTest : public ProgramTest {
protected:
    // Starts the program at `time` and opens the dialog from the system menu.
    WindowHandle openAt(const char* time, std::uint16_t timeEntryMode = 0) {
        writeConfiguration([&](Settings& record) { record.timeEntryMode = timeEntryMode; });
        Simulation& sim = start({.start = *parseLocalTime(time)});
        sim.chooseSystemCommand(window(), setTimeDateCommand);
        EXPECT_EQ(dialogTemplateName(openDialog()), "SETDATETIME");
        return openDialog();
    }

    void act(std::function<void()> action) { simulation().act(std::move(action)); }
};

TEST_F(SetDateTimeTest, OpensWithTheTimeInTheFormOfTheHour) {
    struct Case {
        const char* now;
        std::uint16_t mode;
        const char* time;
        int form;
    };
    const Case cases[] = {
        {"1994-07-07 00:20:05", 0, "12:20:05", id::formAm},
        {"1994-07-07 12:20:05", 0, "12:20:05", id::formPm},
        {"1994-07-07 15:07:00", 0, "3:07:00", id::formPm},
        {"1994-07-07 15:07:00", 403, "15:07:00", id::form24},
        {"2026-12-13 09:05:00", 401, "9:05:00", id::formAm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        const WindowHandle dialog = openAt(c.now, c.mode);
        ASSERT_NE(dialog, noWindow);
        EXPECT_EQ(getDlgItemText(dialog, id::timeField, 64), c.time);
        for (const int form : {id::formAm, id::formPm, id::form24}) {
            EXPECT_EQ(isDlgButtonChecked(dialog, form), form == c.form ? 1 : 0) << form;
        }
        act([dialog] { pressDialogKey(dialog, VK_ESCAPE); });
        EXPECT_EQ(openDialog(), noWindow);
        simulation().endSession();
        releaseInstanceLock();
    }
}

// What OK sets, for what was typed in which form. Untouched fields set
// nothing, but the form and the check box are kept.
TEST_F(SetDateTimeTest, OkSetsWhatWasTyped) {
    struct Case {
        const char* name;
        int form;  // clicked before typing; 0 for none
        const char* time;  // nullptr: not typed
        const char* date;
        const char* expected;  // the clock right after OK
    };
    const Case cases[] = {
        {"nothing typed sets nothing", 0, nullptr, nullptr, "1994-07-07 15:04:00"},
        {"24:00:00 in the 24-hour form", id::form24, "24:00:00", nullptr, "1994-07-07 00:00:00"},
        {"3:15 in the PM form", id::formPm, "3:15", nullptr, "1994-07-07 15:15:00"},
        {"12:30 in the AM form", id::formAm, "12:30", nullptr, "1994-07-07 00:30:00"},
        {"10:30 read as 10:30:00", id::form24, "10:30", nullptr, "1994-07-07 10:30:00"},
        {"a date with the full year", 0, nullptr, "12-25-2026", "2026-12-25 15:04:00"},
        {"a two-digit year", 0, nullptr, "2-29-96", "1996-02-29 15:04:00"},
        {"the old form of the year", 0, nullptr, "1-2-126", "2026-01-02 15:04:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle dialog = openAt("1994-07-07 15:04:00");
        act([&] {
            if (c.form != 0) {
                clickDlgItem(dialog, c.form);
            }
            if (c.time) {
                typeIntoDlgItem(dialog, id::timeField, c.time);
            }
            if (c.date) {
                typeIntoDlgItem(dialog, id::dateField, c.date);
            }
            clickDlgItem(dialog, id::autoAdvance);
            pressDialogKey(dialog, VK_RETURN);
        });
        EXPECT_EQ(openDialog(), noWindow);
        EXPECT_EQ(localTime(), *parseLocalTime(c.expected));
        EXPECT_EQ(settings().timeEntryMode, c.form != 0 ? c.form : id::formPm);
        EXPECT_EQ(settings().autoAdvanceDate, 1);
        EXPECT_TRUE(boxTexts().empty());
        simulation().endSession();
        releaseInstanceLock();
    }
}

// A date the system refuses keeps the dialog open with the person's text;
// a time set before it stays set.
TEST_F(SetDateTimeTest, ARefusedDateSaysSoAndTheDialogStays) {
    const WindowHandle dialog = openAt("1994-07-07 15:04:00");
    act([&] {
        clickDlgItem(dialog, id::form24);
        typeIntoDlgItem(dialog, id::timeField, "10:00:00");
        typeIntoDlgItem(dialog, id::dateField, "2-30-95");
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error W1021: Invalid date entered"});
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(getDlgItemText(dialog, id::dateField, 64), "2-30-95");
    EXPECT_EQ(localTime().hour, 10);
    EXPECT_EQ(localTime().day, 7);

    act([&] {
        typeIntoDlgItem(dialog, id::timeField, "25:00:00");
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(boxTexts().back(), "Error W1020: Invalid time entered");
    EXPECT_EQ(openDialog(), dialog);

    act([&] {
        typeIntoDlgItem(dialog, id::timeField, "11:00:00");
        typeIntoDlgItem(dialog, id::dateField, "2-29-96");
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(localTime(), *parseLocalTime("1996-02-29 11:00:00"));
    EXPECT_EQ(boxTexts().size(), 2u);
}

// Switching the form rewrites the time; OK then reads it in the new form.
TEST_F(SetDateTimeTest, SwitchingTheFormKeepsTheTime) {
    const WindowHandle dialog = openAt("1994-07-07 15:00:00", 403);
    EXPECT_EQ(getDlgItemText(dialog, id::timeField, 64), "15:00:00");
    act([&] { clickDlgItem(dialog, id::formAm); });
    EXPECT_EQ(getDlgItemText(dialog, id::timeField, 64), "3:00:00");
    act([&] { clickDlgItem(dialog, IDOK); });
    EXPECT_EQ(localTime(), *parseLocalTime("1994-07-07 03:00:00"));
    EXPECT_EQ(settings().timeEntryMode, id::formAm);
}

// The Time button after noon in a dialog opened in the morning: PM, and OK
// sets the afternoon. The focus stays in the date field.
TEST_F(SetDateTimeTest, TheTimeButtonTakesTheCurrentTimeAndForm) {
    const WindowHandle dialog = openAt("1994-07-07 11:59:58");
    EXPECT_EQ(isDlgButtonChecked(dialog, id::formAm), 1);
    simulation().runFor(5'000);
    act([&] {
        focusDlgItem(dialog, id::dateField);
        clickDlgItem(dialog, id::currentTime);
    });
    EXPECT_EQ(isDlgButtonChecked(dialog, id::formPm), 1);
    EXPECT_EQ(getDlgItemText(dialog, id::timeField, 64), "12:00:03");
    EXPECT_EQ(dlgFocus(dialog), id::dateField);
    act([&] { clickDlgItem(dialog, IDOK); });
    EXPECT_EQ(localTime().hour, 12);
}

// The caption follows the new time at once, in the two-digit year.
TEST_F(SetDateTimeTest, TheCaptionShowsTheNewDate) {
    const WindowHandle dialog = openAt("1994-07-07 15:04:00");
    act([&] {
        typeIntoDlgItem(dialog, id::dateField, "12-13-2026");
        clickDlgItem(dialog, IDOK);
    });
    EXPECT_EQ(getWindowText(window()), " 3:04 PM Sun 12/13/26  ");
}

// Auto Advance Date on a machine whose date does not roll over by itself:
// the test puts the clock back to the same day after midnight.
TEST_F(SetDateTimeTest, TheDateAdvancesAtMidnightWhenItDidNotRoll) {
    struct Case {
        const char* lastDay;
        const char* expected;
    };
    const Case cases[] = {{"1995-01-31", "1995-02-01"}, {"1995-12-31", "1996-01-01"}, {"1996-02-28", "1996-02-29"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastDay);
        writeConfiguration([](Settings& record) { record.autoAdvanceDate = 1; });
        Simulation& sim = start({.start = *parseLocalTime(std::string(c.lastDay) + " 23:59:58")});
        sim.runFor(1'500);
        act([&] { (void)clock().setLocalTime(*parseLocalTime(std::string(c.lastDay) + " 00:00:00")); });
        sim.runFor(1'000);
        const LocalTime now = localTime();
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.year, now.month, now.day);
        EXPECT_EQ(std::string(date), c.expected);
        EXPECT_EQ(now.hour, 0);
        sim.endSession();
        releaseInstanceLock();
    }
}

TEST_F(SetDateTimeTest, WithoutAutoAdvanceTheDateStays) {
    Simulation& sim = start({.start = *parseLocalTime("1995-01-31 23:59:58")});
    sim.runFor(1'500);
    act([] { (void)clock().setLocalTime(*parseLocalTime("1995-01-31 00:00:00")); });
    sim.runFor(1'000);
    EXPECT_EQ(localTime().day, 31);
}

}  // namespace
}  // namespace tickora::test

namespace tickora::test {
namespace {

// The computer's clock may refuse for reasons other than the value: the
// dialog says why, offers to switch automatic synchronisation off, and
// stays open when nothing was set.
TEST_F(SetDateTimeTest, ARefusalOfTheSystemIsExplained) {
    struct Case {
        const char* name;
        SetClockResult answer;
        int reply;  // to the question, where one is asked
        bool set;
        const char* messageStart;
    };
    const Case cases[] = {
        {"synchronisation on, switched off", SetClockResult::synchronisationOn, IDYES, true,
         "The computer keeps its clock right by itself"},
        {"synchronisation on, left on", SetClockResult::synchronisationOn, IDNO, false,
         "The computer keeps its clock right by itself"},
        {"no permission", SetClockResult::notPermitted, IDOK, false, "The computer's clock was not set"},
        {"no time service", SetClockResult::failed, IDOK, false, "The computer's clock could not be set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reactToBoxes([&](MessageBoxState& box) { pressMessageBoxButton(box, c.reply); });
        const WindowHandle dialog = openAt("1994-07-07 15:04:00");
        simulation().answerClockSettingWith(c.answer);
        act([&] {
            clickDlgItem(dialog, id::form24);
            typeIntoDlgItem(dialog, id::timeField, "10:00:00");
            clickDlgItem(dialog, IDOK);
        });
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_EQ(boxTexts()[0].rfind(c.messageStart, 0), 0u) << boxTexts()[0];
        EXPECT_EQ(localTime().hour, c.set ? 10 : 15);
        EXPECT_EQ(openDialog() == noWindow, c.set);
        EXPECT_EQ(simulation().synchronisationSwitchedOff(), c.reply == IDYES ? 1 : 0);
        simulation().endSession();
        releaseInstanceLock();
    }
}

}  // namespace
}  // namespace tickora::test
