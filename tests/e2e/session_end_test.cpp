// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the session on a real desktop while the clock shows a message:
// a signal ends the program at once with its exit code, whatever box is up,
// and the program ends cleanly (under the sanitizers too) after a save that
// failed. And one clock per settings folder also where the folder's own lock
// file cannot be made.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

#include <signal.h>

#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char saveError[] = "Error W1010: Unable to save Tickora configuration file";

struct SignalCase {
    const char* name;
    int signal;
    bool answerTheBoxFirst;
};

void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }

class SignalAfterFailedSaveTest : public DesktopCaseTest<SignalCase> {};

// The configuration cannot be saved (its link points into a folder that does
// not exist), so the window's creation shows the save error. A signal then
// ends the clock within a second, with the box up or after it was answered;
// the failed save on the way out is written to standard error.
TEST_P(SignalAfterFailedSaveTest, EndsAtOnceAndCleanly) {
    fs::create_symlink("missing-folder/TICKORA.CFG", home() / "TICKORA.CFG");
    ChildProcess& clock = startClock();
    // The save error comes from the window's creation, before the clock is
    // shown.
    const std::optional<WindowId> box = waitForTitled("Tickora");
    ASSERT_TRUE(box) << "no save error shown\n" << programOutput();
    if (row().answerTheBoxFirst) {
        xdotool({"key", "--window", windowArgument(*box), "Return"});
        ASSERT_TRUE(eventually([&] { return !probe().viewable(*box); }, 2000ms)) << "the box did not close";
    }

    clock.sendSignal(row().signal);
    const std::optional<ExitStatus> ended = clock.waitForExit(1500ms);
    ASSERT_TRUE(ended) << "still running after the signal\n" << programOutput();
    EXPECT_TRUE(ended->exitedWith(0)) << ended->describe() << "\n" << programOutput();
    EXPECT_NE(clock.errorOutput().find(saveError), std::string::npos) << programOutput();
    EXPECT_EQ(profileValue(home(), "yPos"), "30") << "the place is written on the way out";
    EXPECT_FALSE(fs::exists(home() / "missing-folder"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAfterFailedSaveTest,
                         ::testing::Combine(everyWindowManager,
                                            ::testing::Values(SignalCase{"TermWhileTheBoxIsUp", SIGTERM, false},
                                                              SignalCase{"IntWhileTheBoxIsUp", SIGINT, false},
                                                              SignalCase{"TermAfterTheBoxWasAnswered", SIGTERM, true},
                                                              SignalCase{"HupAfterTheBoxWasAnswered", SIGHUP, true})),
                         caseAndWindowManagerName<SignalCase>);

TEST_P(DesktopTest, ARefusedSecondStartEndsOnASignal) {
    ChildProcess& first = startClock();
    ASSERT_TRUE(waitForClock(first)) << programOutput();
    ChildProcess& second = startClock();
    ASSERT_TRUE(waitForTitled("Tickora")) << "no message of the second start\n" << programOutput();

    second.sendSignal(SIGTERM);
    const std::optional<ExitStatus> ended = second.waitForExit(1500ms);
    ASSERT_TRUE(ended) << "the second start is still waiting on its box\n" << programOutput();
    EXPECT_TRUE(ended->exitedWith(0)) << ended->describe();
    EXPECT_TRUE(first.running());
}

// The folder's lock file cannot be created (a folder stands at its name):
// the lock in the runtime folder still refuses a second clock.
TEST_P(DesktopTest, OneClockPerFolderWhenTheLockFileCannotBeMade) {
    fs::create_directory(home() / "tickora.lock");
    ChildProcess& first = startClock();
    ASSERT_TRUE(waitForClock(first)) << programOutput();
    ChildProcess& second = startClock();
    const std::optional<WindowId> box = waitForTitled("Tickora");
    ASSERT_TRUE(box) << "the second clock started\n" << programOutput();
    EXPECT_TRUE(second.running());
    xdotool({"key", "--window", windowArgument(*box), "Return"});
    const std::optional<ExitStatus> ended = second.waitForExit(5s);
    ASSERT_TRUE(ended) << programOutput();
    EXPECT_TRUE(ended->exitedWith(0));
    EXPECT_TRUE(first.running());
}

}  // namespace
}  // namespace tickora::test
