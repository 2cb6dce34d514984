// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/screen_saver_service.h"

#include "platform/qt/session_bus.h"
#include "platform/window.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tickora::platform::qt {

ScreenSaverService::ScreenSaverService(const SaverServiceName& name) {
    // A session without a bus has no desktop screen saver to follow, and
    // asking for one would start a bus (session_bus.h).
    if (!sessionBusReachable()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // The signal is followed from any path: desktops publish the service
    // under more than one.
    bus.connect(name.service, QString(), name.interface, QStringLiteral("ActiveChanged"), this,
                SLOT(onActiveChanged(bool)));
    // The first answer comes back through the loop: a service that is slow
    // or missing never holds up the start.
    const QDBusMessage question =
        QDBusMessage::createMethodCall(name.service, name.path, name.interface, QStringLiteral("GetActive"));
    bus.callWithCallback(question, this, SLOT(onActiveChanged(bool)));
}

void ScreenSaverService::onActiveChanged(bool active) {
    active_ = active;
    // The screen-saver check of the next tick runs now.
    wakeTimers();
}

}  // namespace tickora::platform::qt
