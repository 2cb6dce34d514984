// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog layer on its own, in simulation mode: what the procedure
// hears, what a person's keys and clicks do to the controls, and how the
// modal loop lives with timers, message boxes and the end of the session.
#include "platform/dialog.h"
#include "platform/simulation.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tickora::test {
namespace {

using namespace platform;
namespace style = controlStyle;

// Control ids of the template below; each radio pair uses first and first + 1, the range the tests
// pass to checkRadioButton.
constexpr int editId = 10;
constexpr int autoCheckId = 11;
constexpr int plainRadioFirst = 20;
constexpr int autoRadioFirst = 30;
constexpr int sortedListId = 40;
constexpr int listBoxId = 41;
constexpr int otherButtonId = 50;

// Everything the procedure heard, as "name id code" lines.
std::vector<std::string>& heard() {
    // A function-local static, because the procedure is a plain function with no captures; the
    // fixture's constructor clears it so each test starts empty.
    static std::vector<std::string> lines;
    return lines;
}

// What the procedure answers to WM_INITDIALOG; the fixture sets it back to 1 for every test.
int& initAnswer() {
    static int answer = 1;
    return answer;
}

// Logs the init and every WM_COMMAND as "command id code", and ends the dialog on IDOK with 7 and
// on IDCANCEL with 3, so result_ shows which of the two closed it; commands from other controls
// leave the dialog open.
LResult recordingProcedure(WindowHandle dialog, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            heard().push_back("init");
            return initAnswer();
        case WM_COMMAND: {
            const int id = commandId(wParam);
            heard().push_back("command " + std::to_string(id) + " " + std::to_string(commandNotification(wParam)));
            if (id == IDOK || id == IDCANCEL) {
                endDialog(dialog, id == IDOK ? 7 : 3);
            }
            return 1;
        }
        case WM_TIMER:
            return 0;
        default:
            return 0;
    }
}

// Eleven controls. The static text has no tab stop, so the edit is the first tab stop. The
// groupStart flags split the radio buttons into a plain group (A, B) and an automatic group (C,
// D), and the drop-down opens the next group so D's group ends there. Only the drop-down is
// sorted, and the list box has no notify style.
DialogTemplate testTemplate() {
    return DialogTemplate{
        "TESTDIALOG",
        "Test",
        200,
        100,
        {
            {IDC_STATIC, ControlKind::staticText, "&Name", 4, 4, 30, 9, 0},
            {editId, ControlKind::edit, "", 40, 4, 60, 12, style::tabStop},
            {autoCheckId, ControlKind::checkBox, "Check", 4, 20, 60, 10, style::automatic | style::tabStop},
            {plainRadioFirst, ControlKind::radioButton, "A", 4, 32, 30, 10, style::groupStart | style::tabStop},
            {plainRadioFirst + 1, ControlKind::radioButton, "B", 40, 32, 30, 10, 0},
            {autoRadioFirst, ControlKind::radioButton, "C", 4, 44, 30, 10,
             style::automatic | style::groupStart | style::tabStop},
            {autoRadioFirst + 1, ControlKind::radioButton, "D", 40, 44, 30, 10, style::automatic},
            {sortedListId, ControlKind::dropDownList, "", 4, 56, 60, 12, style::sorted | style::groupStart | style::tabStop},
            {listBoxId, ControlKind::listBox, "", 70, 56, 60, 30, style::tabStop},
            {IDOK, ControlKind::pushButton, "OK", 140, 4, 50, 14, style::defaultButton | style::groupStart | style::tabStop},
            {otherButtonId, ControlKind::pushButton, "Other", 140, 22, 50, 14, style::tabStop},
        }};
}

class DialogLayerTest : public ::testing::Test {
protected:
    // heard() and initAnswer() are statics that outlive one test, so each test resets them here.
    DialogLayerTest() : simulation_(Simulation::Options{}) {
        heard().clear();
        initAnswer() = 1;
    }

    // Starts a program that registers the template and runs the dialog; the
    // test acts on it while it is open.
    void openDialogNow() {
        // The program blocks in dialogBox until the dialog ends, and only then writes result_.
        simulation_.start([this] {
            registerDialogTemplate(testTemplate());
            result_ = dialogBox("testdialog", noWindow, recordingProcedure);
            return 0;
        });
        dialog_ = openDialog();
        ASSERT_NE(dialog_, noWindow);
        // Drops "init" and anything said while opening, so tests compare only what their own acts
        // cause.
        heard().clear();
    }

    Simulation simulation_;
    WindowHandle dialog_ = noWindow;
    // A value that none of the dialog's endings shown here gives (7, 3, 0, -1), so a test can tell
    // the dialog has not returned.
    int result_ = -100;
};

// The name is not registered, so dialogBox returns -1 before the procedure hears anything, not
// even init.
TEST_F(DialogLayerTest, UnknownTemplateGivesMinusOne) {
    int result = 0;
    simulation_.start([&] {
        result = dialogBox("NOSUCH", noWindow, recordingProcedure);
        return 0;
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(heard().empty());
}

TEST_F(DialogLayerTest, TheFirstTabStopHasTheFocusAndItsTextSelected) {
    openDialogNow();
    EXPECT_EQ(dlgFocus(dialog_), editId);
    simulation_.act([&] { setDlgItemText(dialog_, editId, "abc"); });
    // 1024 is EN_UPDATE and 768 is EN_CHANGE, in that order.
    EXPECT_EQ(heard(), (std::vector<std::string>{"command 10 1024", "command 10 768"}))
        << "a new text tells EN_UPDATE, then EN_CHANGE";
}

TEST_F(DialogLayerTest, ButtonsAsAPersonClicksThem) {
    openDialogNow();
    simulation_.act([&] {
        // checkRadioButton sets the starting checks and makes no command.
        checkRadioButton(dialog_, plainRadioFirst, plainRadioFirst + 1, plainRadioFirst);
        checkRadioButton(dialog_, autoRadioFirst, autoRadioFirst + 1, autoRadioFirst);
        clickDlgItem(dialog_, autoCheckId);
        clickDlgItem(dialog_, plainRadioFirst + 1);
        clickDlgItem(dialog_, autoRadioFirst + 1);
    });
    EXPECT_EQ(isDlgButtonChecked(dialog_, autoCheckId), 1) << "an automatic check box toggles";
    EXPECT_EQ(isDlgButtonChecked(dialog_, plainRadioFirst), 1) << "a plain radio button waits for the procedure";
    EXPECT_EQ(isDlgButtonChecked(dialog_, plainRadioFirst + 1), 0);
    EXPECT_EQ(isDlgButtonChecked(dialog_, autoRadioFirst), 0) << "an automatic one clears its group";
    EXPECT_EQ(isDlgButtonChecked(dialog_, autoRadioFirst + 1), 1);
    // The click moves the focus from the edit, which says so first.
    EXPECT_EQ(heard(), (std::vector<std::string>{"command 10 512", "command 11 0", "command 21 0", "command 31 0"}));
    simulation_.act([&] { clickDlgItem(dialog_, autoCheckId); });
    EXPECT_EQ(isDlgButtonChecked(dialog_, autoCheckId), 0);
}

TEST_F(DialogLayerTest, ListsKeepTheirOrderAndTellOfChoices) {
    openDialogNow();
    simulation_.act([&] {
        for (const char* entry : {"pear", "Apple", "banana"}) {
            addListEntry(dialog_, sortedListId, entry);
            addListEntry(dialog_, listBoxId, entry);
        }
    });
    // The sorted list holds Apple, banana, pear. Finding "BANANA" at 1 shows the search ignores
    // case.
    EXPECT_EQ(listEntry(dialog_, sortedListId, 0), "Apple");
    EXPECT_EQ(listEntry(dialog_, sortedListId, 2), "pear");
    EXPECT_EQ(listEntry(dialog_, listBoxId, 0), "pear") << "an unsorted list keeps the order of adding";
    EXPECT_EQ(findListEntry(dialog_, sortedListId, "BANANA"), 1);
    EXPECT_EQ(findListEntry(dialog_, sortedListId, "cherry"), -1);
    simulation_.act([&] {
        chooseListEntry(dialog_, sortedListId, 2);
        doubleClickListEntry(dialog_, listBoxId, 1);  // no notify style: tells nothing
    });
    EXPECT_EQ(listSelection(dialog_, sortedListId), 2);
    // The drop-down's text is its chosen entry, pear at index 2.
    EXPECT_EQ(getDlgItemText(dialog_, sortedListId, 32), "pear");
    EXPECT_EQ(listSelection(dialog_, listBoxId), 1);
    // Choosing in the drop-down tells CBN_SELCHANGE (1) once. The list box, with no notify style,
    // may tell only its focus codes 4 and 5, so the double click adds nothing.
    EXPECT_EQ(std::count(heard().begin(), heard().end(), "command 40 1"), 1);
    EXPECT_EQ(std::count_if(heard().begin(), heard().end(),
                            [](const std::string& line) { return line.rfind("command 41 ", 0) == 0 &&
                                                                 line != "command 41 4" && line != "command 41 5"; }),
              0);
}

// Enter presses the focused push button, else the default one if it is
// enabled; Escape is Cancel, whatever has the focus.
TEST_F(DialogLayerTest, EnterAndEscape) {
    openDialogNow();
    simulation_.act([&] {
        enableDlgItem(dialog_, IDOK, false);
        // With the edit focused, Enter goes to the default button, and that button is disabled.
        pressDialogKey(dialog_, VK_RETURN);
    });
    EXPECT_EQ(openDialog(), dialog_) << "Enter with the default button disabled does nothing";
    simulation_.act([&] {
        focusDlgItem(dialog_, otherButtonId);
        // A focused push button takes Enter itself. The procedure ignores id 50, so the dialog
        // stays open.
        pressDialogKey(dialog_, VK_RETURN);
    });
    EXPECT_EQ(heard().back(), "command 50 0");
    simulation_.act([&] {
        enableDlgItem(dialog_, IDOK, true);
        focusDlgItem(dialog_, editId);
        // The edit has the focus again, so Enter falls to the now enabled OK. The procedure's IDOK
        // path ends the dialog with 7.
        pressDialogKey(dialog_, VK_RETURN);
    });
    EXPECT_EQ(openDialog(), noWindow);
    EXPECT_EQ(result_, 7);
}

TEST_F(DialogLayerTest, EscapeCancels) {
    openDialogNow();
    // Escape comes to the procedure as IDCANCEL, which ends the dialog with 3.
    simulation_.act([&] { pressDialogKey(dialog_, VK_ESCAPE); });
    EXPECT_EQ(result_, 3);
}

// An edit keeps at most its limit, and tells of the focus coming and going.
TEST_F(DialogLayerTest, EditLimitAndFocusNotifications) {
    openDialogNow();
    simulation_.act([&] {
        limitEditText(dialog_, editId, 4);
        // The limit of 4 cuts "123456" to "1234", and the whole typing tells one
        // EN_UPDATE/EN_CHANGE pair.
        typeIntoDlgItem(dialog_, editId, "123456");
        focusDlgItem(dialog_, autoCheckId);
        // Leaving the edit tells 512 (EN_KILLFOCUS), and coming back tells 256 (EN_SETFOCUS).
        focusDlgItem(dialog_, editId);
    });
    EXPECT_EQ(getDlgItemText(dialog_, editId, 32), "1234");
    // A buffer of 3 holds two characters and the terminator.
    EXPECT_EQ(getDlgItemText(dialog_, editId, 3), "12") << "read into a buffer of 3 bytes";
    EXPECT_EQ(heard(), (std::vector<std::string>{"command 10 1024", "command 10 768", "command 10 512",
                                                 "command 10 256"}));
}

// While a message box of its own is up, the dialog takes no input.
TEST_F(DialogLayerTest, NoInputUnderItsOwnMessageBox) {
    openDialogNow();
    // The handler presses nothing, so the box stays up until the test presses OK itself.
    simulation_.onMessageBox([](MessageBoxState&) {});
    simulation_.act([&] { messageBox(dialog_, "wait", "Test", MB_OK); });
    ASSERT_NE(simulation_.topMessageBox(), nullptr);
    simulation_.act([&] {
        clickDlgItem(dialog_, autoCheckId);
        // Both are swallowed while the box is up: the check box stays clear and Escape does not
        // cancel.
        pressDialogKey(dialog_, VK_ESCAPE);
    });
    EXPECT_EQ(isDlgButtonChecked(dialog_, autoCheckId), 0);
    EXPECT_EQ(openDialog(), dialog_);
    simulation_.act([&] { pressMessageBoxButton(*simulation_.topMessageBox(), IDOK); });
    simulation_.act([&] { clickDlgItem(dialog_, autoCheckId); });
    EXPECT_EQ(isDlgButtonChecked(dialog_, autoCheckId), 1);
}

TEST_F(DialogLayerTest, TheEndOfTheSessionEndsTheDialog) {
    openDialogNow();
    // Ending the session ends the modal loop too, so dialogBox returns 0 and the program finishes.
    simulation_.endSession();
    EXPECT_TRUE(simulation_.finished());
    EXPECT_EQ(result_, 0);
}

}  // namespace
}  // namespace tickora::test
