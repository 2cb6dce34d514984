// SPDX-License-Identifier: GPL-3.0-or-later
// The system menu: its items, the check mark, F1 help, the about box and the
// commands other programs send.
#include "shell/shell_state.h"
#include "shell/system_menu.h"
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;

using SystemMenuTest = ProgramTest;

std::vector<std::string> itemTexts(const MenuState& menu) {
    std::vector<std::string> texts;
    for (const MenuItem& item : menu.items) {
        texts.push_back((item.flags & MF_SEPARATOR) ? "-" : item.text);
    }
    return texts;
}

TEST_F(SystemMenuTest, TheMenuAsItOpens) {
    writeConfiguration([](Settings& record) { record.hourlyAlertOn = 1; });
    Simulation& sim = start();
    std::vector<std::string> texts;
    bool checked = false;
    sim.onMenu([&](MenuState& menu) {
        texts = itemTexts(menu);
        for (const MenuItem& item : menu.items) {
            if (item.command == hourlyAlertCommand) {
                checked = (item.flags & MF_CHECKED) != 0;
            }
        }
        closeMenu(menu);
    });
    sim.openSystemMenu(window());
    const std::vector<std::string> expected = {"&Move", "-", "&Close\tAlt+F4", "-", "&Help...",
                                               "&Set Time/Date...", "A&larms...", "&Timers...",
                                               "H&ourly alert...", "&Preferences...", "A&bout..."};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(checked);

    // Changed elsewhere: the mark follows when the menu opens again; a value
    // other than 0 or 1 leaves it as it was.
    for (const auto& [value, mark] : {std::pair{0, false}, std::pair{7, false}, std::pair{1, true}, std::pair{7, true}}) {
        sim.act([value = value] { settings().hourlyAlertOn = static_cast<std::uint16_t>(value); });
        sim.openSystemMenu(window());
        EXPECT_EQ(checked, mark) << "hourlyAlertOn " << value;
    }
}

TEST_F(SystemMenuTest, F1OpensTheTopicOfTheHighlightedItemInsteadOfRunningIt) {
    Simulation& sim = start();
    const struct {
        std::uintptr_t command;
        int context;
    } cases[] = {{aboutCommand, 1001}, {preferencesCommand, 1002}, {setTimeDateCommand, 1003},
                 {alarmsCommand, 1004}, {hourlyAlertCommand, 1005}, {timersCommand, 1006},
                 {helpCommand, 1400},   {SC_MOVE, 62456},           {SC_CLOSE, 62536}};
    for (const auto& c : cases) {
        sim.pressF1InMenu(window(), c.command);
        ASSERT_FALSE(sim.documentsOpened().empty());
        const std::string expected = "context-" + std::to_string(c.context) + ".html";
        EXPECT_EQ(std::filesystem::path(sim.documentsOpened().back()).filename(), expected);
        EXPECT_EQ(shell().helpRequested, 0);
    }
    EXPECT_TRUE(sim.messageBoxes().empty());  // the about box did not open
    EXPECT_FALSE(sim.finished());             // nor did Close run
}

TEST_F(SystemMenuTest, F1OnASeparatorTurnsTheNextCommandIntoHelp) {
    Simulation& sim = start();
    sim.runFor(1000);  // past the first layout, itself a system command
    sim.pressF1InMenu(window(), 0, 1);  // the separator below Move
    EXPECT_EQ(shell().helpRequested, 1);
    sim.act([] {
        if (MenuState* menu = openMenu()) {
            closeMenu(*menu);
        }
    });
    sim.dragCaption(window(), 50, 0);  // the Move that a drag starts
    ASSERT_FALSE(sim.documentsOpened().empty());
    // A drag's Move carries the caption's hit-test code in its low bits, so
    // its topic is that of Move plus 2.
    EXPECT_EQ(std::filesystem::path(sim.documentsOpened().back()).filename(), "context-62458.html");
    sim.runFor(1000);
    EXPECT_EQ(getWindowRect(window()).right, 1014);  // and no move took place
}

TEST_F(SystemMenuTest, HelpCommandOpensTheContents) {
    Simulation& sim = start();
    ASSERT_TRUE(sim.chooseSystemCommand(window(), helpCommand));
    ASSERT_EQ(sim.documentsOpened().size(), 1u);
    EXPECT_EQ(std::filesystem::path(sim.documentsOpened()[0]).filename(), "index.html");
    EXPECT_EQ(shell().displayActive, 1);
}

TEST_F(SystemMenuTest, AboutBoxTellsTheMemWindowAndKeepsTheClockStill) {
    Simulation& sim = start();
    sim.addForeignWindow("Mem");
    sim.runFor(1000);
    reactToBoxes([](MessageBoxState&) {});  // leave the about box open
    ASSERT_TRUE(sim.chooseSystemCommand(window(), aboutCommand));
    ASSERT_NE(sim.topMessageBox(), nullptr);
    const std::string text = sim.topMessageBox()->text;
    EXPECT_NE(text.find("Tickora"), std::string::npos);
    EXPECT_NE(text.find("Windows Alarm Clock"), std::string::npos);
    EXPECT_NE(text.find("Version 4.00"), std::string::npos);
    EXPECT_EQ(sim.topMessageBox()->title, "Tickora");
    EXPECT_EQ(sim.topMessageBox()->icon, "tickora");
    EXPECT_EQ(shell().displayActive, 0);
    const int raises = sim.raiseCount(window());
    sim.runFor(2000);  // the tick goes on under the box, without raising
    EXPECT_EQ(sim.raiseCount(window()), raises);

    sim.act([&] { pressMessageBoxButton(*sim.topMessageBox(), IDOK); });
    EXPECT_EQ(shell().displayActive, 1);
    const std::vector<std::pair<std::string, std::uintptr_t>> expected = {{"Mem", 6000}, {"Mem", 6001}};
    EXPECT_EQ(sim.foreignCommands(), expected);
}

// While the about box is up the clock takes no clicks or keys, so no second
// command can start under the first.
TEST_F(SystemMenuTest, TheClockIsDisabledUnderItsAboutBox) {
    Simulation& sim = start();
    sim.runFor(1000);
    reactToBoxes([](MessageBoxState&) {});
    ASSERT_TRUE(sim.chooseSystemCommand(window(), aboutCommand));
    ASSERT_NE(sim.topMessageBox(), nullptr);
    EXPECT_FALSE(isWindowEnabled(window()));
    sim.openSystemMenu(window());
    EXPECT_EQ(openMenu(), nullptr);
    sim.doubleClickCaption(window());
    EXPECT_EQ(settings().systemBox, 1);

    sim.act([&] { pressMessageBoxButton(*sim.topMessageBox(), IDOK); });
    EXPECT_TRUE(isWindowEnabled(window()));
    sim.doubleClickCaption(window());
    EXPECT_EQ(settings().systemBox, 0);
}

TEST_F(SystemMenuTest, MissingHelpIsReportedByTheViewer) {
    Simulation& sim = start();
    sim.act([] { shell().helpPath = "/nonexistent/tickora.hlp"; });
    ASSERT_TRUE(sim.chooseSystemCommand(window(), helpCommand));
    EXPECT_TRUE(sim.documentsOpened().empty());
    ASSERT_EQ(sim.messageBoxes().size(), 1u);
    EXPECT_NE(sim.messageBoxes()[0].text.find("/nonexistent/tickora.hlp"), std::string::npos);
}

// A desktop with no program to open documents (no xdg-open) gets a message
// box that says where the page is, for the help menu item and for F1 alike.
TEST_F(SystemMenuTest, HelpWithoutAViewerSaysWhereThePageIs) {
    Simulation& sim = start();
    sim.setDocumentViewer(false);
    ASSERT_TRUE(sim.chooseSystemCommand(window(), helpCommand));
    sim.pressF1InMenu(window(), timersCommand);
    EXPECT_TRUE(sim.documentsOpened().empty());
    const std::string folder = shell().helpPath;
    ASSERT_EQ(sim.messageBoxes().size(), 2u);
    for (const auto& [box, page] : {std::pair{sim.messageBoxes()[0], "index.html"},
                                    std::pair{sim.messageBoxes()[1], "context-1006.html"}}) {
        EXPECT_NE(box.text.find(folder + "/" + page), std::string::npos) << box.text;
        EXPECT_EQ(box.title, "Help");
        EXPECT_EQ(box.owner, window());
    }
    EXPECT_EQ(shell().displayActive, 1);
}

}  // namespace
}  // namespace tickora::test
