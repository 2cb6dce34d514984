// SPDX-License-Identifier: GPL-3.0-or-later
// The IDLETIME counter and its alarm on a server of the test's own.
#include "idle_alarm.h"

#include "hooklib/x_server_fixture.h"
#include "support/x11_test_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tapwire::IdleAlarm;

// The pause that counts as the person having been away: long enough that two
// pointer moves made one after the other (each a run of xdotool) come well
// within it, also on a busy machine.
constexpr auto pauseThreshold = 1500ms;
// How long the server may take to send an event: a generous ceiling.
constexpr auto eventCeiling = 5000ms;

class IdleAlarmTest : public tickora::test::XServerFixture {
protected:
    void SetUp() override {
        XServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        alarm_ = IdleAlarm::open(display());
        ASSERT_NE(alarm_, nullptr) << "Xvfb offers the SYNC extension with its IDLETIME counter";
    }
    void TearDown() override {
        alarm_.reset();
        XServerFixture::TearDown();
    }

    // Waits until the server's idle time has passed `idle`; false when it
    // has not within a generous ceiling.
    bool idleFor(std::chrono::milliseconds idle) {
        return tickora::test::eventually([&] { return alarm_->idleTime().value_or(0ms) > idle; }, idle + 10s);
    }

    // Waits for the next event on the connection; true when it is the
    // alarm going off.
    bool alarmWentOffWithin(std::chrono::milliseconds timeout) {
        if (XPending(display()) == 0 && !connectionReadable(timeout)) {
            return false;
        }
        XEvent event;
        XNextEvent(display(), &event);
        return alarm_->wentOff(event);
    }

    std::unique_ptr<IdleAlarm> alarm_;
};

TEST_F(IdleAlarmTest, IdleTimeGrowsWhileQuietAndInputResetsIt) {
    const std::optional<std::chrono::milliseconds> before = alarm_->idleTime();
    std::this_thread::sleep_for(400ms);
    const std::optional<std::chrono::milliseconds> later = alarm_->idleTime();
    ASSERT_TRUE(before && later);
    EXPECT_GE(*later - *before, 300ms);

    movePointer();
    const std::optional<std::chrono::milliseconds> afterInput = alarm_->idleTime();
    ASSERT_TRUE(afterInput);
    EXPECT_LT(*afterInput, *later);
}

TEST_F(IdleAlarmTest, GoesOffAtTheFirstInputAfterTheThreshold) {
    ASSERT_TRUE(idleFor(pauseThreshold));
    alarm_->arm(pauseThreshold);
    XFlush(display());
    EXPECT_FALSE(alarmWentOffWithin(300ms)) << "no input yet";

    movePointer();
    EXPECT_TRUE(alarmWentOffWithin(eventCeiling));

    // Input again before the idle time is back at the threshold is no
    // transition through it.
    movePointer();
    EXPECT_FALSE(alarmWentOffWithin(500ms));

    // After a pause past the threshold the same alarm goes off again.
    ASSERT_TRUE(idleFor(pauseThreshold));
    movePointer();
    EXPECT_TRUE(alarmWentOffWithin(eventCeiling));
}

TEST_F(IdleAlarmTest, DisarmedSendsNothingNotEvenItsEnd) {
    ASSERT_TRUE(idleFor(200ms));
    alarm_->arm(200ms);
    XFlush(display());
    alarm_->disarm();
    XSync(display(), False);
    EXPECT_FALSE(alarm_->armed());
    EXPECT_EQ(XPending(display()), 0);
    EXPECT_FALSE(connectionReadable(300ms));

    movePointer();
    EXPECT_FALSE(connectionReadable(500ms));
}

TEST_F(IdleAlarmTest, AnEventOfAnAlarmDisarmedSinceIsNotTaken) {
    ASSERT_TRUE(idleFor(200ms));
    alarm_->arm(200ms);
    XFlush(display());
    movePointer();
    ASSERT_TRUE(connectionReadable(eventCeiling));
    XEvent event;
    XNextEvent(display(), &event);
    ASSERT_TRUE(alarm_->wentOff(event));

    alarm_->disarm();
    EXPECT_FALSE(alarm_->wentOff(event));
    alarm_->arm(200ms);  // a new alarm, with an id of its own
    EXPECT_FALSE(alarm_->wentOff(event));
}

}  // namespace
