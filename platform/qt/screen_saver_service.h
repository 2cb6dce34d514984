// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop's screen-saver service on the session bus, where there is one:
// asked once whether it is active, then followed by its ActiveChanged
// signal, so that a question on a tick only reads a flag and never waits on
// the bus. Two desktops' services speak the same two words: the
// freedesktop one (org.freedesktop.ScreenSaver, KDE Plasma, XFCE and
// others) and GNOME's own (org.gnome.ScreenSaver).
#pragma once

#include <QObject>
#include <QString>

namespace tickora::platform::qt {

struct SaverServiceName {
    QString service;
    QString path;  // the object GetActive is asked of
    QString interface;
};

inline const SaverServiceName freedesktopScreenSaver{QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver")};
inline const SaverServiceName gnomeScreenSaver{QStringLiteral("org.gnome.ScreenSaver"),
                                               QStringLiteral("/org/gnome/ScreenSaver"),
                                               QStringLiteral("org.gnome.ScreenSaver")};

class ScreenSaverService final : public QObject {
    Q_OBJECT

public:
    // Starts following the service when the session has a bus; without one
    // the desktop's screen saver never counts as active.
    explicit ScreenSaverService(const SaverServiceName& name);

    bool active() const { return active_; }

private slots:
    void onActiveChanged(bool active);

private:
    bool active_ = false;
};

}  // namespace tickora::platform::qt
