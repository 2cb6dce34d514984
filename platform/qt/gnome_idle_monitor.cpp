// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/gnome_idle_monitor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tickora::platform::qt {
namespace {

const QString serviceName = QStringLiteral("org.gnome.Mutter.IdleMonitor");
// The monitor of the whole desktop; the others follow one input device each.
const QString monitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString interfaceName = QStringLiteral("org.gnome.Mutter.IdleMonitor");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(serviceName, monitorPath, interfaceName, method);
}

}  // namespace

// A blocking query of the bus daemon. A connection with no interface, or a failed reply, counts as
// not offered.
bool GnomeIdleMonitor::offered(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.interface();
    return names && names->isServiceRegistered(serviceName).value();
}

GnomeIdleMonitor::GnomeIdleMonitor(QDBusConnection bus, ActivityRhythm& rhythm)
    : bus_(std::move(bus)), rhythm_(rhythm) {
    bus_.connect(serviceName, monitorPath, interfaceName, QStringLiteral("WatchFired"), this,
                 SLOT(onWatchFired(quint32)));
    QDBusMessage addIdle = call(QStringLiteral("AddIdleWatch"));
    addIdle << static_cast<qulonglong>(quietSpan.count());
    // The call does not wait for its answer. The watcher is a child of the monitor, so it goes
    // with the monitor if no answer comes first, and it deletes itself once answered.
    auto* idleAnswer = new QDBusPendingCallWatcher(bus_.asyncCall(addIdle), this);
    connect(idleAnswer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        const QDBusPendingReply<std::uint32_t> reply = *answer;
        // A failed answer leaves idleWatch_ empty: no fire matches it, and the destructor removes
        // nothing for it.
        if (reply.isValid()) {
            idleWatch_ = reply.value();
        }
        answer->deleteLater();
    });
    addActiveWatch();
}

GnomeIdleMonitor::~GnomeIdleMonitor() {
    // Only watches whose id came back are removed. send does not wait for a reply, so the
    // destructor never blocks on the bus.
    for (const std::optional<std::uint32_t>& watch : {idleWatch_, activeWatch_}) {
        if (watch) {
            QDBusMessage remove = call(QStringLiteral("RemoveWatch"));
            remove << *watch;
            bus_.send(remove);
        }
    }
}

void GnomeIdleMonitor::addActiveWatch() {
    // At most one user-active watch is armed or asked for at a time, however many idle fires come.
    if (activeWatch_ || activeWatchAsked_) {
        return;
    }
    activeWatchAsked_ = true;
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(call(QStringLiteral("AddUserActiveWatch"))), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<std::uint32_t> reply = *finished;
        // This is cleared before the reply is checked, so a failed request is asked again at the
        // next idle fire.
        activeWatchAsked_ = false;
        if (reply.isValid()) {
            activeWatch_ = reply.value();
        }
        finished->deleteLater();
    });
}

void GnomeIdleMonitor::onWatchFired(quint32 watch) {
    // An empty optional matches no id, so a fire that comes before its watch's answer is ignored.
    if (watch == activeWatch_) {
        // The monitor drops a user-active watch once it has fired.
        activeWatch_.reset();
        rhythm_.inputAgain();
    } else if (watch == idleWatch_) {
        rhythm_.quiet();
        addActiveWatch();
    }
}

}  // namespace tickora::platform::qt
