// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/directories.h"

#include "support/current_directory.h"
#include "support/environment_variable.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tickora::platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr fs::perms ordinaryFile = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read;
constexpr fs::perms executableFile = ordinaryFile | fs::perms::owner_exec | fs::perms::group_exec |
                                     fs::perms::others_exec;
// A folder one may enter but not list, and one closed altogether.
constexpr fs::perms enterOnly = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
constexpr fs::perms closed = fs::perms::none;

void makeFile(const fs::path& file, fs::perms permissions = ordinaryFile) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "content of " << file.filename().string() << "\n";
    fs::permissions(file, permissions);
}

std::string currentDirectory() { return fs::current_path().string(); }

// A tree of files and folders in a fresh temporary folder, which is the
// current directory while the test runs; the old one comes back afterwards.
class DirectoriesTest : public testing::Test {
protected:
    DirectoriesTest() : root_(fs::canonical(temporary_.path()) / "tree") {
        for (const char* name : {"Alpha.WAV", "beta.wav", "gamma.wav.txt", "Delta.MID", ".hidden.wav", "README",
                                 "Sub/inner.wav"}) {
            makeFile(root_ / name);
        }
        makeFile(root_ / "tool", executableFile);
        makeFile(root_ / "Script.sh", executableFile);
        for (const char* name : {"apple", "zeta", "x", ".secret", "Folder.wav", "Sub/inner", "a:b"}) {
            fs::create_directories(root_ / name);
        }
        fs::create_symlink("beta.wav", root_ / "beta-link.wav");
        fs::create_symlink("tool", root_ / "tool-link");
        fs::create_symlink("nowhere.wav", root_ / "dangling.wav");
        fs::create_directory_symlink("Sub", root_ / "sub-link");
        fs::current_path(root_);
    }

    fs::path at(const std::string& relative) const { return relative.empty() ? root_ : root_ / relative; }

    test::TemporaryDirectory temporary_;
    // Destroyed before the temporary folder goes: the test leaves it first.
    test::CurrentDirectoryGuard savedDirectory_;
    fs::path root_;
};

TEST_F(DirectoriesTest, ListsTheMatchingRegularFilesWithoutRegardToCase) {
    struct Case {
        std::string pattern;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"*.wav", {"Alpha.WAV", "beta-link.wav", "beta.wav"}},
        {"*.WAV", {"Alpha.WAV", "beta-link.wav", "beta.wav"}},
        {"*.Mid", {"Delta.MID"}},
        {"?ETA.wav", {"beta.wav"}},
        {"[a-b]*.wav", {"Alpha.WAV", "beta-link.wav", "beta.wav"}},
        {"readme", {"README"}},
        {"*", {"Alpha.WAV", "beta-link.wav", "beta.wav", "Delta.MID", "gamma.wav.txt", "README", "Script.sh", "tool",
               "tool-link"}},
        // Hidden files only when the pattern asks for them.
        {".*", {".hidden.wav"}},
        {".h*.WAV", {".hidden.wav"}},
        // Programs have no extension here: "*.EXE" means executable files.
        {"*.exe", {"Script.sh", "tool", "tool-link"}},
        {"*.EXE", {"Script.sh", "tool", "tool-link"}},
        {"tool.exe", {}},
        // One pattern per call: the caller splits a list at ";".
        {"*.wav;*.mid", {}},
        {"nothing*", {}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(listFiles(row.pattern), row.expected) << "pattern " << row.pattern;
    }
}

TEST_F(DirectoriesTest, ListingMakesTheDirectoryCurrentAndShowsItsSubdirectories) {
    struct Case {
        std::string directory;
        std::string expectedPath;  // relative to the tree
        Names expectedEntries;
    };
    const Names ofTree = {"../", "a:b/", "apple/", "Folder.wav/", "sub-link/", "Sub/", "x/", "zeta/"};
    const std::vector<Case> cases = {
        {".", "", ofTree},
        {"Sub", "Sub", {"../", "inner/"}},
        {"Sub/", "Sub", {"../", "inner/"}},
        // A folder reached through a link is listed and entered; the path shown is the real one.
        {"sub-link", "Sub", {"../", "inner/"}},
        {(fs::path("..") / "tree" / "Sub" / "inner").string(), "Sub/inner", {"../"}},
        {"Sub/inner/../..", "", ofTree},
    };
    for (const Case& row : cases) {
        fs::current_path(root_);
        const std::optional<DirectoryListing> listing = listDirectories(row.directory);
        ASSERT_TRUE(listing) << "directory " << row.directory;
        EXPECT_EQ(listing->currentPath, at(row.expectedPath).string()) << "directory " << row.directory;
        EXPECT_EQ(listing->entries, row.expectedEntries) << "directory " << row.directory;
        EXPECT_EQ(currentDirectory(), at(row.expectedPath).string()) << "directory " << row.directory;
    }
    // An absolute path works from anywhere, and the files listed next are the new directory's.
    ASSERT_TRUE(listDirectories(at("Sub").string()));
    EXPECT_EQ(listFiles("*.wav"), Names{"inner.wav"});
}

TEST_F(DirectoriesTest, AFailedListingChangesNothing) {
    for (const std::string directory : {"missing", "beta.wav", "dangling.wav", ""}) {
        EXPECT_FALSE(listDirectories(directory)) << "directory " << directory;
        EXPECT_EQ(currentDirectory(), root_.string()) << "directory " << directory;
    }
}

TEST_F(DirectoriesTest, TheRootHasNoWayUp) {
    const std::optional<DirectoryListing> listing = listDirectories("/");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->currentPath, "/");
    EXPECT_FALSE(listing->entries.empty());
    for (const std::string& entry : listing->entries) {
        EXPECT_NE(entry, "../");
        EXPECT_NE(entry.front(), '.') << entry;
        EXPECT_EQ(entry.back(), '/') << entry;
    }
}

TEST_F(DirectoriesTest, ChangesDirectoryButNeverToADrive) {
    struct Case {
        std::string text;
        bool expectedSuccess;
        std::string expectedPath;  // relative to the tree, or absolute
    };
    const std::vector<Case> cases = {
        {"Sub", true, "Sub"},
        {"Sub/inner/", true, "Sub/inner"},
        {"x", true, "x"},
        {"/", true, "/"},
        // Linux has no drive letters: a drive named at the start does not exist.
        {"C:", false, ""},
        {"c:/", false, ""},
        {"a:b", false, ""},
        {"missing", false, ""},
        {"README", false, ""},
        {"", false, ""},
    };
    for (const Case& row : cases) {
        fs::current_path(root_);
        EXPECT_EQ(changeDirectory(row.text), row.expectedSuccess) << "text " << row.text;
        EXPECT_EQ(currentDirectory(), at(row.expectedPath).string()) << "text " << row.text;
    }
}

// Runs `check` as a user to whom permissions apply, and gives back what it
// wrote: as ourselves when we are not root, else in a child process that has
// become the user nobody (root may read any folder).
std::optional<std::string> runWithPermissionsChecked(const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        return std::nullopt;
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
        const std::string answer = dropped ? check() : std::string("cannot become nobody");
        [[maybe_unused]] const ssize_t written = ::write(channel[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

std::string describe(const std::optional<DirectoryListing>& listing) {
    if (!listing) {
        return "nothing";
    }
    std::string text = listing->currentPath + ":";
    for (const std::string& entry : listing->entries) {
        text += " " + entry;
    }
    return text;
}

TEST_F(DirectoriesTest, AnUnreadableFolderShowsOnlyTheWayUpAndAClosedOneCannotBeEntered) {
    makeFile(at("locked/inside.wav"));
    fs::create_directories(at("locked/deeper"));
    fs::create_directories(at("shut"));
    fs::permissions(at("locked"), enterOnly);
    fs::permissions(at("shut"), closed);
    // The test's own temporary folder is private; the other user must reach the tree.
    fs::permissions(temporary_.path(), fs::perms::owner_all | enterOnly);

    const std::string locked = at("locked").string();
    const std::optional<std::string> seen = runWithPermissionsChecked([&] {
        std::string text = "locked " + describe(listDirectories(locked));
        text += "; files " + std::to_string(listFiles("*").size());
        text += "; by name " + findExistingFile("inside.wav").value_or("nothing");
        text += "; shut " + describe(listDirectories("../shut"));
        text += "; still in " + currentDirectory();
        text += "; change to shut " + std::to_string(changeDirectory("../shut"));
        return text;
    });
    fs::permissions(at("locked"), fs::perms::owner_all);
    fs::permissions(at("shut"), fs::perms::owner_all);
    if (!seen) {
        GTEST_SKIP() << "running as root and there is no user nobody to check permissions as";
    }
    // Entered but not readable: the path and only the way up. A name can
    // still be looked up in it, which is all the existence test needs.
    EXPECT_EQ(*seen, "locked " + locked + ": ../; files 0; by name " + locked + "/inside.wav; shut nothing; still in " +
                         locked + "; change to shut 0");
}

// The existence test's search: the current directory, the settings folder,
// then PATH in order.
class FindExistingFileTest : public testing::Test {
protected:
    FindExistingFileTest() : root_(fs::canonical(temporary_.path())) {
        for (const char* name : {"here/both.wav", "here/sub/inner.wav", "home/both.wav", "home/settings-only.wav",
                                 "bin1/settings-only.wav", "bin1/tool", "bin1/dir-or-file", "bin2/tool",
                                 "bin2/only-in-bin2", "bin2/sub/deep.wav", "elsewhere/target.wav"}) {
            makeFile(root_ / name);
        }
        fs::create_directories(root_ / "here/dir-or-file");
        fs::create_symlink("../elsewhere/target.wav", root_ / "here/linked.wav");
        fs::create_symlink("missing.wav", root_ / "here/dangling.wav");
        fs::current_path(root_ / "here");
    }

    test::TemporaryDirectory temporary_;
    test::CurrentDirectoryGuard savedDirectory_;
    fs::path root_;
    test::EnvironmentVariable settingsFolder_{"TICKORA_HOME", (root_ / "home").string()};
    test::EnvironmentVariable searchPath_{"PATH", (root_ / "bin1").string() + ":" + (root_ / "bin2").string()};
};

TEST_F(FindExistingFileTest, LooksHereThenInTheSettingsFolderThenAlongThePath) {
    struct Case {
        std::string name;
        std::optional<std::string> expected;  // relative to the temporary folder
    };
    const std::vector<Case> cases = {
        {"both.wav", "here/both.wav"},
        {"settings-only.wav", "home/settings-only.wav"},
        {"tool", "bin1/tool"},
        {"only-in-bin2", "bin2/only-in-bin2"},
        // A folder is no file: the search goes on.
        {"dir-or-file", "bin1/dir-or-file"},
        // A bare name is not looked for in subfolders.
        {"inner.wav", std::nullopt},
        // A name with a "/" is taken as given, and only so.
        {"sub/inner.wav", "here/sub/inner.wav"},
        {"./both.wav", "here/both.wav"},
        {"../home/both.wav", "home/both.wav"},
        {"sub/deep.wav", std::nullopt},
        {(root_ / "elsewhere/target.wav").string(), "elsewhere/target.wav"},
        // The path given back is the canonical one: links followed.
        {"linked.wav", "elsewhere/target.wav"},
        {"dangling.wav", std::nullopt},
        {"sub", std::nullopt},
        {"nowhere", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& row : cases) {
        const std::optional<std::string> expected =
            row.expected ? std::optional<std::string>((root_ / *row.expected).string()) : std::nullopt;
        EXPECT_EQ(findExistingFile(row.name), expected) << "name " << row.name;
    }
}

}  // namespace
}  // namespace tickora::platform
