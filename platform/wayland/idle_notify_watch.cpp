// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/idle_notify_watch.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QSocketNotifier>
#include <wayland-client.h>

#include <cstring>

namespace tickora::platform::wayland {

// Holds the proxies the watch made on its display; the destructor destroys them child first,
// notification before notifier, then seat and registry, and must run before the display is
// disconnected.
struct IdleNotifyWatch::Globals {
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    ext_idle_notification_v1* notification = nullptr;

    ~Globals() {
        if (notification) {
            ext_idle_notification_v1_destroy(notification);
        }
        if (notifier) {
            ext_idle_notifier_v1_destroy(notifier);
        }
        if (seat) {
            wl_seat_destroy(seat);
        }
        if (registry) {
            wl_registry_destroy(registry);
        }
    }
};

namespace {

// Version 1 is the only one of both interfaces the watch needs.
constexpr std::uint32_t interfaceVersion = 1;

// Runs for each global the compositor announces during the roundtrip in open; only the first
// notifier and first seat are bound, and later ones are ignored.
void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<IdleNotifyWatch::Globals*>(data);
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !globals->notifier) {
        globals->notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, interfaceVersion));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        // Input on any seat counts; desktops have one.
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, interfaceVersion));
    }
}

// Removed globals are not followed, but the listener still needs a function for this event.
void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};

// `data` is the ActivityRhythm passed to the notification's listener in open, so it must outlive
// the watch.
void onIdled(void* data, ext_idle_notification_v1*) { static_cast<qt::ActivityRhythm*>(data)->quiet(); }

void onResumed(void* data, ext_idle_notification_v1*) { static_cast<qt::ActivityRhythm*>(data)->inputAgain(); }

const ext_idle_notification_v1_listener notificationListener = {onIdled, onResumed};

}  // namespace

// Connects, fetches the registry and makes one roundtrip so that onGlobal has seen every global;
// without a notifier or a seat, the proxies are destroyed before the display is disconnected.
std::unique_ptr<IdleNotifyWatch> IdleNotifyWatch::open(qt::ActivityRhythm& rhythm) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        return nullptr;
    }
    auto globals = std::make_unique<Globals>();
    globals->registry = wl_display_get_registry(display);
    wl_registry_add_listener(globals->registry, &registryListener, globals.get());
    if (wl_display_roundtrip(display) < 0 || !globals->notifier || !globals->seat) {
        globals.reset();
        wl_display_disconnect(display);
        return nullptr;
    }
    // The count of quietSpan is sent as the notification's timeout.
    globals->notification = ext_idle_notifier_v1_get_idle_notification(
        globals->notifier, static_cast<std::uint32_t>(qt::quietSpan.count()), globals->seat);
    ext_idle_notification_v1_add_listener(globals->notification, &notificationListener, &rhythm);
    // Sends the request now; the answers arrive later through the socket notifier.
    wl_display_flush(display);
    return std::unique_ptr<IdleNotifyWatch>(new IdleNotifyWatch(display, std::move(globals)));
}

IdleNotifyWatch::IdleNotifyWatch(wl_display* display, std::unique_ptr<Globals> globals)
    : display_(display), globals_(std::move(globals)) {
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &IdleNotifyWatch::onReadable);
}

// The notifier goes first so no read happens mid-teardown; the destroy requests are flushed before
// disconnecting.
IdleNotifyWatch::~IdleNotifyWatch() {
    delete notifier_;
    globals_.reset();
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void IdleNotifyWatch::onReadable() {
    // A compositor that went away ends the watch's news; the clock goes on.
    if (wl_display_dispatch(display_) < 0) {
        notifier_->setEnabled(false);
        return;
    }
    // Sends any requests the handlers queued.
    wl_display_flush(display_);
}

}  // namespace tickora::platform::wayland
