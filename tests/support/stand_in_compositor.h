// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland compositor of the test's own, for tests of what the clock asks
// of a compositor: it offers a seat and, when told to, ext-idle-notify-v1,
// and sends the idle notifications' "idled" and "resumed" when the test
// says. It listens on a socket in a temporary folder, which the guard
// names in XDG_RUNTIME_DIR and WAYLAND_DISPLAY for its life, and runs on a
// thread of its own (a client's round trip blocks the thread that makes it).
#pragma once

#include "support/environment_variable.h"
#include "support/temporary_directory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct wl_display;
struct wl_resource;

namespace tickora::test {

enum class IdleNotifyOffer { offered, notOffered };

class StandInCompositor {
public:
    explicit StandInCompositor(IdleNotifyOffer offer);
    ~StandInCompositor();
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;

    bool listening() const { return display_ != nullptr; }

    // What clients asked: the timeouts of their idle notifications, in ms.
    std::vector<std::uint32_t> notificationTimeouts();
    // Sends the event to every idle notification a client holds.
    void sendIdled();
    void sendResumed();

    // For the compositor's own thread (the protocol's handlers).
    void addNotification(wl_resource* notification, std::uint32_t timeout);
    void removeNotification(wl_resource* notification);

private:
    // Runs the action on the compositor's thread and waits for it.
    void onCompositorThread(const std::function<void()>& action);
    void run();

    TemporaryDirectory folder_;
    std::unique_ptr<EnvironmentVariable> runtimeFolder_;
    std::unique_ptr<EnvironmentVariable> displayName_;
    wl_display* display_ = nullptr;
    int commandEvent_ = -1;
    std::mutex mutex_;
    std::vector<std::function<void()>> commands_;
    bool stopping_ = false;
    std::vector<wl_resource*> notifications_;
    std::vector<std::uint32_t> timeouts_;
    std::thread thread_;
};

}  // namespace tickora::test
