// SPDX-License-Identifier: GPL-3.0-or-later
// The compositor's ext-idle-notify-v1 as a desktop idle source: one
// notification object with a timeout of one quiet second on the first seat.
// The compositor sends "idled" once the person has been quiet that long and
// "resumed" at the next input, on a Wayland connection of the watch's own
// that a socket notifier of its thread reads.
#pragma once

#include "platform/qt/activity_rhythm.h"

#include <QObject>

#include <memory>

struct wl_display;
class QSocketNotifier;

namespace tickora::platform::wayland {

class IdleNotifyWatch final : public QObject {
    Q_OBJECT

public:
    // Connects to the compositor WAYLAND_DISPLAY names and asks for the
    // notification; nothing when there is no compositor or it does not
    // offer the protocol (or no seat).
    static std::unique_ptr<IdleNotifyWatch> open(qt::ActivityRhythm& rhythm);

    ~IdleNotifyWatch() override;

    struct Globals;  // the compositor's objects the watch holds

private:
    IdleNotifyWatch(wl_display* display, std::unique_ptr<Globals> globals);
    void onReadable();

    wl_display* display_;
    std::unique_ptr<Globals> globals_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tickora::platform::wayland
