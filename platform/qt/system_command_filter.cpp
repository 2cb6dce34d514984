// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/system_command_filter.h"

#include "platform/x11/x11_desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tickora::platform::qt {
namespace {

// Answers 0 both without an X11 application and when interning gets no reply, and active() reads 0
// as inactive.
std::uint32_t internSystemCommandAtom() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return 0;
    }
    xcb_connection_t* connection = x11->connection();
    const std::string_view name = x11::systemCommandAtomName;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

}  // namespace

SystemCommandFilter::SystemCommandFilter(Handler handler)
    : handler_(std::move(handler)), atom_(internSystemCommandAtom()) {
    // Installed only when active, since an inactive filter could match nothing.
    if (active()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

SystemCommandFilter::~SystemCommandFilter() {
    // When the application is already gone there is nothing left to remove the filter from.
    if (active() && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool SystemCommandFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of the type marks an event that came through SendEvent,
    // as every message from another program does.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* clientMessage = static_cast<const xcb_client_message_event_t*>(message);
    // A message of another type or format goes on to Qt.
    if (clientMessage->type != atom_ || clientMessage->format != 32) {
        return false;
    }
    if (handler_) {
        // The handler gets the window the message was addressed to and the command in the first
        // long.
        handler_(clientMessage->window, clientMessage->data.data32[0]);
    }
    // Consumed even without a handler, so Qt never sees these messages.
    return true;
}

}  // namespace tickora::platform::qt
