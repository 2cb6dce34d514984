// SPDX-License-Identifier: GPL-3.0-or-later
// A private X server for one test: Xvfb on a display of its own, optionally
// with a window manager (openbox, metacity or xfwm4), or the XWayland server
// of a headless Wayland compositor (mutter, GNOME's, or KWin, KDE Plasma's,
// each on a session bus of its own; or weston), which is its own window
// manager. While the session lives, DISPLAY
// names its server (and, for a compositor, WAYLAND_DISPLAY, XDG_RUNTIME_DIR
// and DBUS_SESSION_BUS_ADDRESS its socket, folder and bus); at the end the
// window manager, with everything it started, and the server are stopped and
// the variables are restored.
//
//   if (auto missing = XvfbSession::missingProgram(options)) GTEST_SKIP() << *missing;
//   XvfbSession session(options);
//   ASSERT_TRUE(session.started()) << session.error();
#pragma once

#include "support/environment_variable.h"
#include "support/temporary_directory.h"

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tickora::test {

class XvfbSession {
public:
    enum class WindowManager { none, openbox, metacity, xfwm4, mutter, kwin, weston };

    // "openbox", "metacity", "xfwm4", "mutter", "kwin", "weston"; "none".
    static const char* name(WindowManager windowManager);

    struct Options {
        int width = 1024;
        int height = 768;
        int depth = 24;
        WindowManager windowManager = WindowManager::none;
    };

    // Why the session cannot run here ("Xvfb is not installed"); nothing
    // when everything it needs is installed.
    static std::optional<std::string> missingProgram(const Options& options);

    explicit XvfbSession(const Options& options);
    XvfbSession() : XvfbSession(Options{}) {}
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool started() const { return error_.empty(); }
    // What went wrong while starting; empty when started.
    const std::string& error() const { return error_; }
    // The display name, ":N".
    const std::string& display() const { return display_; }
    // What a program of a compositor's session finds in its environment
    // besides DISPLAY; empty for Xvfb.
    const std::vector<std::pair<std::string, std::string>>& sessionEnvironment() const { return sessionEnvironment_; }
    static bool isCompositor(WindowManager windowManager) {
        return windowManager == WindowManager::mutter || windowManager == WindowManager::kwin ||
               windowManager == WindowManager::weston;
    }

    // Runs a program (xdotool, xprop) with the session's DISPLAY and waits for
    // it; its exit status, or -1 when it could not be run.
    static int run(const std::vector<std::string>& arguments);

private:
    bool startServer(const Options& options);
    bool startWindowManager(WindowManager windowManager);
    bool startCompositor(const Options& options);
    bool startWeston(const Options& options);
    // DISPLAY and the compositor's variables, for the session's life.
    void setSessionVariables();
    // Waits until the window manager is running and takes windows.
    bool waitForWindowManager(WindowManager windowManager);
    void stopAll();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;  // also the process group of what it started
    // The window manager's home and settings folders: whatever it keeps
    // stays out of the person's own.
    TemporaryDirectory windowManagerHome_;
    std::string display_;
    std::string error_;
    std::unique_ptr<EnvironmentVariable> displayVariable_;
    std::vector<std::pair<std::string, std::string>> sessionEnvironment_;
    std::vector<std::unique_ptr<EnvironmentVariable>> sessionVariables_;
};

}  // namespace tickora::test
