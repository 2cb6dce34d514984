// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the login session is locked, as the login manager (logind,
// org.freedesktop.login1 on the system bus) tells it: the session's
// LockedHint, which GNOME, KDE Plasma and most screen lockers set while the
// screen is locked, on X11 and Wayland alike. Asked once, then followed by
// the session's PropertiesChanged signal: a tick only reads a flag.
#pragma once

#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tickora::platform::qt {

class SessionLock final : public QObject {
    Q_OBJECT

public:
    // Starts following the session the process belongs to (logind's "auto":
    // the caller's session, or else the user's graphical one). Without a
    // system bus or a login manager the session never counts as locked.
    SessionLock();

    bool locked() const { return locked_; }

private slots:
    // The answer of GetSession: the session's object path.
    void onSessionFound(const QDBusMessage& answer);
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onLockedHint(const QDBusVariant& value);

private:
    void askLockedHint();

    QString session_;
    bool locked_ = false;
};

}  // namespace tickora::platform::qt
