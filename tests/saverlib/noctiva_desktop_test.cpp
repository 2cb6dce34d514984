// SPDX-License-Identifier: GPL-3.0-or-later
// The screen-saver detection library on a real desktop: a private X server
// with openbox, the layer's desktop backend in this process with one window
// of its own as the clock, and other programs' windows of each class and
// state of the table put up by a client of the test's own. One server serves
// the whole suite, because the layer's desktop stays with the display it
// first met; each test leaves the clock shown and its windows gone.
#include "noctiva/noctiva.h"
#include "platform/desktop.h"
#include "platform/window.h"
#include "platform/x11/x11_desktop.h"

#include "support/environment_variable.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tickora::platform {
namespace {

using test::eventually;
using test::X11TestClient;

int argumentCount = 1;
char programName[] = "saver_desktop_test";
char* arguments[] = {programName, nullptr};

constexpr char clockClass[] = "SaverTestClock";
const Rect clockPlace{600, 40, 800, 64};

LResult clockProcedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    return defWindowProc(window, message, wParam, lParam);
}

// Runs the desktop's events and the layer's queue until the condition holds.
bool settles(const std::function<bool()>& condition) {
    return eventually([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// What the server shows at the middle of a rectangle, asked on a connection
// of its own: the top-level client there and its frame.
std::optional<Rect> shownAt(const Rect& place) {
    x11::Desktop fresh;
    const std::optional<x11::NativeWindow> there =
        fresh.clientAt((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    return there ? fresh.frameRect(*there) : std::nullopt;
}

// The states of the table a window of another program is put up in.
enum class State { normal, maximized, minimized, active };

class SaverDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::XvfbSession::Options options;
        options.windowManager = test::XvfbSession::WindowManager::openbox;
        if (std::optional<std::string> missing = test::XvfbSession::missingProgram(options)) {
            skipReason_ = new std::string(*missing);
            return;
        }
        session_ = new test::XvfbSession(options);
        platform_ = new test::EnvironmentVariable("QT_QPA_PLATFORM", "xcb");
        if (!session_->started() || !startDesktop(argumentCount, arguments)) {
            skipReason_ = new std::string("no desktop: " + session_->error());
            return;
        }
        registerClass(WindowClass{clockClass, clockProcedure, 0, ""});
        clock_ = createWindow(clockClass, "clock", WS_POPUP, clockPlace.left, clockPlace.top, clockPlace.width(),
                              clockPlace.height());
        showWindow(clock_, Show::showNA);
    }

    static void TearDownTestSuite() {
        endDesktop();
        delete platform_;
        delete session_;
    }

    void SetUp() override {
        if (skipReason_) {
            GTEST_SKIP() << *skipReason_;
        }
        client_ = std::make_unique<X11TestClient>();
        ASSERT_TRUE(client_->connected());
        ASSERT_TRUE(settles([] { return shownAt(clockPlace) == clockPlace; }));
    }

    void TearDown() override {
        if (skipReason_) {
            return;
        }
        client_.reset();  // its windows go with its connection
        EXPECT_TRUE(settles([] { return check() == 0; }));
        EXPECT_EQ(getWindowRect(clock_), clockPlace);
    }

    static std::int16_t check(std::uint16_t guard = noctiva::checkSaverGuard) {
        return CHECKSAVER(static_cast<std::uint16_t>(clock_), guard);
    }

    // A window of another program with this class, in one of the states of
    // the table; the layer's handle of it once the layer sees it so.
    WindowHandle putUp(const std::string& className, State state, Rect place = {100, 100, 400, 300},
                       bool unmanaged = false) {
        X11TestClient::WindowRequest request;
        request.className = className;
        request.x = place.left;
        request.y = place.top;
        request.width = place.width();
        request.height = place.height();
        request.overrideRedirect = unmanaged;
        const X11TestClient::WindowId window = client_->createWindow(request);
        lastWindow_ = window;
        switch (state) {
            case State::normal:
                break;
            case State::maximized:
                client_->changeState(window, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
                break;
            case State::minimized:
                client_->iconify(window);
                break;
            case State::active:
                client_->activate(window);
                break;
        }
        client_->sync();
        WindowHandle handle = noWindow;
        settles([&] {
            handle = findWindow(className);
            switch (state) {
                case State::maximized:
                    return isZoomed(handle);
                case State::minimized:
                    return isIconic(handle);
                case State::active:
                    return handle != noWindow && getForegroundWindow() == handle;
                case State::normal:
                    break;
            }
            return handle != noWindow;
        });
        return handle;
    }

    static inline std::string* skipReason_ = nullptr;
    static inline test::XvfbSession* session_ = nullptr;
    static inline test::EnvironmentVariable* platform_ = nullptr;
    static inline WindowHandle clock_ = noWindow;
    std::unique_ptr<X11TestClient> client_;
    X11TestClient::WindowId lastWindow_ = 0;  // the X window putUp made last
};

struct Shown {
    const char* className;
    State state;
    Rect place;
    bool unmanaged;
};

struct DesktopCase {
    const char* name;
    std::vector<Shown> windows;
    bool seen;
};

const Rect anywhere{100, 100, 400, 300};
const Rect idleWildPlace{100, 300, 400, 500};
const Rect overIdleWildPoint{80, 480, 200, 560};   // covers (100, 497)
const Rect besideIdleWildPoint{600, 300, 800, 500};

TEST_F(SaverDesktopTest, EachRowOfTheTableOnARealDesktop) {
    const DesktopCase cases[] = {
        {"FireWork maximised", {{"FireWork", State::maximized, anywhere, false}}, true},
        {"FireWork not maximised", {{"FireWork", State::normal, anywhere, false}}, false},
        {"Saver", {{"Saver", State::normal, anywhere, false}}, true},
        {"Saver unmanaged, full screen", {{"Saver", State::normal, {0, 0, 1024, 768}, true}}, true},
        {"Sleep active", {{"Sleep", State::active, anywhere, false}}, true},
        {"Sleep not active",
         {{"Sleep", State::normal, anywhere, false}, {"Other", State::active, besideIdleWildPoint, false}}, false},
        {"WindowsScreenSaverClass", {{"WindowsScreenSaverClass", State::normal, anywhere, false}}, true},
        {"ScrnSaveClass", {{"ScrnSaveClass", State::normal, anywhere, false}}, true},
        {"BlankerClass active", {{"BlankerClass", State::active, anywhere, false}}, true},
        {"BlankerClass not active",
         {{"BlankerClass", State::normal, anywhere, false}, {"Other", State::active, besideIdleWildPoint, false}},
         false},
        {"IWBKG at the IdleWild point",
         {{"IdleWild", State::normal, idleWildPlace, false}, {"IWBKG", State::normal, overIdleWildPoint, false}},
         true},
        {"IWBKG beside the IdleWild point",
         {{"IdleWild", State::normal, idleWildPlace, false}, {"IWBKG", State::normal, besideIdleWildPoint, false}},
         false},
        {"IWBKG without IdleWild", {{"IWBKG", State::normal, overIdleWildPoint, false}}, false},
        {"shadesBlackWindow", {{"shadesBlackWindow", State::normal, anywhere, false}}, true},
        {"Display", {{"Display", State::normal, anywhere, false}}, true},
        {"LockScreen", {{"LockScreen", State::normal, anywhere, false}}, true},
        {"Saver with a minimised LockScreen",
         {{"Saver", State::normal, anywhere, false}, {"LockScreen", State::minimized, besideIdleWildPoint, false}},
         false},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Shown& shown : c.windows) {
            putUp(shown.className, shown.state, shown.place, shown.unmanaged);
        }
        EXPECT_EQ(check(), c.seen ? 1 : 0);
        EXPECT_EQ(check(), c.seen ? 1 : 0);  // hidden once, the rectangle kept
        EXPECT_EQ(getWindowRect(clock_) == (Rect{0, 0, 0, 0}), c.seen);
        if (c.seen) {
            EXPECT_TRUE(settles([] { return shownAt(clockPlace) != clockPlace; }));
        }
        client_ = std::make_unique<X11TestClient>();  // the windows go with the old connection
        EXPECT_TRUE(settles([] { return check() == 0; }));
        EXPECT_EQ(getWindowRect(clock_), clockPlace);
        EXPECT_TRUE(settles([] { return shownAt(clockPlace) == clockPlace; }));
    }
}

TEST_F(SaverDesktopTest, AWrongGuardChangesNothing) {
    putUp("Saver", State::normal);
    EXPECT_EQ(check(static_cast<std::uint16_t>(noctiva::checkSaverGuard + 1)), 0);
    EXPECT_EQ(getWindowRect(clock_), clockPlace);
    EXPECT_TRUE(settles([] { return shownAt(clockPlace) == clockPlace; }));
}

TEST_F(SaverDesktopTest, SleepIsPaintedBlackOverTheClocksOldPlace) {
    // Covering the screen from its corner, so the clock's screen coordinates
    // are the same in the window; the test client's windows start white.
    putUp("Sleep", State::active, {0, 0, 1024, 768});
    ASSERT_EQ(check(), 1);
    client_->sync();
    const Rect black{clockPlace.left - 5, clockPlace.top - 5, clockPlace.right + 5, clockPlace.bottom + 3};
    // The window's own origin inside openbox's frame may lie below the
    // screen's corner; the fill is in the window's coordinates either way.
    const auto pixel = [&](int x, int y) {
        XImage* image = XGetImage(client_->display(), lastWindow_, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long value = image ? XGetPixel(image, 0, 0) : 0xFFFFFFFF;
        if (image) {
            XDestroyImage(image);
        }
        return value;
    };
    const unsigned long blackPixel = BlackPixel(client_->display(), DefaultScreen(client_->display()));
    EXPECT_EQ(pixel(black.left, black.top), blackPixel);
    EXPECT_EQ(pixel(black.right - 1, black.bottom - 1), blackPixel);
    EXPECT_NE(pixel(black.left - 1, black.top), blackPixel);
    EXPECT_NE(pixel(black.right, black.bottom - 1), blackPixel);
    EXPECT_NE(pixel(black.left, black.bottom), blackPixel);
}

TEST_F(SaverDesktopTest, TheXServersScreenSaverHidesTheClockAndItsEndBringsItBack) {
    ASSERT_EQ(test::XvfbSession::run({"xset", "s", "activate"}), 0);
    EXPECT_TRUE(settles([] { return check() == 1; }));
    EXPECT_EQ(getWindowRect(clock_), (Rect{0, 0, 0, 0}));
    ASSERT_EQ(test::XvfbSession::run({"xset", "s", "reset"}), 0);
    EXPECT_TRUE(settles([] { return check() == 0; }));
    EXPECT_EQ(getWindowRect(clock_), clockPlace);
    EXPECT_TRUE(settles([] { return shownAt(clockPlace) == clockPlace; }));
}

// The requests sent on the desktop's connection and on the toolkit's, by
// `action`: each difference of two marks, less one for the mark itself.
std::uint32_t requestsOf(const std::function<void()>& action) {
    xcb_connection_t* toolkit =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const std::uint32_t desktopBefore = *x11::Desktop::instance().requestMark();
    const std::uint32_t toolkitBefore = xcb_no_operation(toolkit).sequence;
    action();
    const std::uint32_t desktopAfter = *x11::Desktop::instance().requestMark();
    const std::uint32_t toolkitAfter = xcb_no_operation(toolkit).sequence;
    xcb_flush(toolkit);
    return (desktopAfter - desktopBefore - 1) + (toolkitAfter - toolkitBefore - 1);
}

TEST_F(SaverDesktopTest, IdleQuestionsSendNoRequestToTheServer) {
    // Every question a tick asks, many times over, on an unchanged desktop:
    // with no screen saver, and with one running and the clock hidden.
    const auto idleTicks = [] {
        for (int tick = 0; tick < 50; ++tick) {
            static_cast<void>(check());
            static_cast<void>(getCursorPos());
            static_cast<void>(getCursorPos());
        }
    };
    putUp("Other", State::active, besideIdleWildPoint);
    putUp("IdleWild", State::normal, idleWildPlace);
    ASSERT_EQ(check(), 0);
    static_cast<void>(getCursorPos());
    EXPECT_EQ(requestsOf(idleTicks), 0u);

    putUp("Saver", State::normal);
    ASSERT_EQ(check(), 1);
    settles([] { return shownAt(clockPlace) != clockPlace; });
    static_cast<void>(check());
    EXPECT_EQ(requestsOf(idleTicks), 0u);
}

TEST_F(SaverDesktopTest, TheCursorFollowsTheMouseAfterInput) {
    ASSERT_EQ(test::XvfbSession::run({"xdotool", "mousemove", "10", "20"}), 0);
    EXPECT_TRUE(settles([] { return getCursorPos() == Point{10, 20}; }));
    ASSERT_EQ(test::XvfbSession::run({"xdotool", "mousemove", "11", "20"}), 0);
    EXPECT_TRUE(settles([] { return getCursorPos() == Point{11, 20}; }));
}

}  // namespace
}  // namespace tickora::platform
