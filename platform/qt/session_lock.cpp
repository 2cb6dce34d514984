// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/session_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace tickora::platform::qt {
namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString lockedHint = QStringLiteral("LockedHint");
// logind's name for the session of the process that asks.
const QString ownSession = QStringLiteral("auto");

}  // namespace

SessionLock::SessionLock() {
    // logind answers on the system bus, not the session one; without that bus nothing is asked and
    // locked_ is never set here.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    // Answers come back through the loop: a login manager that is slow or
    // missing never holds up the start.
    QDBusMessage question =
        QDBusMessage::createMethodCall(loginService, managerPath, managerInterface, QStringLiteral("GetSession"));
    // The argument asks for the session of this process.
    question << ownSession;
    bus.callWithCallback(question, this, SLOT(onSessionFound(QDBusMessage)));
}

void SessionLock::onSessionFound(const QDBusMessage& answer) {
    // The reply's first argument is the session's object path; an error reply or a missing
    // argument casts to an empty path, which ends the chain so nothing is asked of an empty path.
    session_ = qvariant_cast<QDBusObjectPath>(answer.arguments().value(0)).path();
    if (session_.isEmpty()) {
        return;
    }
    // Following the signal before asking means a change that comes after the subscription is not
    // missed.
    QDBusConnection::systemBus().connect(loginService, session_, propertiesInterface,
                                         QStringLiteral("PropertiesChanged"), this,
                                         SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    askLockedHint();
}

void SessionLock::askLockedHint() {
    QDBusMessage question = QDBusMessage::createMethodCall(loginService, session_, propertiesInterface,
                                                           QStringLiteral("Get"));
    question << sessionInterface << lockedHint;
    QDBusConnection::systemBus().callWithCallback(question, this, SLOT(onLockedHint(QDBusVariant)));
}

void SessionLock::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    // The signal carries changes for every interface of the session object; only the Session
    // interface holds LockedHint.
    if (interface != sessionInterface) {
        return;
    }
    // A new value in the signal is taken as it stands; a property that is only listed as
    // invalidated comes without its value, so it is asked for again.
    if (const auto value = changed.find(lockedHint); value != changed.end()) {
        locked_ = value->toBool();
    } else if (invalidated.contains(lockedHint)) {
        askLockedHint();
    }
}

// Properties.Get wraps the property in a variant, so it is unwrapped before reading the flag.
void SessionLock::onLockedHint(const QDBusVariant& value) { locked_ = value.variant().toBool(); }

}  // namespace tickora::platform::qt
