// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser on a real desktop, by keyboard: the name field starts
// with the pattern selected, a folder typed goes there, a name without an
// extension gets the pattern's, and Escape cancels.
#include "e2e/desktop_fixture.h"

#include <fstream>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ChooserOnTheDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tree_ = fs::canonical(home()) / "tree";
        fs::create_directories(tree_ / "sounds/more");
        for (const char* name : {"sounds/ding.wav", "sounds/Bell.WAV", "sounds/notes.txt"}) {
            std::ofstream(tree_ / name) << "RIFF";
        }
    }

    ChildProcess& startChooser(const char* options = "17") {
        return startProgram({TICKORA_CHOOSER_WINDOW, tree_.string(), "*.WAV", options});
    }

    // The chooser's window once it has the focus, so keys reach it.
    std::optional<WindowId> waitForChooser(const ChildProcess& chooser) {
        const std::optional<WindowId> window = waitForWindow(chooser, "Tickora");
        if (window && !eventually([&] { return probe().activeWindow() == window; }, 3000ms)) {
            return std::nullopt;
        }
        return window;
    }

    // The chooser's answer once it has ended.
    std::string answerOf(ChildProcess& chooser) {
        if (!chooser.waitForExit(5s)) {
            return "still running";
        }
        std::string output = chooser.errorOutput();
        const std::size_t line = output.find("result ");
        return line == std::string::npos ? output : output.substr(line, output.find('\n', line) - line);
    }

    fs::path tree_;
};

TEST_P(ChooserOnTheDesktopTest, AFolderAndANameTypedChooseTheFile) {
    ChildProcess& chooser = startChooser();
    const std::optional<WindowId> window = waitForChooser(chooser);
    ASSERT_TRUE(window) << programOutput();
    EXPECT_EQ(probe().title(*window), "Select A Wave File");

    // The pattern is selected: typing replaces it.
    type("sounds");
    keys({"Return"});
    type("ding");
    keys({"Return"});
    EXPECT_EQ(answerOf(chooser), "result 1 " + (tree_ / "sounds/ding.wav").string()) << programOutput();
}

TEST_P(ChooserOnTheDesktopTest, EscapeCancels) {
    ChildProcess& chooser = startChooser();
    ASSERT_TRUE(waitForChooser(chooser)) << programOutput();
    keys({"Escape"});
    EXPECT_EQ(answerOf(chooser), "result 0 ") << programOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ChooserOnTheDesktopTest, everyWindowManager, windowManagerName);

}  // namespace
}  // namespace tickora::test
