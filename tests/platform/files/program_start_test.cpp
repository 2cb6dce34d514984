// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program without a shell: the words of the command line,
// a program found in PATH or by its path with a blank in it, and text that a
// shell would read as commands staying text.
#include "platform/files/program_start.h"
#include "support/environment_variable.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace tickora::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

TEST(CommandWords, BlanksSeparateAndQuotesGroup) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"xclock", {"xclock"}},
        {"  xclock   -digital\t-update 1 ", {"xclock", "-digital", "-update", "1"}},
        {"\"/opt/my tools/run\" \"a b\" c", {"/opt/my tools/run", "a b", "c"}},
        {"say \"\"", {"say", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"echo $(reboot); rm -rf ~ | cat", {"echo", "$(reboot);", "rm", "-rf", "~", "|", "cat"}},
        {"", {}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandWords(c.line), c.words) << c.line;
    }
}

class ProgramStartTest : public ::testing::Test {
protected:
    // A program of the test's own that writes its arguments, one a line.
    fs::path writeRecorder(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path program = folder / "record";
        std::ofstream(program) << "#!/bin/sh\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done > \""
                               << output().string() << ".part\"\nmv \"" << output().string() << ".part\" \""
                               << output().string() << "\"\n";
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }
    fs::path output() const { return directory_.path() / "arguments.txt"; }

    // The lines the program wrote, once it has written them.
    std::vector<std::string> recorded() const {
        for (int tries = 0; tries < 200 && !fs::exists(output()); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream stream(output());
        std::vector<std::string> lines;
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TemporaryDirectory directory_;
};

TEST_F(ProgramStartTest, AQuotedPathWithABlankAndShellTextAsArguments) {
    const fs::path program = writeRecorder(directory_.path() / "my tools");
    const std::string line = "\"" + program.string() + "\" plain \"two words\" $(touch " +
                             (directory_.path() / "hacked").string() + ") ;ls";
    ASSERT_TRUE(startProgram(line, ShowProgram::minimized));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"plain", "two words", "$(touch",
                                                    (directory_.path() / "hacked").string() + ")", ";ls"}));
    EXPECT_FALSE(fs::exists(directory_.path() / "hacked"));
}

TEST_F(ProgramStartTest, ABareNameIsFoundInPath) {
    const fs::path folder = directory_.path() / "bin";
    writeRecorder(folder);
    EnvironmentVariable path("PATH", folder.string() + ":/usr/bin:/bin");
    ASSERT_TRUE(startProgram("record one", ShowProgram::normal));
    EXPECT_EQ(recorded(), std::vector<std::string>{"one"});
}

// The address the clock gives itself when there is no session bus is not
// passed on: a started program finds or starts a bus as it would have. A
// real address is passed on as it is.
TEST_F(ProgramStartTest, TheClocksOwnNoBusAddressIsNotPassedOn) {
    struct Case {
        std::string address;
        std::string seen;
    };
    const std::vector<Case> cases = {{"disabled:", "unset"}, {"unix:path=/run/user/7/bus", "unix:path=/run/user/7/bus"}};
    const fs::path program = directory_.path() / "show-bus";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"${DBUS_SESSION_BUS_ADDRESS-unset}\" > \""
                           << output().string() << ".part\"\nmv \"" << output().string() << ".part\" \""
                           << output().string() << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
    for (const Case& c : cases) {
        fs::remove(output());
        EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        ASSERT_TRUE(startProgram(program.string(), ShowProgram::normal));
        EXPECT_EQ(recorded(), std::vector<std::string>{c.seen}) << c.address;
    }
}

TEST_F(ProgramStartTest, WhatCannotBeStartedSaysSo) {
    const fs::path notExecutable = directory_.path() / "plain.txt";
    std::ofstream(notExecutable) << "text";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(startProgram("no-such-program-anywhere", ShowProgram::normal));
    EXPECT_FALSE(startProgram(notExecutable.string(), ShowProgram::normal));
    EXPECT_FALSE(startProgram("   ", ShowProgram::normal));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("no-such-program-anywhere"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Permission denied"), std::string::npos) << errors;
}

}  // namespace
}  // namespace tickora::test
