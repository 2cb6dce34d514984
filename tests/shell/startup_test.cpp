// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the configuration store and the end of the program, run through
// the real program in simulation mode.
#include "shell/config_store.h"
#include "support/program_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tickora::test {
namespace {

using namespace platform;

// Exact text of the single information box expected whenever either file carries a different
// version stamp. Both reset tests compare the whole list of box texts against it.
constexpr char resetMessage[] =
    "Since you have a Tickora configuration file which was saved by a different version of Tickora, your "
    "\"Preferences\" settings have been reset to the default settings.  You may want to change these back to "
    "your preferred settings.";

using StartupTest = ProgramTest;

// With no profile and no configuration file yet, the first start writes both of them. The
// configuration begins with the 6-byte stamp "04.00" and its terminator. The window's right edge
// sits 10 pixels inside the screen (1280 - 10), with its top at 30.
TEST_F(StartupTest, FirstStartWritesTheProfileAndConfigurationAndPlacesTheWindow) {
    Simulation& sim = start({.screenWidth = 1280, .screenHeight = 1024});
    EXPECT_EQ(profileValue("FlashAlarm"), "1");
    EXPECT_EQ(profileValue("FlashHourly"), "1");
    EXPECT_EQ(profileValue("xPos"), "1290");
    EXPECT_EQ(profileValue("yPos"), "30");
    EXPECT_EQ(profileValue("xScreen"), "1280");
    EXPECT_EQ(profileValue("yScreen"), "1024");
    EXPECT_EQ(profileValue("Version"), "04.00");

    const std::vector<char> configuration = readFile("TICKORA.CFG");
    ASSERT_EQ(configuration.size(), 10660u);
    EXPECT_EQ(std::string(configuration.data(), 6), std::string("04.00\0", 6));

    const Rect rect = getWindowRect(window());
    EXPECT_EQ(rect.right, 1280 - 10);
    EXPECT_EQ(rect.top, 30);
    EXPECT_TRUE(isWindowVisible(window()));
    EXPECT_TRUE(sim.messageBoxes().empty());
}

// The stored place against the screen it was stored on.
TEST_F(StartupTest, PlacementFromTheProfile) {
    // An empty optional means that profile key is not written at all. locationMode goes into the
    // configuration record, and right/top are the expected window edges.
    struct Case {
        const char* name;
        std::optional<std::string> xPos, yPos, xScreen;
        std::uint16_t locationMode;
        int right, top;
    };
    // The screen here is 1024 by 768. A yPos of 748 plus the 20-pixel caption reaches exactly 768,
    // so it is kept. At 749 it does not fit, giving right 1014 (1024 - 10) and top 30. Mode 706
    // puts the top at 768 - 16 - 10 = 742.
    const Case cases[] = {
        {"stored place on the same screen", "700", "200", "1024", 705, 700, 200},
        {"a place left of the screen is kept", "-50", "40", "1024", 705, -50, 40},
        {"xScreen missing: stored x ignored", "700", "200", std::nullopt, 705, 1014, 200},
        {"another screen width", "700", "200", "800", 705, 1014, 200},
        {"right edge beyond the screen", "1500", "200", "1024", 705, 1014, 200},
        {"lower right corner on start-up", "700", "200", "1024", 706, 1034, 768 - 16 - 10},
        // A place that leaves part of the caption bar (20 high) off the screen
        // gives way to the first-start place.
        {"bottom row of the screen", "700", "748", "1024", 705, 700, 748},
        {"partly below the screen", "700", "749", "1024", 705, 1014, 30},
        {"yPos that wraps to 4464", "700", "70000", "1024", 705, 1014, 30},
        {"top row of the screen", "700", "0", "1024", 705, 700, 0},
        {"partly above the screen", "700", "-1", "1024", 705, 1014, 30},
        {"below the screen, lower right corner wins", "700", "900", "1024", 706, 1034, 768 - 16 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the profile means only the keys set below exist. The configuration is rewritten
        // for every case.
        std::filesystem::remove(file("TICKORA.INI"));
        if (c.xPos) setProfileValue("xPos", *c.xPos);
        if (c.yPos) setProfileValue("yPos", *c.yPos);
        if (c.xScreen) setProfileValue("xScreen", *c.xScreen);
        writeConfiguration([&](Settings& record) { record.locationMode = c.locationMode; });
        start();
        const Rect rect = getWindowRect(window());
        EXPECT_EQ(rect.right, c.right);
        EXPECT_EQ(rect.top, c.top);
        // Whatever was stored, the profile ends up holding the current screen width.
        EXPECT_EQ(profileValue("xScreen"), "1024");
        simulation().endSession();
        ASSERT_TRUE(simulation().finished());
        // Without this, the next start in the loop would be refused as a second copy, as
        // ASecondCopyIsRefusedAndTouchesNothing shows.
        releaseInstanceLock();
    }
}

TEST_F(StartupTest, ProfileOfAnotherVersionThrowsBothFilesAwayAndSaysSoOnce) {
    setProfileValue("Version", "03.10");
    setProfileValue("FlashAlarm", "0");
    writeConfiguration([](Settings& record) { record.showSeconds = 1; });
    Simulation& sim = start();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{resetMessage});
    EXPECT_EQ(sim.messageBoxes().front().title, "Tickora");
    // Masking with 0xF0 keeps only the icon bits of the message box flags.
    EXPECT_EQ(sim.messageBoxes().front().flags & 0xF0, MB_ICONINFORMATION);
    EXPECT_EQ(settings().showSeconds, 0);
    EXPECT_EQ(profileValue("Version"), "04.00");
    EXPECT_EQ(profileValue("FlashAlarm"), "1");  // the profile was deleted and written afresh
    // A further minute passes without a second box, so the notice is shown only once.
    sim.runFor(60'000);
    EXPECT_EQ(sim.messageBoxes().size(), 1u);
}

TEST_F(StartupTest, ConfigurationOfAnotherVersionIsResetButTheProfileStays) {
    setProfileValue("FlashAlarm", "0");
    {
        std::ofstream stream(file("TICKORA.CFG"), std::ios::binary);
        // The stamp "03.10" and its terminator take 6 bytes, plus 10654 filler bytes, giving the
        // full 10660. The record is therefore the right size, and only the stamp differs.
        stream << std::string("03.10", 6) << std::string(10654, '\x01');
    }
    start();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{resetMessage});
    // 105 is the reset record's time format. The profile keeps its FlashAlarm of 0 because only
    // the configuration was reset.
    EXPECT_EQ(settings().timeFormat, 105);
    EXPECT_EQ(profileValue("FlashAlarm"), "0");
}

TEST_F(StartupTest, VersionStampsThatCount) {
    struct Case {
        const char* version;
        bool reset;
    };
    // Going by these cases, a profile stamp beginning "04.00" keeps the settings, while "04.01"
    // and "4.00" reset them.
    const Case cases[] = {{"04.00 beta", false}, {"04.00", false}, {"04.01", true}, {"4.00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        writeConfiguration([](Settings& record) { record.showSeconds = 1; });
        setProfileValue("Version", c.version);
        start();
        EXPECT_EQ(boxTexts().size(), c.reset ? 1u : 0u);
        EXPECT_EQ(settings().showSeconds, c.reset ? 0 : 1);
        simulation().endSession();
        releaseInstanceLock();
    }
}

TEST_F(StartupTest, ShortConfigurationFilesAreReadAsFarAsTheyGo) {
    struct Case {
        std::string bytes;
        bool reset;
    };
    // An empty file and "04" match the stamp as far as they go, so neither causes a reset. "05"
    // differs at its second byte. In the 7-byte file, the byte after the terminator lands in
    // timeFormat.
    const Case cases[] = {{"", false}, {std::string("04", 2), false}, {std::string("04.00\0\x6a", 7), false},
                          {"05", true}};
    for (const Case& c : cases) {
        {
            std::ofstream stream(file("TICKORA.CFG"), std::ios::binary | std::ios::trunc);
            stream << c.bytes;
        }
        start();
        EXPECT_EQ(boxTexts().size(), c.reset ? 1u : 0u) << c.bytes.size() << " bytes";
        if (!c.reset) {
            // Read as far as the file goes; the rest of the record stays zero.
            EXPECT_EQ(settings().timeFormat, c.bytes.size() > 6 ? 0x6a : 0);
            EXPECT_EQ(settings().stayInFront, 0);
        }
        simulation().endSession();
        releaseInstanceLock();
    }
}

TEST_F(StartupTest, RecordsOfTheSameVersionAreUsedAsTheyAre) {
    writeConfiguration([](Settings& record) {
        record.minimizeBox = 1;
        record.timeFormat = 106;
    });
    start();
    EXPECT_EQ(settings().minimizeBox, 1);
    // A stored minimizeBox of 1 gives the window a minimize box.
    EXPECT_NE(getWindowStyle(window()) & WS_MINIMIZEBOX, 0u);
    EXPECT_EQ(getWindowText(window()), "15:04 Thu 7/07/94  ");
}

TEST_F(StartupTest, SavingWithoutAChangeWritesNothing) {
    Simulation& sim = start();
    // With the file gone and nothing changed, ending the session must not recreate it.
    std::filesystem::remove(file("TICKORA.CFG"));
    sim.endSession();
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(file("TICKORA.CFG")));
}

TEST_F(StartupTest, EndOfSessionSavesChangesAndThePlaceAndQuits) {
    Simulation& sim = start();
    sim.act([] {
        settings().showSeconds = 1;
        settings().xPos = 600;
        settings().yPos = 77;
    });
    sim.endSession();
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
    const std::vector<char> configuration = readFile("TICKORA.CFG");
    ASSERT_EQ(configuration.size(), 10660u);
    Settings saved;
    // Only the leading sizeof(Settings) bytes of the 10660-byte file are decoded.
    std::memcpy(&saved, configuration.data(), sizeof saved);
    EXPECT_EQ(saved.showSeconds, 1);
    EXPECT_EQ(profileValue("xPos"), "600");
    EXPECT_EQ(profileValue("yPos"), "77");
}

// A save that fails says so, keeps the change, and succeeds on a later try.
TEST_F(StartupTest, FailedSaveIsReportedAndRetried) {
    Simulation& sim = start();
    sim.act([] { settings().showSeconds = 1; });
    std::filesystem::remove(file("TICKORA.CFG"));
    // A save that finds a directory at this path returns 0 and reports W1010. Once the directory
    // is gone, the next save returns 1 and writes the full file. A third call returns 0 again,
    // because the change was already saved.
    std::filesystem::create_directory(file("TICKORA.CFG"));  // nothing can be renamed over it
    sim.act([this] { EXPECT_EQ(saveConfiguration(window()), 0); });
    EXPECT_EQ(boxTexts().back(), "Error W1010: Unable to save Tickora configuration file");
    std::filesystem::remove(file("TICKORA.CFG"));
    sim.act([this] { EXPECT_EQ(saveConfiguration(window()), 1); });
    EXPECT_EQ(readFile("TICKORA.CFG").size(), 10660u);
    sim.act([this] { EXPECT_EQ(saveConfiguration(window()), 0); });
}

TEST_F(StartupTest, ASecondCopyIsRefusedAndTouchesNothing) {
    // An exclusive non-blocking flock on tickora.lock stands for a running copy. The program then
    // ends with exit code 0 after one stop box, creating neither file.
    const int holder = ::open(file("tickora.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    Simulation& sim = start();
    EXPECT_TRUE(sim.finished());
    EXPECT_EQ(sim.exitCode(), 0);
    ASSERT_EQ(sim.messageBoxes().size(), 1u);
    EXPECT_EQ(sim.messageBoxes()[0].text, "Tickora is already running.");
    EXPECT_EQ(sim.messageBoxes()[0].title, "Tickora");
    EXPECT_EQ(sim.messageBoxes()[0].flags, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    EXPECT_FALSE(std::filesystem::exists(file("TICKORA.INI")));
    EXPECT_FALSE(std::filesystem::exists(file("TICKORA.CFG")));
    ::close(holder);
}

TEST_F(StartupTest, TimersThatCannotStartShowError1000) {
    // The Simulation is built directly, with timers refused, and every box is answered OK at once.
    // The program keeps running with its main window until the session ends.
    auto sim = std::make_unique<Simulation>(Simulation::Options{});
    sim->refuseTimers(true);
    std::vector<std::string> texts;
    sim->onMessageBox([&](MessageBoxState& box) {
        texts.push_back(box.text);
        pressMessageBoxButton(box, IDOK);
    });
    sim->start(runTickora);
    const std::vector<std::string> expected(2, "Error W1000: No system timers available");
    EXPECT_EQ(texts, expected);  // timer 2 in the creation work, then timer 1
    EXPECT_FALSE(sim->finished());
    EXPECT_TRUE(isWindow(mainWindow()));
    sim->endSession();
    EXPECT_TRUE(sim->finished());
}

TEST(ProfileNumber, DecimalConversion) {
    struct Case {
        const char* text;
        std::int16_t value;
    };
    // Leading whitespace and one sign are skipped, and digits are read until the first non-digit.
    // " - 5" gives 0 because a space follows the sign. 70000 wraps into 16 bits: 70000 - 65536 =
    // 4464.
    const Case cases[] = {{"1034", 1034}, {"  \t42", 42}, {"-50", -50}, {"+7", 7},    {"12abc", 12},
                          {"abc", 0},     {"", 0},        {" - 5", 0}, {"70000", 4464}, {"1 2", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(profileNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(HelpPath, BesideTheProgramOrAQuestionMark) {
    struct Case {
        std::string program;
        std::size_t limit;
        std::string help;
    };
    // ".hlp" is appended only if the whole path plus its terminator fits the limit.
    // "/opt/t/tickora.hlp" is 18 bytes, so it needs 19. With 18, or with 120 a's (132 bytes
    // against 128), the program name gives way to "?".
    const Case cases[] = {
        {"/usr/bin/tickora", 128, "/usr/bin/tickora.hlp"},
        {"/opt/t/tickora", 26, "/opt/t/tickora.hlp"},         // 18 bytes and the terminator
        {"/opt/t/tickora", 19, "/opt/t/tickora.hlp"},
        {"/opt/t/tickora", 18, "/opt/t/?"},
        {std::string(120, 'a') + "/tickora", 128, std::string(120, 'a') + "/?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(helpPathFor(c.program, c.limit), c.help) << c.program;
    }
}

}  // namespace
}  // namespace tickora::test
