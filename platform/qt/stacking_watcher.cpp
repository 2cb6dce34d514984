#include "platform/qt/stacking_watcher.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tickora::platform::qt {
namespace {

xcb_connection_t* connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

StackingWatcher::StackingWatcher() {
    xcb_connection_t* x = connection();
    if (!x) {
        return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    constexpr char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof name - 1, name), nullptr);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        std::free(atom);
        return;
    }
    // Hear of property changes on the root, keeping what else is selected there.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, root_), nullptr);
    if (!attributes) {
        std::free(atom);
        return;
    }
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(x, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    stackingAtom_ = atom->atom;
    std::free(atom);
}

bool StackingWatcher::needsRaise(unsigned long window) {
    if (stackingAtom_ == 0) {
        return true;
    }
    if (!changed_) {
        return false;
    }
    changed_ = false;
    xcb_connection_t* x = connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, root_, stackingAtom_, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!reply) {
        return true;
    }
    bool onTop = false;
    if (reply->format == 32) {
        const int count = xcb_get_property_value_length(reply) / 4;
        if (count > 0) {
            std::uint32_t top = 0;
            std::memcpy(&top, static_cast<const char*>(xcb_get_property_value(reply)) + (count - 1) * 4, 4);
            onTop = top == window;
        }
    } else {
        // No list published (yet): nothing to go by, so raise.
        std::free(reply);
        return true;
    }
    std::free(reply);
    return !onTop;
}

bool StackingWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (stackingAtom_ == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == root_ && notify->atom == stackingAtom_) {
            changed_ = true;
        }
    }
    return false;
}

}  // namespace tickora::platform::qt
