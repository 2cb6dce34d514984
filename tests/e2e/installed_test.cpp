// SPDX-License-Identifier: GPL-3.0-or-later
// The clock as a person who installed it starts it, from each of the two
// trees the tests lay out in TICKORA_INSTALL_TEST_DIR without touching the
// system: the Debian package unpacked by dpkg-deb, and `cmake --install`
// into a DESTDIR. The program is started by the command of its menu entry,
// found through PATH, from another working directory, with the user's own
// settings folder and nothing of the build in its way; its help opens at
// the installed pages.
#include "e2e/desktop_fixture.h"
#include "support/environment_variable.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

struct InstalledTree {
    const char* name;
    // The prefix's place in the test folder: the package's /usr, or the
    // configured prefix under the DESTDIR.
    std::filesystem::path prefix;
};

void PrintTo(const InstalledTree& tree, std::ostream* out) { *out << tree.name; }

const std::filesystem::path installTestDir = TICKORA_INSTALL_TEST_DIR;
const InstalledTree packageTree{"package", installTestDir / "package/root/usr"};
const InstalledTree destdirTree{"destdir",
                                installTestDir / "destdir" / std::filesystem::path(TICKORA_INSTALL_PREFIX).relative_path()};

std::optional<std::string> fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of the [Desktop Entry] group of a desktop file.
std::map<std::string, std::string> desktopEntry(const std::filesystem::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(fileText(file).value_or(""));
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
        } else if (const std::size_t equals = line.find('='); inEntry && equals != std::string::npos) {
            keys.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return keys;
}

class InstalledClockTest : public DesktopCaseTest<InstalledTree> {
protected:
    void SetUp() override {
        DesktopCaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(std::filesystem::is_directory(prefix()))
            << prefix() << " is missing: the tests install_package and install_destdir lay it out";
        // A stand-in for the desktop's opener of documents, which the help
        // viewer hands a page to: it notes what it was asked to open.
        const std::filesystem::path opener = tools_.path() / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << openedLog().string() << "'\n";
        ::chmod(opener.c_str(), 0755);
        std::filesystem::create_directory(workingDirectory_);
        entry_ = desktopEntry(prefix() / "share/applications/tickora.desktop");
    }

    const std::filesystem::path& prefix() const { return row().prefix; }
    const std::map<std::string, std::string>& entry() const { return entry_; }

    // The menu entry's command, started as a desktop's launcher starts it:
    // the program found through PATH, where the installed bin/ comes first,
    // in a working directory of its own, with the user's configuration
    // folder and no settings folder of the test's choosing.
    ChildProcess& startFromMenuEntry() {
        const std::string exec = entry_.count("Exec") ? entry_.at("Exec") : std::string();
        std::istringstream words(exec);
        const std::vector<std::string> command{std::istream_iterator<std::string>(words), {}};
        const char* testPath = std::getenv("PATH");
        const EnvironmentVariable path("PATH", (prefix() / "bin").string() + ":" + tools_.path().string() + ":" +
                                                   (testPath ? testPath : "/usr/bin:/bin"));
        return startProgram(command,
                            {{"TICKORA_HOME", ""}, {"XDG_CONFIG_HOME", configHome().string()}, {"LD_LIBRARY_PATH", ""}},
                            workingDirectory_);
    }

    std::filesystem::path configHome() const { return home() / "config"; }
    std::filesystem::path openedLog() const { return tools_.path() / "opened.log"; }

private:
    TemporaryDirectory tools_;
    std::filesystem::path workingDirectory_ = tools_.path() / "elsewhere";
    std::map<std::string, std::string> entry_;
};

// The menu entry starts the clock: its window comes up with the caption,
// its window class is the one the entry names for the desktop to match the
// two, and it keeps its settings in the user's configuration folder.
TEST_P(InstalledClockTest, TheMenuEntryStartsTheClock) {
    ASSERT_TRUE(entry().count("Exec") && entry().count("StartupWMClass")) << "the menu entry lacks keys";
    ChildProcess& clock = startFromMenuEntry();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << "no clock window within 5 s\n" << programOutput();

    EXPECT_EQ(probe().title(*window), startCaption);
    EXPECT_EQ(probe().className(*window), entry().at("StartupWMClass"));
    EXPECT_TRUE(std::filesystem::exists(configHome() / "tickora" / "tickora.lock"));
    EXPECT_TRUE(clock.running()) << programOutput();
}

// Help from the system menu opens the contents page of the installed help,
// found beside the installed program and the same as the page in the sources.
TEST_P(InstalledClockTest, HelpOpensTheInstalledPages) {
    ChildProcess& clock = startFromMenuEntry();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << "no clock window within 5 s\n" << programOutput();

    ASSERT_TRUE(chooseFromSystemMenu(*window, "h", [&] { return fileText(openedLog()).has_value(); }))
        << "nothing was opened\n" << programOutput();
    // The program knows its folder by its real path.
    const std::filesystem::path page = std::filesystem::canonical(prefix() / "lib/tickora") / "tickora.hlp/index.html";
    EXPECT_EQ(fileText(openedLog()), "file://" + page.string() + "\n");
    EXPECT_EQ(fileText(page), fileText(std::filesystem::path(TICKORA_SOURCE_DIR) / "app/resources/help/index.html"));
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledClockTest,
                         ::testing::Combine(everyWindowManager, ::testing::Values(packageTree, destdirTree)),
                         caseAndWindowManagerName<InstalledTree>);

}  // namespace

// The fixture's file instantiates the desktop suite's DesktopTest and
// EveryDesktopTest, whose tests are in the suite's own program, not in this
// one.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DesktopTest);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryDesktopTest);

}  // namespace tickora::test
