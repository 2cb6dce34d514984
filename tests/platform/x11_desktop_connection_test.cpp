// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's connection: system commands sent over it, the idle time read
// from it, and what every call answers when there is no server at all or the
// server goes away.
#include "platform/x11_desktop_fixture.h"

#include "support/environment_variable.h"

#include <chrono>
#include <thread>

namespace tickora::platform::x11 {
namespace {

using namespace std::chrono_literals;
using test::EnvironmentVariable;
using test::XvfbSession;

TEST_F(X11DesktopTest, ASystemCommandReachesTheProgramThatOwnsTheWindow) {
    const NativeWindow target = window("Saver");
    const std::uintptr_t commands[] = {0xF060, 0xF020, 0xF120, 0x0001, 0xFFFF, 0};
    for (std::uintptr_t command : commands) {
        ASSERT_TRUE(desktop_->sendSystemCommand(target, command));
        const auto message = client_->nextClientMessage(2000ms);
        ASSERT_TRUE(message) << "command " << command;
        EXPECT_EQ(message->window, target);
        EXPECT_EQ(message->type, systemCommandAtomName);
        EXPECT_EQ(message->format, 32);
        EXPECT_EQ(static_cast<std::uintptr_t>(message->firstValue), command);
    }
}

TEST_F(X11DesktopTest, IdleTimeRestartsOnInput) {
    ASSERT_EQ(XvfbSession::run({"xdotool", "mousemove", "200", "200"}), 0);
    const std::optional<std::uint64_t> justMoved = desktop_->idleMilliseconds();
    ASSERT_TRUE(justMoved);
    EXPECT_LT(*justMoved, 200u);

    std::this_thread::sleep_for(400ms);
    const std::optional<std::uint64_t> later = desktop_->idleMilliseconds();
    ASSERT_TRUE(later);
    EXPECT_GE(*later, *justMoved + 350);

    ASSERT_EQ(XvfbSession::run({"xdotool", "key", "shift"}), 0);
    const std::optional<std::uint64_t> afterKey = desktop_->idleMilliseconds();
    ASSERT_TRUE(afterKey);
    EXPECT_LT(*afterKey, 200u);
}

// Every call with a connection that is no longer usable: nothing, false, or
// an empty name, and at once.
void expectNothingAnywhere(Desktop& desktop, NativeWindow someWindow) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(desktop.available());
    EXPECT_FALSE(desktop.findByClass("Saver"));
    EXPECT_EQ(desktop.className(someWindow), "");
    EXPECT_FALSE(desktop.activeWindow());
    EXPECT_FALSE(desktop.isMaximized(someWindow));
    EXPECT_FALSE(desktop.isMinimized(someWindow));
    EXPECT_FALSE(desktop.clientAt(10, 10));
    EXPECT_FALSE(desktop.frameRect(someWindow));
    EXPECT_FALSE(desktop.sendSystemCommand(someWindow, 0xF060));
    EXPECT_FALSE(desktop.idleMilliseconds());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

TEST_F(X11DesktopTest, AServerThatGoesAwayLeavesTheDesktopAnsweringNothing) {
    const NativeWindow target = window("Saver");
    ASSERT_EQ(desktop_->findByClass("Saver"), target);
    client_.reset();
    session_.reset();
    // Still here: losing the server must not end the process.
    expectNothingAnywhere(*desktop_, target);
}

TEST(X11DesktopWithoutServer, EveryCallAnswersNothing) {
    const std::optional<std::string> displays[] = {
        std::nullopt,  // DISPLAY unset
        "",
        ":64999",      // no server there
        "not a display name",
    };
    for (const std::optional<std::string>& display : displays) {
        SCOPED_TRACE(display.value_or("(unset)"));
        EnvironmentVariable variable("DISPLAY", display);
        Desktop desktop;
        expectNothingAnywhere(desktop, 0x400001);
    }
}

}  // namespace
}  // namespace tickora::platform::x11
