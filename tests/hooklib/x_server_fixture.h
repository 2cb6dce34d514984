// SPDX-License-Identifier: GPL-3.0-or-later
// A private X server (Xvfb) with a connection of the test's own, and input
// on it from xdotool: the ground for tests of the hook's watch, which takes
// its caller's connection.
#pragma once

#include "support/xvfb_session.h"

// gtest before Xlib, whose None and Bool macros would break gtest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tickora::test {

class XServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::optional<std::string> missing = XvfbSession::missingProgram({})) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<XvfbSession>();
        ASSERT_TRUE(session_->started()) << session_->error();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    // Moves the pointer somewhere it has not been yet, so the server sees a
    // real motion and counts it as input.
    void movePointer() {
        pointerX_ += 7;
        ASSERT_EQ(XvfbSession::run({"xdotool", "mousemove", std::to_string(pointerX_), "300"}), 0);
    }

    // True when something came in on the connection within the time.
    bool connectionReadable(std::chrono::milliseconds timeout) {
        pollfd wait{ConnectionNumber(display_), POLLIN, 0};
        return poll(&wait, 1, static_cast<int>(timeout.count())) > 0;
    }

    Display* display() const { return display_; }

private:
    std::unique_ptr<XvfbSession> session_;
    Display* display_ = nullptr;
    int pointerX_ = 100;
};

}  // namespace tickora::test
