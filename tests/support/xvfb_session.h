// SPDX-License-Identifier: GPL-3.0-or-later
// A private X server for one test: Xvfb on a display of its own, optionally
// with a window manager (openbox, metacity or xfwm4). While the session
// lives, DISPLAY names its server; at the end the window manager, with
// everything it started, and the server are stopped and DISPLAY is restored.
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
#include <vector>

namespace tickora::test {

class XvfbSession {
public:
    enum class WindowManager { none, openbox, metacity, xfwm4 };

    // "openbox", "metacity", "xfwm4"; "none".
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

    // Runs a program (xdotool, xprop) with the session's DISPLAY and waits for
    // it; its exit status, or -1 when it could not be run.
    static int run(const std::vector<std::string>& arguments);

private:
    bool startServer(const Options& options);
    bool startWindowManager(WindowManager windowManager);
    void stopAll();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;  // also the process group of what it started
    // The window manager's home and settings folders: whatever it keeps
    // stays out of the person's own.
    TemporaryDirectory windowManagerHome_;
    std::string display_;
    std::string error_;
    std::unique_ptr<EnvironmentVariable> displayVariable_;
};

}  // namespace tickora::test
