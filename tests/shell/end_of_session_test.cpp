// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the session (a signal, the session manager, the end of the X
// session) while something is open: the program ends at once and saves what
// it can, and nothing it shows can hold the end up.
#include "shell/config_store.h"
#include "support/program_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tickora::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

using EndOfSessionTest = ProgramTest;

struct OpenThing {
    const char* name;
    std::function<void(Simulation&, WindowHandle)> open;
    std::function<bool(Simulation&)> isOpen;
};

void PrintTo(const OpenThing& row, std::ostream* out) { *out << row.name; }

class EndWhileOpenTest : public ProgramTest, public ::testing::WithParamInterface<OpenThing> {};

TEST_P(EndWhileOpenTest, EndsTheProgramAndSaves) {
    reactToBoxes([](MessageBoxState&) {});  // nobody answers
    Simulation& sim = start();
    sim.act([] {
        settings().showSeconds = 1;
        settings().xPos = 600;
    });
    GetParam().open(sim, window());
    ASSERT_TRUE(GetParam().isOpen(sim));
    const std::size_t boxesShown = sim.messageBoxes().size();

    sim.endSession();
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_EQ(sim.messageBoxes().size(), boxesShown) << "a box was shown on the way out";
    const std::vector<char> saved = readFile("TICKORA.CFG");
    ASSERT_EQ(saved.size(), configFileSize);
    EXPECT_EQ(saved[offsetof(Settings, showSeconds)], 1);
    EXPECT_EQ(profileValue("xPos"), "600");
}

INSTANTIATE_TEST_SUITE_P(
    Open, EndWhileOpenTest,
    ::testing::Values(
        OpenThing{"TheAboutBox", [](Simulation& sim, WindowHandle window) { sim.chooseSystemCommand(window, 1); },
                  [](Simulation& sim) { return sim.topMessageBox() != nullptr; }},
        OpenThing{"TheSystemMenu", [](Simulation& sim, WindowHandle window) { sim.openSystemMenu(window); },
                  [](Simulation&) { return openMenu() != nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that fails: the error box of the window's creation is up when the
// session ends. The program ends anyway; the failed save on the way out is
// said on standard error, not in a second box.
TEST_F(EndOfSessionTest, AFailingSaveOnTheWayOutGoesToStandardError) {
    fs::create_symlink("no-such-folder/TICKORA.CFG", file("TICKORA.CFG"));  // nowhere to write
    reactToBoxes([](MessageBoxState&) {});
    Simulation& sim = start();
    ASSERT_NE(sim.topMessageBox(), nullptr);
    EXPECT_EQ(sim.topMessageBox()->text, "Error W1010: Unable to save Tickora configuration file");

    ::testing::internal::CaptureStderr();
    sim.endSession();
    sim.endSession();  // a second signal while ending
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_EQ(sim.messageBoxes().size(), 1u);
    EXPECT_NE(errors.find("Error W1010: Unable to save Tickora configuration file"), std::string::npos) << errors;
    EXPECT_NE(errors.find(file("TICKORA.CFG").string()), std::string::npos) << errors;
    EXPECT_EQ(profileValue("xPos"), "1014") << "the place is still written";
}

// A refused second start waits on its message; the end of the session ends
// it with exit code 0.
TEST_F(EndOfSessionTest, ARefusedSecondStartEndsWithTheSession) {
    const int holder = ::open(file("tickora.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    reactToBoxes([](MessageBoxState&) {});
    Simulation& sim = start();
    ASSERT_FALSE(sim.finished());
    ASSERT_NE(sim.topMessageBox(), nullptr);
    EXPECT_EQ(sim.topMessageBox()->text, "Tickora is already running.");

    sim.endSession();
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(fs::exists(file("TICKORA.CFG")));
    ::close(holder);
}

}  // namespace
}  // namespace tickora::test
