// SPDX-License-Identifier: GPL-3.0-or-later
// libtapwire as the program uses it: linked at load time, started and
// stopped through its two entries, reporting input through the routine the
// program exports. This test program exports that routine itself and counts
// the calls.
#include "hooklib/x_server_fixture.h"
#include "tapwire/tapwire.h"

#include "support/environment_variable.h"
#include "support/xvfb_session.h"

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

std::atomic<int> reportCount{0};
std::atomic<int> lastReported{0};

}  // namespace

extern "C" std::int16_t SETSAVERSECONDS(std::int16_t value) {
    lastReported = value;
    ++reportCount;
    return value;
}

namespace {

using namespace std::chrono_literals;
using tickora::test::EnvironmentVariable;
using tickora::test::XServerFixture;
using tickora::test::XvfbSession;
using SteadyClock = std::chrono::steady_clock;

// True when the number of reports grows past `before` within the time.
bool reportedWithin(int before, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (reportCount <= before && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    return reportCount > before;
}

// How often the hook's thread (named "tapwire") has gone to sleep in this
// process: the voluntary context switches that /proc counts for it, each
// one a wait that ended. Nothing when there is no such thread.
std::optional<long> hookThreadWaits() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return std::nullopt;
    }
    std::optional<long> waits;
    while (const dirent* task = readdir(tasks)) {
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::string name;
        std::getline(std::ifstream(folder + "/comm"), name);
        if (name != "tapwire") {
            continue;
        }
        std::ifstream status(folder + "/status");
        const std::string key = "voluntary_ctxt_switches:";
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with(key)) {
                waits = std::stol(line.substr(key.size()));
            }
        }
    }
    closedir(tasks);
    return waits;
}

// The hook on a server of the test's own (the fixture's own connection is
// only there to give the pointer somewhere to move).
class TapwireTest : public XServerFixture {
protected:
    void SetUp() override {
        XServerFixture::SetUp();
        reportCount = 0;
        lastReported = 0;
    }
    void TearDown() override {
        tapwireStop();
        XServerFixture::TearDown();
    }
};

TEST_F(TapwireTest, InputOfEachKindIsReportedAsOneWithinASecond) {
    ASSERT_EQ(tapwireStart(), 1);
    const std::vector<std::string> inputs[] = {
        {"xdotool", "mousemove", "400", "300"},
        {"xdotool", "key", "shift"},
        {"xdotool", "click", "1"},
        {"xdotool", "mousemove", "10", "10"},
    };
    for (const std::vector<std::string>& input : inputs) {
        SCOPED_TRACE(input[1]);
        // Let the watcher settle so each input is a fresh report.
        std::this_thread::sleep_for(300ms);
        const int before = reportCount;
        ASSERT_EQ(XvfbSession::run(input), 0);
        EXPECT_TRUE(reportedWithin(before, 1000ms));
        EXPECT_EQ(lastReported, 1);
    }
}

// Without input nothing is reported from the start on, and the watcher
// sleeps instead of looking again and again.
TEST_F(TapwireTest, AnIdlePersonCausesNoCallsAndNoWakeUps) {
    ASSERT_EQ(tapwireStart(), 1);
    std::this_thread::sleep_for(2000ms);  // past the first looks; the server has just started
    const std::optional<long> before = hookThreadWaits();
    ASSERT_TRUE(before) << "the hook's thread is named tapwire";

    std::this_thread::sleep_for(3000ms);
    EXPECT_EQ(hookThreadWaits(), before);
    EXPECT_EQ(reportCount, 0);
}

TEST_F(TapwireTest, ContinuousActivityIsReportedAboutOnceASecond) {
    ASSERT_EQ(tapwireStart(), 1);
    std::this_thread::sleep_for(1500ms);
    const auto end = SteadyClock::now() + 3s;
    while (SteadyClock::now() < end) {
        movePointer();
        std::this_thread::sleep_for(200ms);
    }
    // The first move at once, then one at every look, a second apart.
    EXPECT_GE(reportCount, 3);
    EXPECT_EQ(lastReported, 1);
}

TEST_F(TapwireTest, StopIsPromptAndFinal) {
    ASSERT_EQ(tapwireStart(), 1);
    std::this_thread::sleep_for(400ms);  // the watcher is waiting between looks

    const auto started = SteadyClock::now();
    EXPECT_EQ(tapwireStop(), 1);
    EXPECT_LT(SteadyClock::now() - started, 100ms);

    movePointer();
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(reportCount, 0);
    EXPECT_EQ(tapwireStop(), 0);  // nothing left to stop
}

TEST_F(TapwireTest, StartingTwiceLeavesOneWatcherThatOneStopEnds) {
    ASSERT_EQ(tapwireStart(), 1);
    ASSERT_EQ(tapwireStart(), 1);
    EXPECT_EQ(tapwireStop(), 1);
    movePointer();
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(reportCount, 0);
}

TEST_F(TapwireTest, StartsAgainAfterAStop) {
    ASSERT_EQ(tapwireStart(), 1);
    ASSERT_EQ(tapwireStop(), 1);
    ASSERT_EQ(tapwireStart(), 1);
    std::this_thread::sleep_for(300ms);
    movePointer();
    EXPECT_TRUE(reportedWithin(0, 1000ms));
}

TEST(TapwireWithoutServer, StaysSilent) {
    const std::optional<std::string> displays[] = {std::nullopt, "", ":64999"};
    for (const std::optional<std::string>& display : displays) {
        SCOPED_TRACE(display.value_or("(unset)"));
        EnvironmentVariable variable("DISPLAY", display);
        EXPECT_EQ(tapwireStop(), 0);  // stop without start is harmless
        EXPECT_EQ(tapwireStart(), 0);
        EXPECT_EQ(tapwireStop(), 0);
    }
}

TEST(TapwireExports, TheTwoEntriesAreFoundByName) {
    void* library = dlopen(TAPWIRE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(dlsym(library, "tapwireStart"), reinterpret_cast<void*>(&tapwireStart));
    EXPECT_EQ(dlsym(library, "tapwireStop"), reinterpret_cast<void*>(&tapwireStop));
    dlclose(library);
}

}  // namespace
