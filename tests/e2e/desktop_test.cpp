// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a real X desktop (Xvfb and a window manager), seen and used
// the way a person sees and uses it: where its window appears, what its
// title says, that it keeps its place, how it refuses a second start and
// how it ends.
#include "e2e/clock_home.h"
#include "e2e/desktop_fixture.h"

#include <X11/Xlib.h>

#include <signal.h>

#include <cstdlib>

#include <thread>

namespace tickora::test {
namespace {

using namespace std::chrono_literals;

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

// Test names and failure messages show the row by its name.
void PrintTo(const ScreenCase& row, std::ostream* out) { *out << row.name; }

class ScreenSizeTest : public DesktopCaseTest<ScreenCase> {
protected:
    void SetUp() override { startDesktop(row().width, row().height); }
};

// A first start puts the right edge 10 pixels inside the screen's right edge
// and the top at 30, whatever the width of the screen.
TEST_P(ScreenSizeTest, AFirstStartShowsTheCaptionAtTheTopRight) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << "no clock window within 5 s\n" << programOutput();

    const int expectedRight = row().width - 10;
    EXPECT_TRUE(eventually([&] {
        const std::optional<ScreenRect> rect = probe().screenRect(*window);
        return rect && rect->right() == expectedRight && rect->top == 30;
    }, 2000ms)) << "right edge " << probe().screenRect(*window).value_or(ScreenRect{}).right() << ", top "
                << probe().screenRect(*window).value_or(ScreenRect{}).top << "; expected " << expectedRight
                << " and 30";
    EXPECT_EQ(probe().title(*window), startCaption);
    EXPECT_EQ(probe().instanceName(*window), "tickora");
    EXPECT_TRUE(clock.running()) << programOutput();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizeTest,
                         ::testing::Combine(everyDesktop,
                                            ::testing::Values(ScreenCase{"1024x768", 1024, 768},
                                                              ScreenCase{"640x480", 640, 480},
                                                              ScreenCase{"1600x1200", 1600, 1200})),
                         caseAndWindowManagerName<ScreenCase>);

// Started outside a session bus (no address, no bus socket of the user),
// the clock starts no bus of its own: libdbus would start one for the
// display with dbus-launch, which records the new bus's address on the X
// server under this atom. And a clock that starts and idles says nothing on
// its terminal under any window manager.
TEST_P(DesktopTest, StartsNoSessionBusAndKeepsTheTerminalQuiet) {
    ChildProcess& clock = startProgram({TICKORA_PROGRAM}, {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}});
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    ASSERT_TRUE(waitForFirstStartPlace(*window));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(XInternAtom(probe().display(), "_DBUS_SESSION_BUS_ADDRESS", True), static_cast<Atom>(None))
        << "the clock started a session bus";
    EXPECT_TRUE(clock.running());
    EXPECT_EQ(clock.errorOutput(), "");
}

TEST_P(DesktopTest, AMoveByAnotherProgramIsUndone) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*window);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect place = *atFirstPlace;
    const int homeRight = place.right();

    // The window manager tells the window of each move it makes: so the
    // test knows that each move did happen before it was undone.
    watchStructure(*window);
    struct Move {
        int x;
        int y;
    };
    for (const Move move : {Move{100, 200}, Move{0, 0}, Move{place.left - 300, place.top + 400}}) {
        ASSERT_TRUE(xdotool({"windowmove", windowArgument(*window), std::to_string(move.x), std::to_string(move.y)}));
        bool sawMove = false;
        const bool back = eventually([&] {
            sawMove = sawMove || windowManagerToldOfMove(*window, move.x, move.y);
            return sawMove && probe().screenRect(*window) == place;
        }, 1000ms);
        EXPECT_TRUE(sawMove) << "the window manager never moved the clock to " << move.x << "," << move.y;
        EXPECT_TRUE(back) << "the clock was not put back after the move to " << move.x << "," << move.y;
    }

    // The place it remembers is the one it defended.
    clock.sendSignal(SIGTERM);
    ASSERT_TRUE(clock.waitForExit(5s)) << programOutput();
    EXPECT_EQ(profileValue(home(), "xPos"), std::to_string(homeRight));
    EXPECT_EQ(profileValue(home(), "yPos"), "30");
}

// The X server ending under the clock (the end of the X session) takes the
// program down with its connection; what the window's end would have saved
// is saved on the way out: here a place the clock was moved to.
TEST_P(EveryDesktopTest, TheEndOfTheDesktopKeepsTheLastPlace) {
    ASSERT_TRUE(writeConfiguration(home(), [](Settings& record) { record.antiCascade = 0; }));
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    const ScreenRect before = probe().screenRect(*window).value();
    watchStructure(*window);
    ASSERT_TRUE(xdotool({"windowmove", windowArgument(*window), "300", "200"}));
    bool told = false;
    ASSERT_TRUE(eventually([&] {
        told = told || windowManagerToldOfMove(*window, 300, 200);
        return told && probe().screenRect(*window).value_or(ScreenRect{}).top == 200;
    }, slowDesktop)) << "the window manager did not move the clock and tell it so";
    const int right = 300 + before.width;
    // The program hears of the move through the event the probe has just
    // seen; once it has answered a ping sent after that, it has taken it in.
    ASSERT_TRUE(client().ping(*window, slowDesktop)) << "the clock did not answer a ping\n" << programOutput();

    endDesktop();
    ASSERT_TRUE(clock.waitForExit(5s)) << "still running after the X server ended\n" << programOutput();
    EXPECT_EQ(profileValue(home(), "xPos"), std::to_string(right));
    EXPECT_EQ(profileValue(home(), "yPos"), "200");
    EXPECT_EQ(std::filesystem::file_size(home() / "TICKORA.CFG"), 10660u);
}

TEST_P(DesktopTest, ASecondStartShowsAMessageAndLeavesTheFirstClockAlone) {
    ChildProcess& first = startClock();
    const std::optional<WindowId> clockWindow = waitForClock(first);
    ASSERT_TRUE(clockWindow) << programOutput();
    const std::optional<ScreenRect> atFirstPlace = waitForFirstStartPlace(*clockWindow);
    ASSERT_TRUE(atFirstPlace);
    const ScreenRect place = *atFirstPlace;
    const std::optional<std::string> profileBefore = fileBytes(home() / "TICKORA.INI");
    const std::optional<std::string> configurationBefore = fileBytes(home() / "TICKORA.CFG");

    ChildProcess& second = startClock();
    std::optional<WindowId> box;
    ASSERT_TRUE(eventually([&] {
        box = probe().findClient(second.pid(), "Tickora");
        return box && probe().viewable(*box) && probe().title(*box) == "Tickora";
    }, 5000ms)) << "no message window of the second start\n" << programOutput();
    EXPECT_NE(*box, *clockWindow);
    EXPECT_TRUE(throughout([&] { return second.running(); }, 300ms)) << "the second start ended without an answer";

    // xdotool reports a failure when the box has gone before it sends the
    // key's release, which is just what should happen; its answer is not
    // what counts here.
    xdotool({"key", "--window", windowArgument(*box), "Return"});
    const std::optional<ExitStatus> ended = second.waitForExit(5s);
    ASSERT_TRUE(ended) << "Return did not close the message\n" << programOutput();
    EXPECT_TRUE(ended->exitedWith(0)) << ended->describe() << "\n" << programOutput();

    EXPECT_TRUE(first.running());
    // The window manager may hand the focus to the clock when the box goes;
    // the clock then hides and shows itself to give it back, so it is shown
    // at its place again a moment later.
    EXPECT_TRUE(eventually([&] { return probe().viewable(*clockWindow) && probe().screenRect(*clockWindow) == place; },
                           1000ms))
        << "the first clock is not shown at its place";
    EXPECT_EQ(probe().title(*clockWindow), startCaption);
    EXPECT_EQ(fileBytes(home() / "TICKORA.INI"), profileBefore) << "the second start touched the profile";
    EXPECT_EQ(fileBytes(home() / "TICKORA.CFG"), configurationBefore) << "the second start touched the configuration";
}

TEST_P(EveryDesktopTest, SigtermSavesTheConfigurationAndThePlaceAndEndsWithExitCodeZero) {
    ChildProcess& clock = startClock();
    const std::optional<WindowId> window = waitForClock(clock);
    ASSERT_TRUE(window) << programOutput();
    // A first start writes the default xPos, one beyond the screen; the end
    // of the program writes the place the window really has.
    ASSERT_EQ(profileValue(home(), "xPos"), std::to_string(screenWidth() + 10));

    clock.sendSignal(SIGTERM);
    const std::optional<ExitStatus> ended = clock.waitForExit(5s);
    ASSERT_TRUE(ended) << "still running 5 s after SIGTERM\n" << programOutput();
    EXPECT_TRUE(ended->exitedWith(0)) << ended->describe() << "\n" << programOutput();

    EXPECT_EQ(std::filesystem::file_size(home() / "TICKORA.CFG"), 10660u);
    EXPECT_EQ(profileValue(home(), "xPos"), std::to_string(screenWidth() - 10));
    EXPECT_EQ(profileValue(home(), "yPos"), "30");
    EXPECT_EQ(profileValue(home(), "xScreen"), std::to_string(screenWidth()));
    EXPECT_EQ(profileValue(home(), "Version"), "04.00");
    EXPECT_TRUE(eventually([&] { return !probe().findClient(clock.pid(), "Tickora"); }));
}

}  // namespace
}  // namespace tickora::test
