// SPDX-License-Identifier: GPL-3.0-or-later
// A window manager that places or moves the clock without a word to it (as
// a Wayland compositor may do with an X window): the clock asks the desktop
// where it really is before opening its system menu there and before saving
// its place, and saves the same place as for a move it was told of.
#include "support/program_fixture.h"

namespace tickora::test {
namespace {

using namespace platform;

constexpr Point realPlace{200, 150};

class RealPlaceTest : public ProgramTest {
protected:
    // Without Anti-Cascade, so that a move of the desktop's is kept.
    Simulation& startMovable() {
        writeConfiguration([](Settings& record) { record.antiCascade = 0; });
        Simulation& sim = start();
        sim.runFor(1000);
        return sim;
    }
};

TEST_F(RealPlaceTest, TheSystemMenuOpensBelowTheRealPlace) {
    Simulation& sim = startMovable();
    const Rect shown = getWindowRect(window());
    ASSERT_NE(Point(shown.left, shown.top), realPlace);
    sim.moveWindowUnseen(window(), realPlace);
    sim.runFor(2000);
    EXPECT_EQ(getWindowRect(window()).left, shown.left) << "the tick does not ask the desktop";

    sim.openSystemMenu(window());
    ASSERT_TRUE(sim.lastMenuPlace());
    EXPECT_EQ(*sim.lastMenuPlace(), (Point{realPlace.x, realPlace.y + shown.height()}));
    EXPECT_EQ(getWindowRect(window()).left, realPlace.x);
}

struct Ending {
    const char* name;
    std::function<void(Simulation&, WindowHandle)> end;
};

void PrintTo(const Ending& row, std::ostream* out) { *out << row.name; }

class RealPlaceSavedTest : public RealPlaceTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RealPlaceSavedTest, TheRealPlaceIsSavedAsAToldMoveWouldBe) {
    // The place a move the clock is told of saves, for comparison; then the
    // profile goes, so that the second start is at the same first place.
    std::optional<std::string> toldX;
    std::optional<std::string> toldY;
    {
        Simulation& sim = startMovable();
        sim.moveByOtherProgram(window(), realPlace);
        sim.runFor(500);
        GetParam().end(sim, window());
        ASSERT_TRUE(sim.finished());
        toldX = profileValue("xPos");
        toldY = profileValue("yPos");
        releaseInstanceLock();
    }
    ASSERT_TRUE(toldX && toldY);
    std::filesystem::remove(file("TICKORA.INI"));

    Simulation& sim = startMovable();
    sim.moveWindowUnseen(window(), realPlace);
    sim.runFor(500);
    GetParam().end(sim, window());
    ASSERT_TRUE(sim.finished());
    EXPECT_EQ(profileValue("xPos"), toldX);
    EXPECT_EQ(profileValue("yPos"), toldY);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RealPlaceSavedTest,
    ::testing::Values(Ending{"Close", [](Simulation& sim, WindowHandle window) {
                                 sim.act([window] { postMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
                             }},
                      Ending{"EndOfSession", [](Simulation& sim, WindowHandle) { sim.endSession(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tickora::test
