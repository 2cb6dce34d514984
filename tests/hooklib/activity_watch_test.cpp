// SPDX-License-Identifier: GPL-3.0-or-later
// The hook's watch driven as its thread drives it (tapwire.cpp), on a server
// of the test's own, both with the idle alarm and polling as on a server
// that lacks one.
#include "activity_watch.h"

#include "hooklib/x_server_fixture.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tapwire::ActivityWatch;
using tapwire::IdleAlarmUse;
using tapwire::SteadyClock;
using tapwire::WatchMethod;
using tickora::test::XvfbSession;

struct Drive {
    int wakeUps = 0;  // waits that the watch's timeout or the connection ended
    int inputs = 0;   // updates that found input
};

struct MethodCase {
    const char* name;
    IdleAlarmUse use;
    WatchMethod method;
    bool sleepsWhileQuiet;  // waits with no timeout once the person is quiet
};

const MethodCase methodCases[] = {
    {"idleAlarm", IdleAlarmUse::whenOffered, WatchMethod::idleAlarm, true},
    {"polling", IdleAlarmUse::never, WatchMethod::polling, false},
};

void PrintTo(const MethodCase& row, std::ostream* out) { *out << row.name; }

class ActivityWatchTest : public tickora::test::XServerFixture, public ::testing::WithParamInterface<MethodCase> {
protected:
    void SetUp() override {
        XServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        watch_ = std::make_unique<ActivityWatch>(display(), GetParam().use);
    }
    void TearDown() override {
        watch_.reset();
        XServerFixture::TearDown();
    }

    // Runs the watch for the time given, waiting between updates on the
    // connection for as long as the watch allows, as the hook's thread does.
    Drive drive(std::chrono::milliseconds duration) {
        Drive drive;
        const auto end = SteadyClock::now() + duration;
        for (;;) {
            if (watch_->update(SteadyClock::now())) {
                ++drive.inputs;
            }
            const auto now = SteadyClock::now();
            if (now >= end) {
                return drive;
            }
            const std::optional<SteadyClock::duration> wait = watch_->timeUntilLook(now);
            const bool watchTimesOut = wait && *wait < end - now;
            pollfd connection{ConnectionNumber(display()), POLLIN, 0};
            const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(watchTimesOut ? *wait : end - now);
            if (poll(&connection, 1, static_cast<int>(timeout.count())) == 0 && !watchTimesOut) {
                return drive;
            }
            ++drive.wakeUps;
        }
    }

    std::unique_ptr<ActivityWatch> watch_;
};

INSTANTIATE_TEST_SUITE_P(Methods, ActivityWatchTest, ::testing::ValuesIn(methodCases),
                         [](const ::testing::TestParamInfo<MethodCase>& info) { return info.param.name; });

TEST_P(ActivityWatchTest, UsesTheMethodAsked) { EXPECT_EQ(watch_->method(), GetParam().method); }

TEST_P(ActivityWatchTest, AQuietPersonIsNotReported) {
    drive(1500ms);  // the first looks; the server has just started
    const std::optional<SteadyClock::duration> wait = watch_->timeUntilLook(SteadyClock::now());
    if (GetParam().sleepsWhileQuiet) {
        EXPECT_FALSE(wait) << "asleep on the alarm";
    } else {
        ASSERT_TRUE(wait);
        EXPECT_LE(*wait, 1s);
    }

    const Drive quiet = drive(3000ms);
    EXPECT_EQ(quiet.inputs, 0);
    if (GetParam().sleepsWhileQuiet) {
        EXPECT_EQ(quiet.wakeUps, 0);
    } else {
        // Once a second, not more often.
        EXPECT_GE(quiet.wakeUps, 2);
        EXPECT_LE(quiet.wakeUps, 4);
    }
}

TEST_P(ActivityWatchTest, InputAfterAQuietSpellIsFound) {
    drive(1500ms);
    movePointer();
    if (GetParam().sleepsWhileQuiet) {
        // Found on the alarm's event, with no look due.
        ASSERT_FALSE(watch_->timeUntilLook(SteadyClock::now()));
        ASSERT_TRUE(connectionReadable(1000ms));
        EXPECT_TRUE(watch_->update(SteadyClock::now()));
    } else {
        EXPECT_EQ(drive(1200ms).inputs, 1);
    }
}

TEST_P(ActivityWatchTest, ContinuousInputIsFoundAboutOnceASecond) {
    drive(1500ms);
    std::atomic<int> failedMoves{0};
    std::thread person([&failedMoves] {
        const auto end = SteadyClock::now() + 3s;
        for (int x = 200; SteadyClock::now() < end; x += 5) {
            failedMoves += XvfbSession::run({"xdotool", "mousemove", std::to_string(x), "200"}) != 0;
            std::this_thread::sleep_for(200ms);
        }
    });
    const Drive active = drive(3200ms);
    person.join();
    ASSERT_EQ(failedMoves, 0);
    // The first move at once or at the next look, then every look.
    EXPECT_GE(active.inputs, 3);
    EXPECT_LE(active.wakeUps, 5) << "looks once a second while input goes on";

    drive(2500ms);
    EXPECT_EQ(watch_->timeUntilLook(SteadyClock::now()).has_value(), !GetParam().sleepsWhileQuiet);
}

}  // namespace
