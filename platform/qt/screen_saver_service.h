// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's screen-saver service on the session bus
// (org.freedesktop.ScreenSaver), where there is one: asked once whether it
// is active, then followed by its ActiveChanged signal, so that a question
// on a tick only reads a flag and never waits on the bus.
#pragma once

#include <QObject>

namespace tickora::platform::qt {

class ScreenSaverService final : public QObject {
    Q_OBJECT

public:
    // Starts following the service when the session has a bus; without one
    // the desktop's screen saver never counts as active.
    ScreenSaverService();

    bool active() const { return active_; }

private slots:
    void onActiveChanged(bool active);

private:
    bool active_ = false;
};

}  // namespace tickora::platform::qt
