// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of system commands from other programs: a Qt window
// receives the client message sent through x11::Desktop.
#include "platform/qt/system_command_filter.h"

#include "platform/x11/x11_desktop.h"

#include "support/environment_variable.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace tickora::platform::qt {
namespace {

using test::eventually;

// QGuiApplication keeps references to these for its whole life.
int argumentCount = 1;
char programName[] = "x11_test";
char* arguments[] = {programName, nullptr};

struct Received {
    unsigned long window;
    std::uintptr_t command;
    bool operator==(const Received&) const = default;
};

class SystemCommandFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::optional<std::string> missing = test::XvfbSession::missingProgram({})) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<test::XvfbSession>();
        ASSERT_TRUE(session_->started()) << session_->error();
        platform_ = std::make_unique<test::EnvironmentVariable>("QT_QPA_PLATFORM", "xcb");
        application_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
    }

    // Runs the application's event loop until the handler has been called
    // `count` times, or three seconds.
    bool receive(std::size_t count) {
        return eventually([&] {
            QCoreApplication::processEvents();
            return received_.size() >= count;
        });
    }

    // The application ends before its server does.
    std::unique_ptr<test::XvfbSession> session_;
    std::unique_ptr<test::EnvironmentVariable> platform_;
    std::unique_ptr<QGuiApplication> application_;
    std::vector<Received> received_;
};

TEST_F(SystemCommandFilterTest, CommandsSentToOurWindowReachTheHandler) {
    SystemCommandFilter filter([&](unsigned long window, std::uintptr_t command) {
        received_.push_back({window, command});
    });
    ASSERT_TRUE(filter.active());
    QWindow window;
    window.create();
    const unsigned long id = window.winId();

    x11::Desktop desktop;
    const std::uintptr_t commands[] = {0xF060, 0xF020, 0xF120, 0x0001};
    std::vector<Received> expected;
    for (std::uintptr_t command : commands) {
        ASSERT_TRUE(desktop.sendSystemCommand(id, command));
        expected.push_back({id, command});
    }
    ASSERT_TRUE(receive(expected.size()));
    EXPECT_EQ(received_, expected);
}

TEST_F(SystemCommandFilterTest, OtherClientMessagesPassByTheHandler) {
    SystemCommandFilter filter([&](unsigned long window, std::uintptr_t command) {
        received_.push_back({window, command});
    });
    QWindow window;
    window.create();
    const unsigned long id = window.winId();

    test::X11TestClient client;
    ASSERT_TRUE(client.connected());
    client.sendClientMessage(id, "_TICKORA_SOMETHING_ELSE", 0xF060);
    // A system command sent afterwards arrives afterwards: once it is there,
    // the other message has been seen and left alone.
    x11::Desktop desktop;
    ASSERT_TRUE(desktop.sendSystemCommand(id, 0xF020));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(received_, (std::vector<Received>{{id, 0xF020}}));
}

TEST(SystemCommandFilterOffX11, StaysInactive) {
    test::EnvironmentVariable platform("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argumentCount, arguments);
    SystemCommandFilter filter([](unsigned long, std::uintptr_t) {});
    EXPECT_FALSE(filter.active());
}

}  // namespace
}  // namespace tickora::platform::qt
