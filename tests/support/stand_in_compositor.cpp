// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/stand_in_compositor.h"

#include "ext-idle-notify-v1-server-protocol.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <condition_variable>
#include <future>

namespace tickora::test {
namespace {

// Clients find this socket through WAYLAND_DISPLAY in XDG_RUNTIME_DIR, both of which the
// constructor points at this compositor's folder.
constexpr const char* socketName = "tickora-test-compositor";

// Only the notifier and notification resources carry the compositor as user data; the seat carries
// none.
StandInCompositor* owner(wl_resource* resource) {
    return static_cast<StandInCompositor*>(wl_resource_get_user_data(resource));
}

// Serves as the destroy request of each interface here: the resource's destructor, if any, then
// runs.
void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// The seat takes no requests in these tests: nobody asks for its devices.
const struct wl_seat_interface seatRequests = {nullptr, nullptr, nullptr, destroyResource};

// The seat is created at whatever version the client asked for, up to the advertised 1.
void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &seatRequests, nullptr, nullptr);
}

// Runs when a notification resource is destroyed, by request or by the client disconnecting, so
// sendIdled and sendResumed never reach a dead resource.
void forgetNotification(wl_resource* notification) { owner(notification)->removeNotification(notification); }

const struct ext_idle_notification_v1_interface notificationRequests = {destroyResource};

// The seat argument is ignored; each request is recorded with its timeout in the order it arrives.
void getIdleNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t timeout,
                         wl_resource*) {
    wl_resource* notification = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    StandInCompositor* compositor = owner(notifier);
    wl_resource_set_implementation(notification, &notificationRequests, compositor, forgetNotification);
    compositor->addNotification(notification, timeout);
}

const struct ext_idle_notifier_v1_interface notifierRequests = {destroyResource, getIdleNotification};

// `data` is the compositor given to wl_global_create, passed on so getIdleNotification can find
// its owner.
void bindNotifier(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* notifier = wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(notifier, &notifierRequests, data, nullptr);
}

// Reading resets the eventfd counter, so several queued commands signalled by several writes are
// all taken by one pass.
int onCommand(int descriptor, std::uint32_t, void* data) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(descriptor, &count, sizeof count);
    (*static_cast<std::function<void()>*>(data))();
    return 0;
}

}  // namespace

// The environment is set before the socket is added; if adding it fails, display_ is null, no
// thread starts and the destructor does nothing.
StandInCompositor::StandInCompositor(IdleNotifyOffer offer) {
    runtimeFolder_ = std::make_unique<EnvironmentVariable>("XDG_RUNTIME_DIR", folder_.path().string());
    displayName_ = std::make_unique<EnvironmentVariable>("WAYLAND_DISPLAY", socketName);
    display_ = wl_display_create();
    if (wl_display_add_socket(display_, socketName) != 0) {
        wl_display_destroy(display_);
        display_ = nullptr;
        return;
    }
    // Both globals carry `this`, though only the notifier uses it.
    wl_global_create(display_, &wl_seat_interface, 1, this, bindSeat);
    if (offer == IdleNotifyOffer::offered) {
        wl_global_create(display_, &ext_idle_notifier_v1_interface, 1, this, bindNotifier);
    }
    // Made before the thread starts because run() registers it with the event loop at once.
    commandEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { run(); });
}

StandInCompositor::~StandInCompositor() {
    if (!display_) {
        return;
    }
    // Setting the flag on the compositor thread lets the loop see it after this dispatch returns,
    // without any atomic.
    onCompositorThread([this] { stopping_ = true; });
    thread_.join();
    // Only after the join is the display used from this thread again.
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
    ::close(commandEvent_);
}

void StandInCompositor::run() {
    // Commands are swapped out under the lock and run outside it, so callers can queue more while
    // these run.
    std::function<void()> takeCommands = [this] {
        std::vector<std::function<void()>> commands;
        {
            std::lock_guard lock(mutex_);
            commands.swap(commands_);
        }
        for (const std::function<void()>& command : commands) {
            command();
        }
    };
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    // takeCommands lives on this stack frame for as long as the source is registered.
    wl_event_source* commands = wl_event_loop_add_fd(loop, commandEvent_, WL_EVENT_READABLE, onCommand, &takeCommands);
    // Events queued by commands are flushed before the loop blocks, since dispatch waits without
    // limit for client traffic or a command.
    while (!stopping_) {
        wl_display_flush_clients(display_);
        wl_event_loop_dispatch(loop, -1);
    }
    wl_event_source_remove(commands);
}

// Blocks until the action has run on the compositor thread; called from that thread it would wait
// forever for itself.
void StandInCompositor::onCompositorThread(const std::function<void()>& action) {
    std::promise<void> done;
    {
        std::lock_guard lock(mutex_);
        // Capturing `action` and `done` by reference holds because the caller waits below until
        // the command has finished.
        commands_.push_back([&] {
            action();
            done.set_value();
        });
    }
    const std::uint64_t one = 1;
    // Adding one to the eventfd counter wakes the compositor's loop.
    [[maybe_unused]] const ssize_t ignored = ::write(commandEvent_, &one, sizeof one);
    done.get_future().wait();
}

// The copy is made on the compositor thread, so it cannot race addNotification.
std::vector<std::uint32_t> StandInCompositor::notificationTimeouts() {
    std::vector<std::uint32_t> timeouts;
    onCompositorThread([&] { timeouts = timeouts_; });
    return timeouts;
}

// Every live notification gets the event, whatever timeout it asked for.
void StandInCompositor::sendIdled() {
    onCompositorThread([this] {
        for (wl_resource* notification : notifications_) {
            ext_idle_notification_v1_send_idled(notification);
        }
    });
}

void StandInCompositor::sendResumed() {
    onCompositorThread([this] {
        for (wl_resource* notification : notifications_) {
            ext_idle_notification_v1_send_resumed(notification);
        }
    });
}

// Runs on the compositor thread, from a client's get_idle_notification request.
void StandInCompositor::addNotification(wl_resource* notification, std::uint32_t timeout) {
    notifications_.push_back(notification);
    timeouts_.push_back(timeout);
}

// timeouts_ is not trimmed, so notificationTimeouts still lists timeouts of notifications since
// destroyed.
void StandInCompositor::removeNotification(wl_resource* notification) { std::erase(notifications_, notification); }

}  // namespace tickora::test
