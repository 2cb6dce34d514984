// SPDX-License-Identifier: GPL-3.0-or-later
// Other programs' windows as the layer sees them, on a private X server with
// a reparenting window manager (openbox), so that clients sit inside frames
// as they do on a real desktop.
#include "platform/x11_desktop_fixture.h"

#include <chrono>
#include <thread>
#include <string_view>
#include <vector>

namespace tickora::platform::x11 {
namespace {

using test::eventually;

// Finding by class has to look past openbox's frames to the client inside, at windows the window
// manager never touches, and at windows that were never mapped, while comparing only the class
// half of WM_CLASS exactly.
TEST_F(X11DesktopTest, FindsWindowsByTheExactClassPartOfWmClass) {
    const NativeWindow framed = window("Saver");
    WindowRequest unmanagedSpec;
    unmanagedSpec.instanceName = "blank";
    unmanagedSpec.className = "BlankerClass";
    unmanagedSpec.overrideRedirect = true;
    // With override-redirect set, openbox does not reparent this window, so it stays a direct
    // child of the root.
    const NativeWindow unmanaged = client_->createWindow(unmanagedSpec);
    WindowRequest withdrawnSpec;
    withdrawnSpec.className = "LockScreen";
    withdrawnSpec.mapped = false;
    // Created but left unmapped, so openbox does not manage it and it has no frame.
    const NativeWindow withdrawn = client_->createWindow(withdrawnSpec);
    // This window is present during every lookup below, so a window with no WM_CLASS must be
    // passed over rather than matched or break the search.
    window(std::nullopt);  // a window without WM_CLASS matches nothing

    struct Case {
        std::string_view className;
        std::optional<NativeWindow> expected;
    };
    // Each row that expects nothing pins one way a looser comparison would match: a different
    // case, a prefix, a trailing space, the instance half of WM_CLASS, or openbox's own window.
    const Case cases[] = {
        {"Saver", framed},             // inside openbox's frame
        {"BlankerClass", unmanaged},   // a child of the root itself
        {"LockScreen", withdrawn},     // never mapped, still there
        {"saver", std::nullopt},       // case matters
        {"SAVER", std::nullopt},
        {"Save", std::nullopt},        // no prefix match
        {"Saver ", std::nullopt},
        {"tickora-test", std::nullopt},  // the instance part is not the class
        {"", std::nullopt},              // although openbox's own window has an empty class
        {"Openbox", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop_->findByClass(c.className), c.expected) << c.className;
    }
    // className gives the class half as set in the request, for a framed window and for an
    // unframed one alike.
    EXPECT_EQ(desktop_->className(framed), "Saver");
    EXPECT_EQ(desktop_->className(unmanaged), "BlankerClass");
}

// When two windows share a class, the one higher in the stacking order wins. The window created
// second starts on top.
TEST_F(X11DesktopTest, TheTopmostOfTwoWindowsOfOneClassIsFound) {
    const NativeWindow lower = window("Saver", 50, 50);
    const NativeWindow upper = window("Saver", 100, 100);
    EXPECT_EQ(desktop_->findByClass("Saver"), upper);
    client_->activate(lower);  // openbox raises the window it activates
    // Polled, because openbox restacks only after it has handled the activation request, which
    // arrives on another connection than the desktop's.
    EXPECT_TRUE(eventually([&] { return desktop_->findByClass("Saver") == lower; }));
}

// A handle whose window has been destroyed must give empty or false answers from every query. The
// desktop must stay usable after the X requests on that handle have failed.
TEST_F(X11DesktopTest, AWindowThatHasGoneAnswersNothing) {
    const NativeWindow gone = window("Saver");
    ASSERT_EQ(desktop_->findByClass("Saver"), gone);
    client_->destroyWindow(gone);

    // Polled, because the destroy request goes out on the test client's connection and the
    // desktop's connection may see the window for a while longer.
    EXPECT_TRUE(eventually([&] { return !desktop_->findByClass("Saver"); }));
    EXPECT_EQ(desktop_->className(gone), "");
    EXPECT_FALSE(desktop_->isMaximized(gone));
    EXPECT_FALSE(desktop_->isMinimized(gone));
    EXPECT_FALSE(desktop_->frameRect(gone));
    EXPECT_FALSE(desktop_->sendSystemCommand(gone, 0xF060));
    // Shows that the failed requests above did not take down the desktop's connection.
    EXPECT_TRUE(desktop_->available());
}

TEST_F(X11DesktopTest, TheActiveWindowFollowsActivation) {
    const NativeWindow first = window("First", 50, 50);
    const NativeWindow second = window("Second", 400, 300);
    // Activation goes back to the first window, so the check also covers a change back to a window
    // that is no longer the most recent.
    for (NativeWindow target : {first, second, first}) {
        client_->activate(target);
        EXPECT_TRUE(eventually([&] { return desktop_->activeWindow() == target; }));
    }
    // The last expectation in the loop already waited for the first window to become active, so
    // dereferencing the result is expected to find a window here.
    EXPECT_EQ(desktop_->className(*desktop_->activeWindow()), "First");
}

// The properties a window manager sets, written directly on windows it does
// not manage, so each reading stands alone.
TEST_F(X11DesktopTest, StatesAreReadFromTheWindowManagersProperties) {
    // These are the ICCCM WM_STATE values for NormalState and IconicState.
    constexpr long normalState = 1;
    constexpr long iconicState = 3;
    struct Case {
        const char* what;
        std::vector<std::string> netState;
        std::optional<long> wmState;
        bool maximized;
        bool minimized;
    };
    // Maximised needs both the vertical and the horizontal atom, in any order and among other
    // atoms. Either atom alone does not count. Minimised follows either _NET_WM_STATE_HIDDEN or an
    // iconic WM_STATE, and both states can hold at once.
    const Case cases[] = {
        {"no properties", {}, std::nullopt, false, false},
        {"both maximised", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, normalState, true, false},
        {"among others", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"},
         std::nullopt, true, false},
        {"vertically only", {"_NET_WM_STATE_MAXIMIZED_VERT"}, std::nullopt, false, false},
        {"horizontally only", {"_NET_WM_STATE_MAXIMIZED_HORZ"}, std::nullopt, false, false},
        {"hidden", {"_NET_WM_STATE_HIDDEN"}, std::nullopt, false, true},
        {"iconic", {}, iconicState, false, true},
        {"normal", {}, normalState, false, false},
        {"maximised and iconic",
         {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_HIDDEN"}, iconicState, true,
         true},
    };
    // Each row gets a new probe that is override-redirect and unmapped. Openbox therefore never
    // manages it or rewrites its properties, and no row's properties carry over to the next.
    for (const Case& c : cases) {
        WindowRequest request;
        request.className = "Probe";
        request.overrideRedirect = true;
        request.mapped = false;
        const NativeWindow probe = client_->createWindow(request);
        if (!c.netState.empty()) {
            client_->setAtoms(probe, "_NET_WM_STATE", c.netState);
        }
        if (c.wmState) {
            // WM_STATE holds two values, the state and an icon window, and 0 is given for the icon
            // window.
            client_->setProperty(probe, "WM_STATE", "WM_STATE", {*c.wmState, 0});
        }
        EXPECT_EQ(desktop_->isMaximized(probe), c.maximized) << c.what;
        EXPECT_EQ(desktop_->isMinimized(probe), c.minimized) << c.what;
    }
}

// On a managed window, the answers must follow changes that openbox makes in response to client
// requests.
TEST_F(X11DesktopTest, StatesFollowTheWindowManager) {
    const NativeWindow target = window("FireWork");
    EXPECT_FALSE(desktop_->isMaximized(target));
    EXPECT_FALSE(desktop_->isMinimized(target));

    client_->changeState(target, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    EXPECT_TRUE(eventually([&] { return desktop_->isMaximized(target); }));
    EXPECT_FALSE(desktop_->isMinimized(target));

    client_->iconify(target);
    EXPECT_TRUE(eventually([&] { return desktop_->isMinimized(target); }));

    client_->activate(target);
    // Activating an iconified window makes openbox restore it.
    EXPECT_TRUE(eventually([&] { return !desktop_->isMinimized(target); }));

    client_->changeState(target, false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    EXPECT_TRUE(eventually([&] { return !desktop_->isMaximized(target); }));
}

// Rect holds left, top, right and bottom. A window with no frame reports its own geometry, so
// 30+120 gives 150 and 40+80 gives 120.
TEST_F(X11DesktopTest, FrameRectOfAnUnmanagedWindowIsItsOwnRectangle) {
    WindowRequest request;
    request.className = "Saver";
    request.overrideRedirect = true;
    request.x = 30;
    request.y = 40;
    request.width = 120;
    request.height = 80;
    const NativeWindow unmanaged = client_->createWindow(request);
    EXPECT_EQ(desktop_->frameRect(unmanaged), (Rect{30, 40, 150, 120}));
}

TEST_F(X11DesktopTest, FrameRectOfAManagedWindowHoldsItsDecorations) {
    // The requested window runs from 200,150 to 360,240 before openbox adds its decorations.
    const NativeWindow managed = window("IdleWild", 200, 150, 160, 90);
    const std::optional<Rect> frame = desktop_->frameRect(managed);
    ASSERT_TRUE(frame);
    // This is the client's position in root coordinates, inside openbox's frame.
    const auto [clientX, clientY] = client_->screenPosition(managed);
    // The frame starts where the window asked to be and wraps the client,
    // with the title bar above it.
    EXPECT_EQ(frame->left, 200);
    EXPECT_EQ(frame->top, 150);
    EXPECT_LE(frame->left, clientX);
    // The top comparison is strict because the title bar sits above the client. The left
    // comparison allows equality for a border of zero width.
    EXPECT_LT(frame->top, clientY);
    EXPECT_GE(frame->right, clientX + 160);
    EXPECT_GE(frame->bottom, clientY + 90);
}

// clientAt answers the client window rather than its frame, including on the frame's decorations,
// and picks the window highest in the stacking order at that point.
TEST_F(X11DesktopTest, ClientAtAnswersTheClientShownAtAPoint) {
    const NativeWindow below = window("IWBKG", 50, 60, 300, 200);
    const NativeWindow other = window("Other", 500, 400, 200, 150);
    // As requested, `below` spans 50..350 by 60..260 and `above` spans 250..450 by 150..300, so
    // they overlap at the corner.
    const NativeWindow above = window("Above", 250, 150, 200, 150);  // covers part of `below`
    WindowRequest unmanagedSpec;
    unmanagedSpec.className = "Saver";
    unmanagedSpec.overrideRedirect = true;
    unmanagedSpec.x = 800;
    unmanagedSpec.y = 50;
    const NativeWindow unmanaged = client_->createWindow(unmanagedSpec);

    // The window manager may move a window once more after mapping it: the
    // places are read once every frame has stayed where it is for 100 ms.
    auto frames = [&] {
        return std::vector<std::optional<Rect>>{desktop_->frameRect(below), desktop_->frameRect(other),
                                                desktop_->frameRect(above)};
    };
    // Comparing two readings taken 100 ms apart is retried until they agree or eventually gives
    // up.
    ASSERT_TRUE(eventually([&] {
        const std::vector<std::optional<Rect>> before = frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return before == frames();
    })) << "the windows did not come to rest";
    // The frame is read only after the windows have come to rest, so the case points are built
    // from final places.
    const std::optional<Rect> belowFrame = desktop_->frameRect(below);
    const auto [belowX, belowY] = client_->screenPosition(below);
    const auto [aboveX, aboveY] = client_->screenPosition(above);
    const auto [otherX, otherY] = client_->screenPosition(other);
    struct Case {
        const char* what;
        int x;
        int y;
        std::optional<NativeWindow> expected;
    };
    // The title bar and left edge points lie on the frame outside the client, yet they still
    // answer `below`.
    const Case cases[] = {
        {"inside a client", belowX + 10, belowY + 10, below},
        {"on its title bar", belowFrame->left + 20, belowFrame->top + 3, below},
        {"on its frame's left edge near the bottom", belowFrame->left, belowFrame->bottom - 3, below},
        {"where a higher window covers it", aboveX + 10, aboveY + 10, above},
        {"inside another client", otherX + 10, otherY + 10, other},
        {"on an unmanaged window", 850, 100, unmanaged},
        {"on the bare desktop", 1000, 740, std::nullopt},
        {"off the screen", -50, 5000, std::nullopt},
    };
    for (const Case& c : cases) {
        // The point is printed alongside the case name, because the points come from places that
        // differ between runs.
        EXPECT_EQ(desktop_->clientAt(c.x, c.y), c.expected) << c.what << " (" << c.x << ", " << c.y << ")";
    }
}

}  // namespace
}  // namespace tickora::platform::x11
