// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/compositor_input.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace tickora::test {
namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// The destructor closes the connection by this name, so the name is what ties the two together.
const QString connectionName = QStringLiteral("compositor-input");

// The bus library wants an application object in the process.
void ensureApplication() {
    // These are static because QCoreApplication keeps references to argc and argv for its whole
    // life, so they must outlive this call.
    static int argumentCount = 1;
    static char name[] = "e2e_test";
    static char* arguments[] = {name, nullptr};
    // A process has at most one application object; one the test program already made is used as
    // it is.
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argumentCount, arguments);
    }
}

}  // namespace

// Each failing step records its reason in error_ and stops there. When CreateSession fails,
// session_ stays empty, and typeKey and movePointer refuse to act.
CompositorInput::CompositorInput(const std::string& busAddress) {
    ensureApplication();
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName));
    if (!bus_->isConnected()) {
        error_ = "cannot connect to the session's bus at " + busAddress;
        return;
    }
    const QDBusMessage created = bus_->call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service, QStringLiteral("CreateSession")));
    if (created.type() != QDBusMessage::ReplyMessage) {
        error_ = "no remote-desktop session: " + created.errorMessage().toStdString();
        return;
    }
    // The reply's first argument is the new session's object path. Start, Stop and the Notify
    // calls are all made on that object.
    session_ = qvariant_cast<QDBusObjectPath>(created.arguments().value(0)).path().toStdString();
    // When Start fails, call has already set error_, but session_ stays set, so the destructor
    // still sends Stop.
    if (!call("Start", session_, sessionInterface.toStdString(), {})) {
        return;
    }
}

// Stop is sent only when a session was created. The connection object is released before
// disconnectFromBus, so nothing refers to the named connection any longer.
CompositorInput::~CompositorInput() {
    if (bus_ && !session_.empty()) {
        call("Stop", session_, sessionInterface.toStdString(), {});
    }
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName);
}

// A blocking call. Any answer other than a reply (an error, or no answer in time) is stored in
// error_ as "Method: message" and gives false. error_ keeps the latest failure.
bool CompositorInput::call(const std::string& method, const std::string& path, const std::string& interface,
                           const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, QString::fromStdString(path),
                                                          QString::fromStdString(interface),
                                                          QString::fromStdString(method));
    message.setArguments(arguments);
    const QDBusMessage answer = bus_->call(message);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        error_ = method + ": " + answer.errorMessage().toStdString();
        return false;
    }
    return true;
}

// The key goes down (true) and then up (false) in two calls; the release is not sent if the press
// failed. Once any call has set error_, every later typeKey and movePointer gives false without
// sending anything.
bool CompositorInput::typeKey(unsigned keysym) {
    const std::string interface = sessionInterface.toStdString();
    return error_.empty() &&
           call("NotifyKeyboardKeysym", session_, interface, {QVariant::fromValue(keysym), QVariant(true)}) &&
           call("NotifyKeyboardKeysym", session_, interface, {QVariant::fromValue(keysym), QVariant(false)});
}

// Relative motion in pixels; for example, (5, 0) moves the pointer five pixels to the right.
bool CompositorInput::movePointer(double dx, double dy) {
    return error_.empty() && call("NotifyPointerMotionRelative", session_, sessionInterface.toStdString(),
                                  {QVariant(dx), QVariant(dy)});
}

}  // namespace tickora::test
