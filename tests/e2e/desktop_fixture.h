// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a desktop of its own: Xvfb with a window manager, a
// folder of settings for the clock, a probe to look at the screen, a client
// of the test's own to put other programs' windows up, and xdotool for the
// mouse and the keyboard. Every program a test starts is killed and reaped
// at the end, before the X server goes.
//
// Every desktop test runs under each of three window managers that people
// use (openbox, metacity of the GNOME family, xfwm4 of XFCE), since each
// handles stacking, focus and moving in its own way:
//
//   TEST_P(DesktopTest, ...)                     once under each
//   class T : public DesktopCaseTest<Case> {};   a table of cases under each:
//   INSTANTIATE_TEST_SUITE_P(Rows, T, ::testing::Combine(everyWindowManager,
//                            ::testing::Values(...)), caseAndWindowManagerName);
#pragma once

#include "display/settings.h"
#include "e2e/child_process.h"
#include "e2e/desktop_probe.h"
#include "support/temporary_directory.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tickora::test {

// A generous ceiling for waiting on the desktop: what is usually done in a
// moment can take seconds on a busy machine (the sanitizer build beside
// other tests). A wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds slowDesktop{5000};

// True when the condition holds at every look for the whole period.
bool throughout(const std::function<bool()>& condition, std::chrono::milliseconds period);

using WindowManager = XvfbSession::WindowManager;

inline const auto everyWindowManager =
    ::testing::Values(WindowManager::openbox, WindowManager::metacity, WindowManager::xfwm4);
// The same and the Wayland desktops (headless mutter and KWin with their
// XWayland), for what the clock does alike on both kinds of session: its
// place, staying in front, its menu, its saved place, moving, an alarm.
inline const auto everyDesktop = ::testing::Values(WindowManager::openbox, WindowManager::metacity,
                                                   WindowManager::xfwm4, WindowManager::mutter, WindowManager::kwin);

class DesktopFixture : public ::testing::Test {
protected:
    using WindowId = DesktopProbe::WindowId;

    virtual WindowManager windowManager() const = 0;

    // The clock starts at this local time and runs on from there; within a
    // test it stays inside this minute.
    static constexpr char startTime[] = "1994-07-07 15:04:00";
    // The caption of the default settings at that time.
    static constexpr char startCaption[] = " 3:04 PM Thu 7/07/94  ";

    void SetUp() override { startDesktop(1024, 768); }

    // For tests of another screen size: call from SetUp instead.
    void startDesktop(int width, int height);

    // Ends the X server under the running programs, as the end of an X
    // session does (the window manager and the test's own connections first).
    void endDesktop();

    // Starts the program with the test's settings folder and start time
    // (startTime unless the test set another with startClockAt).
    ChildProcess& startClock();
    void startClockAt(const std::string& localTime) { clockTime_ = localTime; }
    // Starts any program (xclock, a second clock) with the same environment,
    // and the variables of `changes` set on top of it (a variable without a
    // value is taken out); in `workingDirectory` when one is given, else in
    // the test's own.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    ChildProcess& startProgram(const std::vector<std::string>& arguments, const Environment& changes = {},
                               const std::filesystem::path& workingDirectory = {});

    // The process's top-level window of this WM_CLASS class once it is on
    // the screen with a title; nothing when it has not come within the time.
    std::optional<WindowId> waitForWindow(const ChildProcess& process, const std::string& className,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The clock's window once it is on the screen and its first layout is
    // done: shown, in the same place and size over two housekeeping ticks.
    std::optional<WindowId> waitForClock(const ChildProcess& process);

    // The clock started in Delay mode with that Delay time, once it is on
    // the screen: the process, its window and the place it is shown at.
    struct ClockInDelayMode {
        ChildProcess* process = nullptr;
        WindowId window = 0;
        ScreenRect shown;
    };
    std::optional<ClockInDelayMode> startClockInDelayMode(std::int16_t delaySeconds);

    // Alarm 3, a One Date alarm at 15:05 with the note, written into the
    // configuration with `change` applied to the settings, and the clock
    // started three seconds before it. The clock, its window and the note's
    // window once both are on the screen; nothing (and a failure) when
    // either did not come.
    struct NoteOnTheScreen {
        ChildProcess* clock = nullptr;
        WindowId window = 0;
        WindowId note = 0;
    };
    static constexpr char noteTitle[] = "Alarm 3 - 15:05  (One Date)";
    std::optional<NoteOnTheScreen> startClockForNote(const char* note,
                                                     const std::function<void(Settings&)>& change = {});

    // The window's place once its right edge is where a first start puts it
    // (10 pixels inside the screen); nothing when it does not get there.
    std::optional<ScreenRect> waitForFirstStartPlace(WindowId window);

    // The window's place once it has stopped moving (the same for 150 ms),
    // as after a drag the window manager has finished with; nothing when it
    // does not stop within a second.
    std::optional<ScreenRect> placeOnceStill(WindowId window);

    // A normal window of another program, put up through the window manager.
    WindowId otherWindow(int x, int y, int width = 300, int height = 200);

    // Follows the window's structure events (moves, hiding) on the probe's
    // connection.
    void watchStructure(WindowId window);
    // Reads the events that came in since: true when among them the window
    // manager told the window's clients (its program and the probe alike)
    // that it moved the window to about (x, y), with a synthetic configure
    // event in screen coordinates. A window manager may keep the window a
    // few pixels inside the screen's edge (xfwm4 puts one asked for at 0,0
    // at 0,4).
    bool windowManagerToldOfMove(WindowId window, int x, int y);
    // Reads the events that came in since: true when among them the window
    // was unmapped (hidden).
    bool windowWasHidden(WindowId window);

    // Runs xdotool on the test's display; true when it succeeded.
    static bool xdotool(const std::vector<std::string>& arguments);
    static std::string windowArgument(WindowId window) { return std::to_string(window); }
    // Clicks a mouse button (1 left, 3 right) once or more at a point of the window.
    static bool clickAt(WindowId window, int x, int y, int button, int clicks = 1);
    // Keys (xdotool names, "alt+t") and text typed to the window that has the focus.
    static void keys(const std::vector<std::string>& names);
    static void type(const std::string& text);

    // A managed window titled `title`, other than `except`, once it is on the
    // screen; nothing when none came within the time.
    std::optional<WindowId> waitForTitled(const std::string& title, std::optional<WindowId> except = std::nullopt,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Opens the clock's system menu with a click on its system box and
    // chooses an item by its underlined letter; true once `chosen` holds. A
    // click the clock was not ready for is made again, as a person would.
    bool chooseFromSystemMenu(WindowId clock, const char* letter, const std::function<bool()>& chosen);
    // The same for an item that opens a dialog: the dialog titled `caption`,
    // once it has the focus (keys go where the focus is) and is drawn.
    std::optional<WindowId> openFromSystemMenu(WindowId clock, const char* letter, const std::string& caption);
    // Starts Countdown 1 from `minutes` in the Timers dialog, by the keyboard
    // and a click in its "Countdown From" field, and closes the dialog with
    // OK; true once the caption shows the countdown running.
    bool startCountdownByKeyboard(WindowId clock, const std::string& minutes);
    // A control of a dialog opened from the template `templateName`, in the
    // dialog window's pixels: its template place scaled to the window's size.
    std::optional<ScreenRect> controlRect(WindowId dialog, const std::string& templateName, int id);
    // A click in the middle of such a control.
    bool clickControl(WindowId dialog, const std::string& templateName, int id);
    // True when the window shows more than one colour: it was drawn.
    bool drawn(WindowId window);
    static bool drawn(const WindowPixels& pixels);
    // The buttons of an alarm's note or a message box, left to right: OK
    // first, then the note's Snooze.
    enum class MessageButton { ok, snooze };
    // The middle of that button, in the window's own pixels, when it is
    // drawn enabled: its label dark, not grey. Nothing while it is drawn
    // disabled.
    static std::optional<ScreenPoint> enabledButton(const WindowPixels& pixels, MessageButton button);
    static std::optional<ScreenPoint> enabledOk(const WindowPixels& pixels) {
        return enabledButton(pixels, MessageButton::ok);
    }
    // True when the note's or the box's text is drawn: the window is drawn
    // whole (the toolkit paints a window at once), its button too.
    static bool messageDrawn(const WindowPixels& pixels);
    // The same once it is drawn enabled: a note or box the clock opened by
    // itself is so from a second after it came. Nothing when it was not
    // within the time.
    std::optional<ScreenPoint> waitForEnabledButton(WindowId window, MessageButton button,
                                                    std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::optional<ScreenPoint> waitForEnabledOk(WindowId window,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return waitForEnabledButton(window, MessageButton::ok, timeout);
    }
    // Presses the left button at the screen point (x, y), moves the pointer
    // to (toX, toY) in even steps over the duration, and releases the button
    // there.
    static bool drag(int x, int y, int toX, int toY, int steps, std::chrono::milliseconds duration);

    // The error output of every program started so far, for failure messages.
    std::string programOutput() const;

    // Writes the window's pixels as a PNG file named after the test and
    // `name`, for a person to look at: into the folder TICKORA_SCREENSHOTS
    // names when it is set, else into the test's own folder, which goes
    // with the test. The file's path, or nothing when it was not written.
    std::optional<std::filesystem::path> saveScreenshot(const WindowPixels& pixels, const std::string& name) const;

    const std::filesystem::path& home() const { return home_.path(); }
    DesktopProbe& probe() { return *probe_; }
    X11TestClient& client() { return *client_; }
    int screenWidth() const { return probe_->screenWidth(); }

private:
    std::string clockTime_ = startTime;
    TemporaryDirectory home_;
    TemporaryDirectory logs_;
    // Declared in the order they start, so they end in reverse: the
    // programs first, the X server last.
    std::unique_ptr<XvfbSession> session_;
    std::unique_ptr<DesktopProbe> probe_;
    std::unique_ptr<X11TestClient> client_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
};

// Test names and failure messages show the window manager by its name.
inline void PrintTo(WindowManager windowManager, std::ostream* out) { *out << XvfbSession::name(windowManager); }

// A desktop test that runs once under each window manager.
class DesktopTest : public DesktopFixture, public ::testing::WithParamInterface<WindowManager> {
protected:
    WindowManager windowManager() const override { return GetParam(); }
};

// A desktop test that runs once under each window manager and on the
// Wayland desktop (everyDesktop).
class EveryDesktopTest : public DesktopTest {};

// A table of cases of a desktop test, each under each window manager.
template <typename Case>
class DesktopCaseTest : public DesktopFixture,
                        public ::testing::WithParamInterface<std::tuple<WindowManager, Case>> {
protected:
    WindowManager windowManager() const override { return std::get<0>(this->GetParam()); }
    const Case& row() const { return std::get<1>(this->GetParam()); }
};

// Test names: the window manager, and the row's name (a `name` member).
std::string windowManagerName(const ::testing::TestParamInfo<WindowManager>& info);
template <typename Case>
std::string caseAndWindowManagerName(const ::testing::TestParamInfo<std::tuple<WindowManager, Case>>& info) {
    return std::string(std::get<1>(info.param).name) + "_" + XvfbSession::name(std::get<0>(info.param));
}

}  // namespace tickora::test
