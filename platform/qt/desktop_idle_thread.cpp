// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/desktop_idle_thread.h"

#include "platform/qt/gnome_idle_monitor.h"
#include "platform/qt/session_bus.h"
#include "platform/wayland/idle_notify_watch.h"

#include <QDBusConnection>

#include <memory>

namespace tickora::platform::qt {

DesktopIdleThread::DesktopIdleThread() {
    setObjectName(QStringLiteral("desktop idle"));
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        start();
    }
}

DesktopIdleThread::~DesktopIdleThread() {
    quit();
    wait();
}

std::optional<std::uint64_t> DesktopIdleThread::idleMilliseconds() const {
    const ActivityRhythm* rhythm = rhythm_.load();
    return source_.load() != IdleSource::xServer && rhythm ? rhythm->idleMilliseconds() : std::nullopt;
}

void DesktopIdleThread::run() {
    ActivityRhythm rhythm(detail::reportDesktopActivity);
    // The compositor's own protocol first: it is one round trip on a
    // connection of our own and needs no bus.
    std::unique_ptr<wayland::IdleNotifyWatch> idleNotify = wayland::IdleNotifyWatch::open(rhythm);
    std::unique_ptr<GnomeIdleMonitor> gnomeMonitor;
    if (idleNotify) {
        source_.store(IdleSource::idleNotify);
    } else if (sessionBusReachable()) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && GnomeIdleMonitor::offered(bus)) {
            gnomeMonitor = std::make_unique<GnomeIdleMonitor>(bus, rhythm);
            source_.store(IdleSource::gnomeIdleMonitor);
        }
    }
    if (source_.load() == IdleSource::xServer) {
        return;  // no desktop source: the hook's X server it is
    }
    rhythm_.store(&rhythm);
    exec();
    rhythm_.store(nullptr);
}

}  // namespace tickora::platform::qt
