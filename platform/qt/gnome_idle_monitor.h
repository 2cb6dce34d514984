// SPDX-License-Identifier: GPL-3.0-or-later
// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor on the session bus) as
// a desktop idle source: an idle watch of one quiet second, which the
// monitor fires each time the person has been quiet that long, and a
// user-active watch, which it fires once at the next input and then drops,
// so it is armed again after each quiet second. Nothing is asked on a
// timer.
#pragma once

#include "platform/qt/activity_rhythm.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <optional>

namespace tickora::platform::qt {

class GnomeIdleMonitor final : public QObject {
    Q_OBJECT

public:
    // Whether the monitor's name has an owner on the bus; one round trip.
    static bool offered(const QDBusConnection& bus);

    // Adds the two watches; `rhythm` hears of quiet and input.
    GnomeIdleMonitor(QDBusConnection bus, ActivityRhythm& rhythm);
    // Takes the watches off again.
    ~GnomeIdleMonitor() override;

private slots:
    void onWatchFired(quint32 watch);

private:
    void addActiveWatch();

    QDBusConnection bus_;
    ActivityRhythm& rhythm_;
    std::optional<std::uint32_t> idleWatch_;
    std::optional<std::uint32_t> activeWatch_;
    bool activeWatchAsked_ = false;  // an AddUserActiveWatch has not answered yet
};

}  // namespace tickora::platform::qt
