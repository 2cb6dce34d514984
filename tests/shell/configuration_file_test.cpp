// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file when it is not what a first start or a plain save
// expects: something there that cannot be read, a link into another folder,
// temporary files left by a save that was killed, a settings folder that
// cannot be used.
#include "shell/config_store.h"
#include "support/program_fixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

namespace tickora::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr char unreadableMessageStart[] = "Tickora could not read its configuration file ";

using ConfigurationFileTest = ProgramTest;

// Something at the configuration file's name that cannot be read is left as
// it is: the clock runs on the defaults, says so once, and saves nothing
// over it, however the settings change.
TEST_F(ConfigurationFileTest, WhatCannotBeReadIsNeverWrittenOver) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    };
    const Case cases[] = {
        {"a FIFO (which would hang a blocking open)",
         [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         [](const fs::path& path) { return fs::is_fifo(path); }},
        {"a folder",
         [](const fs::path& path) {
             fs::create_directory(path);
             std::ofstream(path / "inside") << "kept";
         },
         [](const fs::path& path) { return fs::is_directory(path) && fs::exists(path / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file("TICKORA.CFG"));
        c.make(file("TICKORA.CFG"));
        Simulation& sim = start();
        ASSERT_FALSE(sim.finished()) << "the start hung or ended";
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_EQ(boxTexts()[0].rfind(unreadableMessageStart, 0), 0u) << boxTexts()[0];
        EXPECT_NE(boxTexts()[0].find(file("TICKORA.CFG").string()), std::string::npos) << boxTexts()[0];
        EXPECT_EQ(sim.messageBoxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(settings().timeFormat, 105) << "the defaults are in use";

        sim.act([] { settings().showSeconds = 1; });
        sim.act([this] { EXPECT_EQ(saveConfiguration(window()), 0); });
        sim.runFor(60'000);
        sim.endSession();
        ASSERT_TRUE(sim.finished());
        EXPECT_TRUE(c.unchanged(file("TICKORA.CFG")));
        EXPECT_EQ(boxTexts().size(), 1u) << "told once, and no save error";
        releaseInstanceLock();
    }
}

// A file the user may not read (mode 000). The superuser reads anything, so
// the program runs as an ordinary user in a child process when the test
// runs as root; the child answers with the number of the first check that
// failed.
int runAsOrdinaryUser(const std::function<int()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t user = nobody ? nobody->pw_uid : 65534;
            const gid_t group = nobody ? nobody->pw_gid : 65534;
            if (::setgid(group) != 0 || ::setuid(user) != 0) {
                ::_exit(100);
            }
        }
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST_F(ConfigurationFileTest, AFileThatMayNotBeReadKeepsItsAlarms) {
    writeConfiguration([](Settings& record) { record.showSeconds = 1; });
    const std::vector<char> before = readFile("TICKORA.CFG");
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        const uid_t user = nobody ? nobody->pw_uid : 65534;
        ASSERT_EQ(::chown(file("").c_str(), user, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown(file("TICKORA.CFG").c_str(), user, static_cast<gid_t>(-1)), 0);
    }
    ASSERT_EQ(::chmod(file("TICKORA.CFG").c_str(), 0), 0);

    const int failedCheck = runAsOrdinaryUser([] {
        Simulation sim(Simulation::Options{});
        std::vector<std::string> texts;
        sim.onMessageBox([&](MessageBoxState& box) {
            texts.push_back(box.text);
            pressMessageBoxButton(box, IDOK);
        });
        sim.start(runTickora);
        if (texts.size() != 1 || texts[0].rfind(unreadableMessageStart, 0) != 0 ||
            texts[0].find("Permission denied") == std::string::npos) {
            return 1;
        }
        if (settings().showSeconds != 0) {
            return 2;  // not the defaults
        }
        sim.act([] { settings().timeFormat = 106; });
        sim.endSession();
        return sim.finished() && sim.exitCode() == 0 && texts.size() == 1 ? 0 : 3;
    });
    EXPECT_EQ(failedCheck, 0);
    ::chmod(file("TICKORA.CFG").c_str(), 0600);
    EXPECT_EQ(readFile("TICKORA.CFG"), before) << "the file was written over";
}

// Settings kept in a dotfiles folder, reached through a link: a save
// replaces the file where the link points, keeps the link, and keeps the
// file's permission bits.
TEST_F(ConfigurationFileTest, ALinkedFileStaysALinkAndKeepsItsMode) {
    fs::create_directory(file("dotfiles"));
    writeConfiguration([](Settings&) {});
    fs::rename(file("TICKORA.CFG"), file("dotfiles/TICKORA.CFG"));
    ASSERT_EQ(::chmod(file("dotfiles/TICKORA.CFG").c_str(), 0640), 0);
    fs::create_symlink("dotfiles/TICKORA.CFG", file("TICKORA.CFG"));

    Simulation& sim = start();
    sim.act([] { settings().showSeconds = 1; });
    sim.endSession();
    ASSERT_TRUE(sim.finished());

    EXPECT_TRUE(fs::is_symlink(file("TICKORA.CFG")));
    const std::vector<char> saved = readFile("dotfiles/TICKORA.CFG");
    ASSERT_EQ(saved.size(), configFileSize);
    EXPECT_EQ(saved[offsetof(Settings, showSeconds)], 1);
    EXPECT_EQ(fs::status(file("dotfiles/TICKORA.CFG")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(file("dotfiles")), fs::directory_iterator()), 1)
        << "a temporary file was left in the dotfiles folder";
}

// A kill in the middle of a save leaves its temporary file; the next start
// removes such files, and nothing else.
TEST_F(ConfigurationFileTest, TemporaryFilesOfAKilledSaveGoAtTheNextStart) {
    fs::create_directory(file("dotfiles"));
    std::ofstream(file("dotfiles/TICKORA.INI")) << "[Tickora]\r\nFlashAlarm=0\r\n";
    fs::create_symlink("dotfiles/TICKORA.INI", file("TICKORA.INI"));
    const char* leftovers[] = {".TICKORA.CFG.a1B2c3", "TICKORA.CFG.Zz9x8y", "dotfiles/.TICKORA.INI.q1w2e3"};
    const char* kept[] = {"TICKORA.CFG.bak", ".TICKORA.CFG.abcdefg", ".TICKORA.CFG.ab-def", "notes.txt",
                          ".TICKORA.INI.q1w2e3"};
    for (const char* name : leftovers) {
        std::ofstream(file(name)) << "half a save";
    }
    for (const char* name : kept) {
        std::ofstream(file(name)) << "something of the user's";
    }
    fs::create_directory(file(".TICKORA.CFG.x1y2z3"));  // a folder is never removed

    start();
    for (const char* name : leftovers) {
        EXPECT_FALSE(fs::exists(file(name))) << name;
    }
    for (const char* name : kept) {
        EXPECT_TRUE(fs::exists(file(name))) << name;
    }
    EXPECT_TRUE(fs::is_directory(file(".TICKORA.CFG.x1y2z3")));
    EXPECT_EQ(profileValue("FlashAlarm"), "0");
}

// With a settings folder that cannot be made (its parent is a file), the
// clock runs, and neither the profile nor the configuration writer puts a
// file anywhere else, the current directory above all.
TEST_F(ConfigurationFileTest, AnUnusableSettingsFolderWritesNowhere) {
    std::ofstream(file("plain-file")) << "x";
    fs::create_directory(file("cwd"));
    EnvironmentVariable home("TICKORA_HOME", file("plain-file/tickora").string());
    const fs::path previous = fs::current_path();
    fs::current_path(file("cwd"));
    Simulation& sim = start();
    sim.act([] { settings().showSeconds = 1; });
    sim.endSession();
    fs::current_path(previous);
    EXPECT_TRUE(sim.finished());
    EXPECT_TRUE(fs::is_empty(file("cwd")));
}

}  // namespace
}  // namespace tickora::test
