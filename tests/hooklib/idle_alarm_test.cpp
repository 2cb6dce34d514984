// SPDX-License-Identifier: GPL-3.0-or-later
// The IDLETIME counter and its alarm on a server of the test's own.
#include "idle_alarm.h"

#include "hooklib/x_server_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tapwire::IdleAlarm;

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
    std::this_thread::sleep_for(300ms);
    alarm_->arm(200ms);
    XFlush(display());
    EXPECT_FALSE(alarmWentOffWithin(300ms)) << "no input yet";

    movePointer();
    EXPECT_TRUE(alarmWentOffWithin(1000ms));

    // Input again before the idle time is back at the threshold is no
    // transition through it.
    movePointer();
    EXPECT_FALSE(alarmWentOffWithin(100ms));

    // After a pause past the threshold the same alarm goes off again.
    std::this_thread::sleep_for(400ms);
    movePointer();
    EXPECT_TRUE(alarmWentOffWithin(1000ms));
}

TEST_F(IdleAlarmTest, DisarmedSendsNothingNotEvenItsEnd) {
    std::this_thread::sleep_for(300ms);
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
    std::this_thread::sleep_for(300ms);
    alarm_->arm(200ms);
    XFlush(display());
    movePointer();
    ASSERT_TRUE(connectionReadable(1000ms));
    XEvent event;
    XNextEvent(display(), &event);
    ASSERT_TRUE(alarm_->wentOff(event));

    alarm_->disarm();
    EXPECT_FALSE(alarm_->wentOff(event));
    alarm_->arm(200ms);  // a new alarm, with an id of its own
    EXPECT_FALSE(alarm_->wentOff(event));
}

}  // namespace
