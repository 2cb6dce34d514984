// SPDX-License-Identifier: GPL-3.0-or-later
// A private X server with openbox, a test client to put windows on it, and a
// desktop of its own connected to that server.
#pragma once

#include "platform/x11/x11_desktop.h"

#include "support/x11_test_client.h"
#include "support/xvfb_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tickora::platform::x11 {

class X11DesktopTest : public ::testing::Test {
protected:
    using WindowRequest = test::X11TestClient::WindowRequest;

    void SetUp() override {
        test::XvfbSession::Options options;
        options.windowManager = test::XvfbSession::WindowManager::openbox;
        if (std::optional<std::string> missing = test::XvfbSession::missingProgram(options)) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<test::XvfbSession>(options);
        ASSERT_TRUE(session_->started()) << session_->error();
        client_ = std::make_unique<test::X11TestClient>();
        ASSERT_TRUE(client_->connected());
        desktop_ = std::make_unique<Desktop>();
        ASSERT_TRUE(desktop_->available());
    }

    // A managed window at a place of its choosing, with a class or without.
    NativeWindow window(std::optional<std::string> className, int x = 50, int y = 50, int width = 200,
                        int height = 100) {
        WindowRequest request;
        request.className = std::move(className);
        request.x = x;
        request.y = y;
        request.width = width;
        request.height = height;
        return client_->createWindow(request);
    }

    // Declared in the order they start, so they end in reverse.
    std::unique_ptr<test::XvfbSession> session_;
    std::unique_ptr<test::X11TestClient> client_;
    std::unique_ptr<Desktop> desktop_;
};

}  // namespace tickora::platform::x11
