// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program without a shell: the words of the command line,
// a program found in PATH or by its path with a blank in it, and text that a
// shell would read as commands staying text.
#include "platform/files/program_start.h"
#include "support/current_directory.h"
#include "support/environment_variable.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <optional>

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

// A word written into a command line comes back from the splitter as it
// was; a word with a double quote cannot be written at all.
TEST(CommandLineWord, TheSplitterGivesTheWordBack) {
    struct Case {
        std::string_view word;
        std::optional<std::string> written;
    };
    const Case cases[] = {
        {"/usr/bin/xclock", "/usr/bin/xclock"},
        {"/opt/my tools/run", "\"/opt/my tools/run\""},
        {"/opt/tab\there", "\"/opt/tab\there\""},
        {"", "\"\""},
        {"/opt/say \"hi\"/run", std::nullopt},
        {"/opt/a\"b", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandLineWord(c.word), c.written) << c.word;
        if (c.written) {
            EXPECT_EQ(commandWords(*c.written + " next"), (std::vector<std::string>{std::string(c.word), "next"}))
                << c.word;
        }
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

// The start and the check of a program to run give one answer: a program
// is found by its path, or by its bare name in PATH only (not the current
// folder, not the settings folder), and only as a file that may run. Names
// are Windows-1252 as the records hold them, handed on in UTF-8; a name of an
// older version, kept in the file system's own bytes, is found as well.
TEST_F(ProgramStartTest, FoundWhereTheStartFindsItAndOnlyWhenItCanRun) {
    const CurrentDirectoryGuard keep;
    const fs::path here = directory_.path() / "here";
    const fs::path settings = directory_.path() / "settings";
    const fs::path bin = directory_.path() / "bin";
    writeRecorder(bin);
    writeRecorder(directory_.path() / "my tools");
    writeRecorder(directory_.path() / "Wecker \xC3\xB6");  // "Wecker ö" on disk
    writeRecorder(here / "sub");
    fs::rename(writeRecorder(here), here / "local");
    fs::rename(writeRecorder(settings), settings / "settings-tool");
    std::ofstream(bin / "plain") << "#!/bin/sh\n";
    fs::create_directories(bin / "folder");
    fs::current_path(here);
    EnvironmentVariable path("PATH", bin.string() + ":/usr/bin:/bin");
    EnvironmentVariable home("TICKORA_HOME", settings.string());

    struct Case {
        std::string commandLine;  // Windows-1252
        std::optional<fs::path> found;
    };
    const std::string folder = directory_.path().string();
    const Case cases[] = {
        {"record", bin / "record"},
        {"plain", std::nullopt},                              // in PATH, but it may not run
        {"folder", std::nullopt},                             // a folder in PATH
        {"local", std::nullopt},                              // only in the current folder
        {"settings-tool", std::nullopt},                      // only in the settings folder
        {"\"" + folder + "/my tools/record\"", directory_.path() / "my tools/record"},
        {folder + "/bin/plain", std::nullopt},
        {"sub/record", here / "sub/record"},                  // relative to the current folder
        {"\"" + folder + "/Wecker \xF6/record\"", directory_.path() / "Wecker \xC3\xB6/record"},
        {"\"" + folder + "/Wecker \xC3\xB6/record\"", directory_.path() / "Wecker \xC3\xB6/record"},
        {"\"" + folder + "/Wecker \xD6/record\"", std::nullopt},  // "Ö": another folder
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        const std::optional<std::string> found = findProgram(c.commandLine);
        EXPECT_EQ(found, c.found ? std::optional<std::string>(c.found->string()) : std::nullopt);
        fs::remove(output());
        ::testing::internal::CaptureStderr();
        const bool started = startProgram(c.commandLine + " caf\xE9 \"two words\"", ShowProgram::normal);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, c.found.has_value());
        if (started) {
            EXPECT_EQ(recorded(), (std::vector<std::string>{"caf\xC3\xA9", "two words"}));
        }
        EXPECT_EQ(fs::current_path(), here) << "no folder step asked for";
    }
}

// The folder step enters the folder of a program named by its path, found
// before the folder changes; a bare name leaves the folder as it is.
TEST_F(ProgramStartTest, TheFolderStepEntersTheProgramsFolder) {
    const CurrentDirectoryGuard keep;
    const fs::path here = directory_.path() / "here";
    writeRecorder(here / "sub");
    writeRecorder(directory_.path() / "Wecker \xC3\xB6");
    EnvironmentVariable path("PATH", (here / "sub").string() + ":/usr/bin:/bin");
    struct Case {
        std::string commandLine;
        fs::path entered;
    };
    const Case cases[] = {
        {"sub/record", here / "sub"},
        {"\"" + directory_.path().string() + "/Wecker \xF6/record\"", directory_.path() / "Wecker \xC3\xB6"},
        {"record", here},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        fs::current_path(here);
        fs::remove(output());
        ASSERT_TRUE(startProgram(c.commandLine + " ran", ShowProgram::normal, ProgramFolder::enter));
        EXPECT_EQ(recorded(), std::vector<std::string>{"ran"});
        EXPECT_EQ(fs::current_path(), c.entered);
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
