// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/time_service.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>

namespace tickora::platform {
namespace {

const QString serviceName = QStringLiteral("org.freedesktop.timedate1");
const QString objectPath = QStringLiteral("/org/freedesktop/timedate1");
const QString interfaceName = QStringLiteral("org.freedesktop.timedate1");

// Errors of the service, of the bus and of polkit that mean "not allowed".
const QString synchronisationEnabledError = QStringLiteral("org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
const QString accessDeniedError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString authorisationRequiredError = QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired");
const QString authenticationFailedError = QStringLiteral("org.freedesktop.DBus.Error.AuthFailed");
const QString polkitErrorPrefix = QStringLiteral("org.freedesktop.PolicyKit1.Error.");

// The time service's "interactive" argument: polkit may ask the user.
constexpr bool mayAskUser = true;
// SetTime's "relative" argument: the time given is absolute.
constexpr bool absoluteTime = false;

// A connection of its own to the system bus for each call, closed after it:
// the clock is set seldom, and a connection kept from an earlier call would
// be dead after the bus restarted (or, in the tests, after their private bus
// ended). The address is the system bus's, or DBUS_SYSTEM_BUS_ADDRESS.
class SystemBusConnection {
public:
    SystemBusConnection()
        : name_(QStringLiteral("tickora-time-service-%1").arg(nextNumber().fetch_add(1))),
          connection_(QDBusConnection::connectToBus(QDBusConnection::SystemBus, name_)) {}
    ~SystemBusConnection() { QDBusConnection::disconnectFromBus(name_); }
    SystemBusConnection(const SystemBusConnection&) = delete;
    SystemBusConnection& operator=(const SystemBusConnection&) = delete;

    QDBusConnection& connection() { return connection_; }

private:
    static std::atomic<int>& nextNumber() {
        static std::atomic<int> number{0};
        return number;
    }

    QString name_;
    QDBusConnection connection_;
};

// Calls a method of the time service and waits for its answer. The wait
// blocks the calling thread without running an event loop, so nothing of
// the program runs underneath the modal dialog meanwhile.
QDBusMessage callTimeService(const QString& method, const QList<QVariant>& arguments) {
    SystemBusConnection bus;
    if (!bus.connection().isConnected()) {
        return QDBusMessage::createError(bus.connection().lastError());
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
    call.setArguments(arguments);
    // The bus-level flag says the same as the "interactive" argument, for a
    // service that checks the flag.
    call.setInteractiveAuthorizationAllowed(mayAskUser);
    return bus.connection().call(call, QDBus::Block, timeServiceCallTimeoutMilliseconds);
}

SetClockResult resultOfError(const QString& errorName) {
    if (errorName == synchronisationEnabledError) {
        return SetClockResult::synchronisationOn;
    }
    if (errorName == accessDeniedError || errorName == authorisationRequiredError ||
        errorName == authenticationFailedError || errorName.startsWith(polkitErrorPrefix)) {
        return SetClockResult::notPermitted;
    }
    // No bus, no service (ServiceUnknown, NameHasNoOwner), no answer in time.
    return SetClockResult::failed;
}

}  // namespace

SetClockResult setClockThroughTimeService(std::int64_t utcMicroseconds) {
    const QDBusMessage reply = callTimeService(
        QStringLiteral("SetTime"),
        {QVariant::fromValue(qlonglong{utcMicroseconds}), QVariant(absoluteTime), QVariant(mayAskUser)});
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return SetClockResult::set;
    }
    return resultOfError(reply.errorName());
}

bool switchOffTimeSynchronisation() {
    constexpr bool synchronisationWanted = false;
    const QDBusMessage reply =
        callTimeService(QStringLiteral("SetNTP"), {QVariant(synchronisationWanted), QVariant(mayAskUser)});
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace tickora::platform
