// SPDX-License-Identifier: GPL-3.0-or-later
// Following the desktops' screen-saver services (the freedesktop one and
// GNOME's): the first answer of GetActive, then the ActiveChanged signal, on
// a private session bus where the test itself owns the services' names and
// answers for them.
#include "platform/qt/screen_saver_service.h"

#include "support/environment_variable.h"
#include "support/private_bus.h"
#include "support/qt_events.h"
#include "support/temporary_directory.h"
#include "support/x11_test_client.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tickora::platform::qt {
namespace {

using namespace std::chrono_literals;
using test::eventually;

using test::settles;

const SaverServiceName* const serviceNames[] = {&freedesktopScreenSaver, &gnomeScreenSaver};

// A desktop's screen saver as the test plays it.
class StandInSaver final : public QDBusVirtualObject {
public:
    bool active = false;
    int questions = 0;

    QString introspect(const QString&) const override { return {}; }
    // Only GetActive is handled; any other member is reported as not handled by returning false.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("GetActive")) {
            return false;
        }
        ++questions;
        // Replies on the connection the call came in on, with the current value as a single
        // boolean argument.
        connection.send(message.createReply(active));
        return true;
    }
};

// The bus serves the whole suite: the D-Bus library reads the session bus's
// address once per process.
class ScreenSaverServiceTest : public ::testing::Test {
protected:
    // The address variable is set before the application is made, so the application and every
    // later connection use the private bus. If the daemon did not start, every pointer stays null
    // and SetUp fails each test.
    static void SetUpTestSuite() {
        bus_ = new test::PrivateBus;
        if (const std::optional<std::string> address = bus_->address()) {
            address_ = new test::EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", *address);
            application_ = test::makeTestApplication();
            owner_ = new QDBusConnection(QDBusConnection::connectToBus(QString::fromStdString(*address), "owner"));
            for (std::size_t index = 0; index < std::size(serviceNames); ++index) {
                owner_->registerService(serviceNames[index]->service);
                owner_->registerVirtualObject(serviceNames[index]->path, &savers_[index]);
            }
        }
    }

    // Undoes SetUpTestSuite in reverse order; deleting the pointers that stayed null when the bus
    // failed is harmless.
    static void TearDownTestSuite() {
        delete owner_;
        QDBusConnection::disconnectFromBus("owner");
        delete application_;
        delete address_;
        delete bus_;
    }

    void SetUp() override { ASSERT_TRUE(address_) << "the private bus (dbus-daemon) did not start"; }

    static void announce(std::size_t index, bool active) {
        savers_[index].active = active;
        const SaverServiceName& name = *serviceNames[index];
        QDBusMessage signal = QDBusMessage::createSignal(name.path, name.interface, QStringLiteral("ActiveChanged"));
        signal << active;
        owner_->send(signal);
    }

    static inline test::PrivateBus* bus_ = nullptr;
    static inline test::EnvironmentVariable* address_ = nullptr;
    static inline QCoreApplication* application_ = nullptr;
    static inline QDBusConnection* owner_ = nullptr;
    static inline StandInSaver savers_[std::size(serviceNames)];
};

TEST_F(ScreenSaverServiceTest, TheFirstAnswerThenTheSignalsAndNoQuestionPerLook) {
    for (std::size_t index = 0; index < std::size(serviceNames); ++index) {
        SCOPED_TRACE(serviceNames[index]->service.toStdString());
        StandInSaver& saver = savers_[index];
        saver.active = true;
        saver.questions = 0;
        ScreenSaverService service(*serviceNames[index]);
        EXPECT_TRUE(settles([&] { return service.active(); }));
        EXPECT_EQ(saver.questions, 1);

        for (const bool active : {false, true, false}) {
            announce(index, active);
            EXPECT_TRUE(settles([&] { return service.active() == active; })) << active;
        }
        // The other desktop's signal is not this service's.
        announce(1 - index, true);
        EXPECT_FALSE(settles([&] { return service.active(); }));
        announce(1 - index, false);
        for (int look = 0; look < 100; ++look) {
            static_cast<void>(service.active());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(saver.questions, 1);
    }
}

TEST_F(ScreenSaverServiceTest, WithoutASessionBusNothingIsActive) {
    // The variable is unset while the service is made, so it finds no session bus; a signal sent
    // on the private bus must not reach it.
    test::EnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScreenSaverService service(freedesktopScreenSaver);
    announce(0, true);
    EXPECT_FALSE(settles([&] { return service.active(); }));
    announce(0, false);
}

}  // namespace
}  // namespace tickora::platform::qt
