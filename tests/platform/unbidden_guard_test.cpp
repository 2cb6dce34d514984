// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes the program opens by itself, in the layer alone: whose doing a box
// is (the tick's, a marked stretch of the program's, or the person's), and
// which key events a window that came by itself lets reach its buttons.
#include "platform/initiative.h"
#include "platform/simulation.h"
#include "platform/unbidden_guard.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tickora::platform {
namespace {

constexpr std::uintptr_t tickTimer = 1;
constexpr std::uint32_t openBoxCommand = WM_USER + 1;  // the person's command that opens a box
constexpr std::uint32_t openMarkedBoxCommand = WM_USER + 2;  // the same, marked as the program's own doing

std::function<void()>& onTick() {
    static std::function<void()> action;
    return action;
}

LResult procedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case WM_TIMER:
            killTimer(window, tickTimer);
            if (onTick()) {
                onTick()();
            }
            return 0;
        case openBoxCommand:
            messageBox(window, "asked for", "", MB_OK);
            return 0;
        case openMarkedBoxCommand: {
            const InitiativeScope ownDoing(Initiative::program);
            messageBox(window, "marked", "", MB_OK);
            return 0;
        }
        default:
            return defWindowProc(window, message, wParam, lParam);
    }
}

// A program of one window whose first tick runs onTick(), on the virtual
// clock.
class OwnerProgram {
public:
    explicit OwnerProgram(Simulation::Options options = {}) : simulation_(options) {
        simulation_.start([this] {
            registerClass(WindowClass{"Owner", procedure, 0, ""});
            window_ = createWindow("Owner", "", WS_POPUP | WS_CAPTION, 100, 50, 200, 20);
            setTimer(window_, tickTimer, 100);
            return runMessageLoop();
        });
    }

    Simulation& simulation() { return simulation_; }
    WindowHandle window() const { return window_; }

    // Presses OK of the box on top, as a person clicks it; true when that
    // closed it.
    bool clickOkOnTop() {
        MessageBoxState* box = simulation_.topMessageBox();
        if (!box) {
            ADD_FAILURE() << "no box is open";
            return false;
        }
        simulation_.act([box] { pressMessageBoxButton(*box, IDOK); });
        return simulation_.topMessageBox() != box;
    }

private:
    Simulation simulation_;
    WindowHandle window_ = noWindow;
};

// A box the person asked for takes a click at once; one the program opened
// by itself (from its tick, or in a stretch marked as its own) only from a
// second after it came. A box the person opens over one that came by itself
// is the person's again.
TEST(WhoseDoing, ABoxTakesClicksAtOnceOnlyWhenThePersonAskedForIt) {
    const auto openFromTheTick = [](OwnerProgram& program) {
        onTick() = [] { messageBox(noWindow, "tick", "", MB_OK); };
        program.simulation().runFor(100);
    };
    struct Case {
        const char* name;
        std::function<void(OwnerProgram&)> open;  // the box is on top afterwards
        bool quiet;
    };
    const Case cases[] = {
        {"opened by the tick", openFromTheTick, true},
        {"opened by a command",
         [](OwnerProgram& program) {
             program.simulation().act([&] { postMessage(program.window(), openBoxCommand); });
         },
         false},
        {"marked as the program's own inside a command",
         [](OwnerProgram& program) {
             program.simulation().act([&] { postMessage(program.window(), openMarkedBoxCommand); });
         },
         true},
        {"opened by the person over a box of the tick",
         [&](OwnerProgram& program) {
             openFromTheTick(program);
             program.simulation().act([] { messageBox(noWindow, "the person's", "", MB_OK); });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onTick() = nullptr;
        OwnerProgram program;
        c.open(program);
        ASSERT_NE(program.simulation().topMessageBox(), nullptr);
        const std::int64_t openedAt = program.simulation().now();
        if (c.quiet) {
            EXPECT_FALSE(program.clickOkOnTop()) << "a click at once";
            program.simulation().runFor(unbiddenQuietMilliseconds - 1);
            EXPECT_FALSE(program.clickOkOnTop()) << "a click a millisecond before its second is over";
            program.simulation().runFor(1);
        }
        EXPECT_EQ(program.simulation().now() - openedAt, c.quiet ? unbiddenQuietMilliseconds : 0);
        EXPECT_TRUE(program.clickOkOnTop());
    }
    onTick() = nullptr;
}

// On a busy desktop a box that came by itself is on the screen only a while
// after it was shown: its second counts from then, and it is quiet before.
TEST(WhoseDoing, TheQuietSecondCountsFromWhenTheBoxIsOnTheScreen) {
    constexpr std::int64_t appearsAfter = 400;
    onTick() = [] { messageBox(noWindow, "tick", "", MB_OK); };
    OwnerProgram program(Simulation::Options{.windowsAppearAfter = appearsAfter});
    Simulation& sim = program.simulation();
    sim.runFor(100);
    ASSERT_NE(sim.topMessageBox(), nullptr);
    sim.runFor(appearsAfter - 1);
    EXPECT_FALSE(program.clickOkOnTop()) << "a click before it is on the screen";
    sim.runFor(unbiddenQuietMilliseconds);
    EXPECT_FALSE(program.clickOkOnTop()) << "a click a millisecond before its second on the screen is over";
    sim.runFor(1);
    EXPECT_TRUE(program.clickOkOnTop());
    onTick() = nullptr;
}

// Which key events a window that came by itself takes, once its quiet second
// is over. Keys are X key codes; the times are the window system's.
TEST(UnbiddenGuard, KeysHeldFromBeforeOrRepeatedNeverCount) {
    constexpr std::uint32_t returnKey = 36;
    constexpr std::uint32_t spaceKey = 65;
    struct Event {
        std::uint32_t key;
        KeyStroke stroke;
        KeyTime time;
        bool taken;
    };
    struct Case {
        const char* name;
        bool cameByItself;
        std::vector<std::uint32_t> heldWhenItCame;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"held from before: the repeats, as release and press of one time, even unmarked",
         true, {returnKey},
         {{returnKey, KeyStroke::release, 500, false}, {returnKey, KeyStroke::repeat, 500, false},
          {returnKey, KeyStroke::release, 540, false}, {returnKey, KeyStroke::press, 540, false}}},
        {"held from before: the repeats as presses alone, unmarked (a server's \"detectable\" auto-repeat)",
         true, {returnKey},
         {{returnKey, KeyStroke::press, 500, false}, {returnKey, KeyStroke::press, 540, false}}},
        {"held from before, released for real: the next press counts",
         true, {returnKey},
         {{returnKey, KeyStroke::repeat, 500, false}, {returnKey, KeyStroke::release, 610, false},
          {returnKey, KeyStroke::press, 900, true}}},
        {"pressed here: it counts, its repeats do not",
         true, {},
         {{returnKey, KeyStroke::press, 100, true}, {returnKey, KeyStroke::release, 760, true},
          {returnKey, KeyStroke::press, 760, false}, {returnKey, KeyStroke::repeat, 800, false}}},
        {"a repeat the toolkit marks, of a key the window never saw go down",
         true, {},
         {{returnKey, KeyStroke::repeat, 500, false}, {returnKey, KeyStroke::release, 520, false},
          {returnKey, KeyStroke::press, 700, true}}},
        {"Space held from before: neither its press nor its release (which clicks a button)",
         true, {spaceKey},
         {{spaceKey, KeyStroke::press, 300, false}, {spaceKey, KeyStroke::release, 400, false},
          {returnKey, KeyStroke::press, 410, true}}},
        {"a window the person asked for takes them all",
         false, {returnKey},
         {{returnKey, KeyStroke::repeat, 500, true}, {returnKey, KeyStroke::release, 500, true},
          {returnKey, KeyStroke::press, 500, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnbiddenGuard guard;
        guard.active = c.cameByItself;
        guard.inputFrom = 0;  // the quiet second is over
        guard.keysNotTaken.insert(c.heldWhenItCame.begin(), c.heldWhenItCame.end());
        for (std::size_t index = 0; index < c.events.size(); ++index) {
            const Event& event = c.events[index];
            EXPECT_EQ(takeKey(guard, event.key, event.stroke, event.time), event.taken) << "event " << index;
        }
    }
}

}  // namespace
}  // namespace tickora::platform
