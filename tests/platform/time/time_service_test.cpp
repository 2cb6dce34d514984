// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the computer's clock through the desktop's time service,
// against a stand-in service of the tests' own (time_service_stand_in.cpp)
// on a private message bus: the real system bus is never reached, and no
// clock is set.
#include "platform/time/time_service.h"

#include "support/environment_variable.h"
#include "support/piped_process.h"
#include "support/private_bus.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tickora::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto startUpTimeout = 10s;
// Far below the long wait a call allows for a person to authenticate.
constexpr auto quickAnswer = 10s;
static_assert(quickAnswer < std::chrono::milliseconds(timeServiceCallTimeoutMilliseconds));

// 1994-07-07 15:04:30.25 UTC.
constexpr std::int64_t someMoment = 773'593'470'250'000;

// A bus like a desktop session's, for this test process alone.

// The private bus serves the whole suite: the D-Bus library reads the
// system bus's address once per process, so every test of this program
// talks to the same one. Each test starts its own stand-in service on it.
class TimeServiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        bus_ = std::make_unique<test::PrivateBus>();
        if (bus_->address()) {
            busAddress_ = *bus_->address();
            systemBusAddress_ = std::make_unique<test::EnvironmentVariable>("DBUS_SYSTEM_BUS_ADDRESS", busAddress_);
        }
    }

    static void TearDownTestSuite() {
        systemBusAddress_.reset();
        bus_.reset();
    }

    void SetUp() override { ASSERT_FALSE(busAddress_.empty()) << "the private bus (dbus-daemon) did not start"; }

    // Starts the stand-in service and waits until it owns its name.
    void startStandIn(bool synchronisationOn, const std::string& refusal = "none") {
        standIn_ = std::make_unique<test::PipedProcess>(std::vector<std::string>{
            TIME_SERVICE_STAND_IN, busAddress_, record_.string(), synchronisationOn ? "on" : "off", refusal});
        ASSERT_EQ(standIn_->readLine(startUpTimeout), "ready") << "the stand-in time service did not start";
    }

    // The calls the stand-in took, one line each.
    std::vector<std::string> callsTaken() const {
        std::vector<std::string> lines;
        std::ifstream file(record_);
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    test::TemporaryDirectory folder_;
    fs::path record_ = folder_.path() / "calls";
    std::unique_ptr<test::PipedProcess> standIn_;

    static inline std::unique_ptr<test::PrivateBus> bus_;
    static inline std::unique_ptr<test::EnvironmentVariable> systemBusAddress_;
    static inline std::string busAddress_;
};

TEST_F(TimeServiceTest, SetsTheTimeGivenAbsolutelyAndLetsTheServiceAskTheUser) {
    startStandIn(false);
    EXPECT_EQ(setClockThroughTimeService(someMoment), SetClockResult::set);
    EXPECT_EQ(callsTaken(), std::vector<std::string>{"SetTime 773593470250000 0 1"});
}

TEST_F(TimeServiceTest, RefusedWhileSynchronisationIsOnAndTakenOnceItIsSwitchedOff) {
    startStandIn(true);
    EXPECT_EQ(setClockThroughTimeService(someMoment), SetClockResult::synchronisationOn);
    EXPECT_TRUE(callsTaken().empty());

    EXPECT_TRUE(switchOffTimeSynchronisation());
    EXPECT_EQ(setClockThroughTimeService(someMoment + 1), SetClockResult::set);
    EXPECT_EQ(callsTaken(), (std::vector<std::string>{"SetNTP 0 1", "SetTime 773593470250001 0 1"}));
}

TEST_F(TimeServiceTest, RefusalsSayWhetherThePermissionWasMissing) {
    struct Case {
        std::string error;
        SetClockResult expected;
    };
    const std::vector<Case> cases = {
        {"org.freedesktop.DBus.Error.AccessDenied", SetClockResult::notPermitted},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", SetClockResult::notPermitted},
        {"org.freedesktop.PolicyKit1.Error.NotAuthorized", SetClockResult::notPermitted},
        {"org.freedesktop.PolicyKit1.Error.Cancelled", SetClockResult::notPermitted},
        {"org.freedesktop.DBus.Error.Failed", SetClockResult::failed},
        {"org.freedesktop.timedate1.SomethingNew", SetClockResult::failed},
    };
    for (const Case& row : cases) {
        startStandIn(false, row.error);
        EXPECT_EQ(setClockThroughTimeService(someMoment), row.expected) << row.error;
        EXPECT_FALSE(switchOffTimeSynchronisation()) << row.error;
        standIn_->end();
    }
    EXPECT_TRUE(callsTaken().empty());
}

TEST_F(TimeServiceTest, NoServiceOnTheBusFailsAtOnce) {
    // The same way reached a service on this bus a moment ago.
    startStandIn(false);
    ASSERT_EQ(setClockThroughTimeService(someMoment), SetClockResult::set);
    standIn_->end();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(setClockThroughTimeService(someMoment), SetClockResult::failed);
    EXPECT_FALSE(switchOffTimeSynchronisation());
    EXPECT_LT(std::chrono::steady_clock::now() - start, quickAnswer);
}

}  // namespace
}  // namespace tickora::platform
