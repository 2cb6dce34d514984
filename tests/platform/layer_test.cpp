// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's own services on the virtual clock: timers, the queue, nested
// loops, window placement messages and menus, through a small window
// procedure that records what it receives.
#include "platform/simulation.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>
#include <vector>

namespace tickora::platform {
namespace {

struct Received {
    std::int64_t at;
    std::uint32_t message;
    WParam wParam;
    LParam lParam;
};

std::vector<Received>& received() {
    static std::vector<Received> log;
    return log;
}

std::function<LResult(WindowHandle, std::uint32_t, WParam, LParam)>& reaction() {
    static std::function<LResult(WindowHandle, std::uint32_t, WParam, LParam)> handler;
    return handler;
}

LResult recordingProcedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    received().push_back({clock().steadyMilliseconds(), message, wParam, lParam});
    if (reaction()) {
        if (const LResult answer = reaction()(window, message, wParam, lParam); answer != 0) {
            return answer;
        }
    }
    return message == WM_DESTROY ? (postQuitMessage(3), 0) : defWindowProc(window, message, wParam, lParam);
}

// A program of one window; `body` runs after the window exists, then the
// message loop runs until the test ends it.
class LayerTest : public ::testing::Test {
protected:
    LayerTest() : simulation_(Simulation::Options{}) {
        received().clear();
        reaction() = nullptr;
    }
    ~LayerTest() override { reaction() = nullptr; }

    void startProgram(std::function<void(WindowHandle)> body = {}) {
        simulation_.start([this, body] {
            registerClass(WindowClass{"Recorder", recordingProcedure, CS_DBLCLKS, ""});
            window_ = createWindow("Recorder", "", WS_POPUP | WS_CAPTION, 100, 50, 200, 20);
            if (body) {
                body(window_);
            }
            return runMessageLoop();
        });
    }

    std::vector<Received> messagesOf(std::uint32_t message) const {
        std::vector<Received> found;
        for (const Received& entry : received()) {
            if (entry.message == message) {
                found.push_back(entry);
            }
        }
        return found;
    }

    Simulation simulation_;
    WindowHandle window_ = noWindow;
};

TEST_F(LayerTest, TimersArriveInOrderAtTheirCadence) {
    startProgram([](WindowHandle window) {
        setTimer(window, 1, 500);
        setTimer(window, 2, 200);
    });
    simulation_.runFor(1000);
    std::vector<std::pair<std::int64_t, WParam>> timers;
    for (const Received& entry : messagesOf(WM_TIMER)) {
        timers.emplace_back(entry.at, entry.wParam);
    }
    const std::vector<std::pair<std::int64_t, WParam>> expected = {
        {200, 2}, {400, 2}, {500, 1}, {600, 2}, {800, 2}, {1000, 1}, {1000, 2}};
    EXPECT_EQ(timers, expected);
}

// The 500-ms timer set 37 ms after the 200-ms one: its deadlines are lined
// up with the other's, so the two share a wake-up once a second (six
// wake-ups a second, not seven), each message comes no earlier than asked
// and then at exactly its own cadence, in order.
TEST_F(LayerTest, TimersSetApartShareTheirWakeUps) {
    startProgram([](WindowHandle window) { setTimer(window, 2, 200); });
    simulation_.runFor(37);
    simulation_.act([this] { setTimer(window_, 1, 500); });
    simulation_.runFor(10'000 - 37);
    std::vector<std::int64_t> fast, slow, wakeUps;
    for (const Received& entry : messagesOf(WM_TIMER)) {
        (entry.wParam == 2 ? fast : slow).push_back(entry.at);
        if (wakeUps.empty() || wakeUps.back() != entry.at) {
            wakeUps.push_back(entry.at);
        }
        ASSERT_TRUE(std::is_sorted(wakeUps.begin(), wakeUps.end()));
    }
    ASSERT_FALSE(slow.empty());
    EXPECT_GE(slow.front(), 37 + 500);
    EXPECT_LT(slow.front(), 37 + 500 + 100);
    for (std::size_t index = 1; index < slow.size(); ++index) {
        EXPECT_EQ(slow[index] - slow[index - 1], 500);
    }
    for (std::size_t index = 1; index < fast.size(); ++index) {
        EXPECT_EQ(fast[index] - fast[index - 1], 200);
    }
    EXPECT_EQ(fast.size(), 50u);
    EXPECT_EQ(slow.size(), 19u);
    EXPECT_EQ(wakeUps.size(), fast.size() + slow.size() - 10) << "one shared wake-up a second";
}

// A timer held after its message: nothing until the moment named, then
// one message at it; held until woken: nothing until a message of the
// person's is handled or another thread wakes it, then at once, but never
// sooner than its interval after the last one. What the timer's own handling
// sends does not wake it.
TEST_F(LayerTest, HeldTimersComeAtTheirDeadlineOrWhenWoken) {
    if (everyTimerMessage()) {
        GTEST_SKIP() << "TICKORA_EVERY_TICK=1: every message comes";
    }
    reaction() = [](WindowHandle window, std::uint32_t message, WParam, LParam) -> LResult {
        if (message == WM_TIMER) {
            const bool first = std::count_if(received().begin(), received().end(),
                                             [](const Received& entry) { return entry.message == WM_TIMER; }) == 1;
            holdTimer(window, 1, first ? 2'730 : untilWoken);
            sendMessage(window, WM_USER + 1, 0, 0);
        }
        return 0;
    };
    startProgram([](WindowHandle window) { setTimer(window, 1, 500); });
    simulation_.runFor(5'000);
    simulation_.act([this] { postMessage(window_, WM_USER + 2, 0, 0); });
    simulation_.runFor(100);
    simulation_.act([] { wakeTimers(); });
    simulation_.runFor(20'000);
    std::vector<std::int64_t> times;
    for (const Received& entry : messagesOf(WM_TIMER)) {
        times.push_back(entry.at);
    }
    const std::vector<std::int64_t> expected = {500, 2'730, 5'000, 5'500};
    EXPECT_EQ(times, expected);
}

TEST_F(LayerTest, TimersKeepArrivingInsideAModalLoop) {
    startProgram([](WindowHandle window) { setTimer(window, 1, 100); });
    reaction() = [](WindowHandle, std::uint32_t message, WParam, LParam) -> LResult {
        if (message == WM_TIMER && received().size() < 3) {
            // A modal box on the first timer message runs its own loop.
            messageBox(noWindow, "slow", "", MB_OK);
        }
        return 0;
    };
    simulation_.onMessageBox([this](MessageBoxState&) {});
    simulation_.runFor(100);
    ASSERT_NE(simulation_.topMessageBox(), nullptr);
    simulation_.runFor(1000);  // timers keep arriving inside the box's loop...
    const std::size_t insideTheBox = messagesOf(WM_TIMER).size();
    EXPECT_EQ(insideTheBox, 11u);
    simulation_.act([this] { pressMessageBoxButton(*simulation_.topMessageBox(), IDOK); });
    EXPECT_EQ(simulation_.messageBoxes().back().result, IDOK);
}

TEST_F(LayerTest, KilledTimerDeliversNothingMoreAndFailuresAreReported) {
    startProgram([](WindowHandle window) {
        setTimer(window, 1, 100);
        EXPECT_FALSE(setTimer(window, 2, 0));
        EXPECT_FALSE(setTimer(noWindow, 3, 100));
    });
    reaction() = [](WindowHandle window, std::uint32_t message, WParam, LParam) -> LResult {
        if (message == WM_TIMER) {
            killTimer(window, 1);
        }
        return 0;
    };
    simulation_.runFor(1000);
    EXPECT_EQ(messagesOf(WM_TIMER).size(), 1u);
    simulation_.refuseTimers(true);
    simulation_.act([this] { EXPECT_FALSE(setTimer(window_, 1, 100)); });
}

TEST_F(LayerTest, QuitInsideANestedLoopEndsBothLoops) {
    startProgram();
    simulation_.onMessageBox([](MessageBoxState&) { postQuitMessage(7); });
    simulation_.act([this] { messageBox(window_, "inner", "", MB_OKCANCEL); });
    EXPECT_TRUE(simulation_.finished());
    EXPECT_EQ(simulation_.exitCode(), 7);
    EXPECT_EQ(simulation_.messageBoxes().back().result, IDCANCEL);
}

TEST_F(LayerTest, PostsFromAnotherThreadArriveInOrder) {
    startProgram();
    std::thread poster([this] {
        for (int index = 0; index < 100; ++index) {
            postMessage(window_, WM_USER, static_cast<WParam>(index), 0);
        }
    });
    poster.join();
    simulation_.runFor(10);
    const std::vector<Received> users = messagesOf(WM_USER);
    ASSERT_EQ(users.size(), 100u);
    for (std::size_t index = 0; index < users.size(); ++index) {
        EXPECT_EQ(users[index].wParam, index);
    }
}

TEST_F(LayerTest, OwnMovesAreReportedAtOnceAndEchoesNotAtAll) {
    startProgram();
    simulation_.act([this] {
        received().clear();
        moveWindow(window_, 300, 40, 200, 20, true);
        // The move message came inside the call, with the client origin:
        // one pixel of border, then the caption.
        ASSERT_EQ(messagesOf(WM_MOVE).size(), 1u);
        EXPECT_EQ(lowWord(messagesOf(WM_MOVE)[0].lParam), 301);
        EXPECT_EQ(highWord(messagesOf(WM_MOVE)[0].lParam), 60);
        moveWindow(window_, 300, 40, 150, 20, true);  // a new size alone is no move
        EXPECT_EQ(messagesOf(WM_MOVE).size(), 1u);
    });
    simulation_.moveByOtherProgram(window_, Point{300, 40});  // the desktop echoing our move
    EXPECT_EQ(messagesOf(WM_MOVE).size(), 1u);
    simulation_.moveByOtherProgram(window_, Point{-20, 5});
    ASSERT_EQ(messagesOf(WM_MOVE).size(), 2u);
    EXPECT_EQ(getWindowRect(window_), (Rect{-20, 5, 130, 25}));
}

TEST_F(LayerTest, MenuItemsByPositionAndByCommand) {
    startProgram();
    simulation_.act([this] {
        const MenuHandle menu = getSystemMenu(window_);
        EXPECT_TRUE(deleteMenu(menu, 0, MF_BYPOSITION));  // Restore
        EXPECT_FALSE(deleteMenu(menu, 99, MF_BYPOSITION));
        EXPECT_TRUE(deleteMenu(menu, SC_SIZE, MF_BYCOMMAND));
        EXPECT_TRUE(appendMenu(menu, MF_STRING, 42, "&Answer"));
        EXPECT_EQ(checkMenuItem(menu, 42, MF_CHECKED), static_cast<int>(MF_UNCHECKED));
        EXPECT_EQ(checkMenuItem(menu, 42, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
        EXPECT_EQ(checkMenuItem(menu, 4242, MF_CHECKED), -1);
    });
    std::vector<std::uintptr_t> commands;
    simulation_.onMenu([&](MenuState& menu) {
        for (const MenuItem& item : menu.items) {
            commands.push_back(item.command);
        }
    });
    simulation_.openSystemMenu(window_);
    const std::vector<std::uintptr_t> expected = {SC_MOVE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE, 42};
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(messagesOf(WM_INITMENU).size(), 1u);
}

// Keys inside an open menu: the arrows skip separators, Enter chooses,
// Escape closes without a command.
TEST_F(LayerTest, MenuKeys) {
    startProgram();
    simulation_.openSystemMenu(window_);
    simulation_.act([] {
        MenuState& menu = *openMenu();
        highlightMenuItem(menu, 4);  // Maximize, just above the separator
        pressMenuKey(menu, VK_DOWN);
        EXPECT_EQ(menu.items[static_cast<std::size_t>(menu.highlighted)].command, SC_CLOSE);
        pressMenuKey(menu, VK_UP);
        EXPECT_EQ(menu.items[static_cast<std::size_t>(menu.highlighted)].command, SC_MAXIMIZE);
        highlightMenuItem(menu, 5);  // the separator: Enter chooses nothing
        pressMenuKey(menu, VK_RETURN);
        EXPECT_TRUE(menu.open);
        pressMenuKey(menu, VK_ESCAPE);
    });
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_TRUE(messagesOf(WM_SYSCOMMAND).empty());

    EXPECT_TRUE(simulation_.chooseSystemCommand(window_, SC_MINIMIZE));
    ASSERT_EQ(messagesOf(WM_SYSCOMMAND).size(), 1u);
    EXPECT_TRUE(isIconic(window_));
}

TEST_F(LayerTest, CloseDestroysTheWindowAndItsTimers) {
    startProgram([](WindowHandle window) { setTimer(window, 1, 100); });
    EXPECT_TRUE(simulation_.chooseSystemCommand(window_, SC_CLOSE));
    EXPECT_TRUE(simulation_.finished());
    EXPECT_EQ(simulation_.exitCode(), 3);
    EXPECT_FALSE(isWindow(window_));
}

}  // namespace
}  // namespace tickora::platform
