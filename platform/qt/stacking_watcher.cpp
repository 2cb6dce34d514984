// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/stacking_watcher.h"

#include "platform/window.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tickora::platform::qt {
namespace {

// Qt's X11 native interface hands back the connection the application already uses. When the
// application does not run on X11 there is no such interface, and nullptr leaves the watcher
// inactive.
xcb_connection_t* connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

// Without a connection, or without the atom, stackingAtom_ stays 0. stackingSaysCovered then
// always answers nothing, and needsRaise relies on the visibility events alone.
StackingWatcher::StackingWatcher() {
    xcb_connection_t* x = connection();
    if (!x) {
        return;
    }
    // This is the first screen's root, where the stacking list is read and property changes are
    // selected.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    constexpr char name[] = "_NET_CLIENT_LIST_STACKING";
    // only_if_exists is 1, so the server answers NONE rather than creating the atom when no client
    // has made it. That counts as a window manager without a stacking list.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof name - 1, name), nullptr);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        std::free(atom);
        return;
    }
    // Hear of property changes on the root, keeping what else is selected
    // there. Nothing more: structure events of the root would bring every
    // client message that other programs send to the window manager as
    // well, which the toolkit would then complain of.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, root_), nullptr);
    if (!attributes) {
        std::free(atom);
        return;
    }
    // OR-ing into this connection's current selection, instead of replacing it, keeps the events
    // Qt already selected on the root.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(x, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    // Set last, so stackingAtom_ is nonzero only once PropertyNotify on the root has really been
    // selected.
    stackingAtom_ = atom->atom;
    std::free(atom);
}

bool StackingWatcher::needsRaise(unsigned long window, int x, int y, int width, int height) {
    // A published stacking list decides. The visibility events decide only when there is none.
    if (const std::optional<bool> covered = stackingSaysCovered(window, x, y, width, height)) {
        return *covered;
    }
    return coveredSinceLastLook(window);
}

std::optional<bool> StackingWatcher::stackingSaysCovered(unsigned long window, int x, int y, int width,
                                                         int height) {
    if (stackingAtom_ == 0) {
        return std::nullopt;
    }
    // Nothing changed since the last look: with a list, the clock was judged then, so no raise is
    // asked for. Without a list nothing is known, so the events decide.
    if (!changed_) {
        return listPublished_ ? std::optional<bool>(false) : std::nullopt;
    }
    // Each change is read once: later ticks only check the flag until the next PropertyNotify sets
    // it again.
    changed_ = false;
    xcb_connection_t* x11 = connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x11, xcb_get_property(x11, 0, root_, stackingAtom_, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    // A missing property, or one of another format, counts as no list.
    listPublished_ = reply && reply->format == 32;
    if (!listPublished_) {
        std::free(reply);
        return std::nullopt;  // no list published (yet): the visibility events tell
    }
    // The value length is in bytes, so 12 bytes give 3 window ids.
    const int count = xcb_get_property_value_length(reply) / 4;
    std::vector<xcb_window_t> stacking(static_cast<std::size_t>(count));
    std::memcpy(stacking.data(), xcb_get_property_value(reply), stacking.size() * 4);
    std::free(reply);
    const auto ours = std::find(stacking.begin(), stacking.end(), static_cast<xcb_window_t>(window));
    if (ours == stacking.end()) {
        // A window the list does not name counts as covered, so a raise is asked for.
        return true;
    }
    // The list is bottom first: for {A, clock, B, C}, above holds B and C.
    const std::vector<xcb_window_t> above(ours + 1, stacking.end());
    return anyCovers(above, x, y, width, height);
}

bool StackingWatcher::coveredSinceLastLook(unsigned long window) {
    const auto id = static_cast<xcb_window_t>(window);
    // A window met for the first time enters as covered, so its first call answers true and it is
    // raised once. try_emplace leaves an existing entry untouched.
    const auto [entry, added] = coveredByEvent_.try_emplace(id, true);
    if (added) {
        // The toolkit's own selection of events on the window stays.
        xcb_connection_t* x11 = connection();
        xcb_get_window_attributes_reply_t* attributes =
            x11 ? xcb_get_window_attributes_reply(x11, xcb_get_window_attributes(x11, id), nullptr) : nullptr;
        if (attributes) {
            // Visibility events for this window now reach nativeEventFilter, which sets its entry.
            const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
            xcb_change_window_attributes(x11, id, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(x11);
        }
        std::free(attributes);
    }
    // Answers the entry and clears it, so one covered report brings one raise. Only a new obscured
    // VisibilityNotify asks again.
    return std::exchange(entry->second, false);
}

// Asks for the state and place of every window above at once, then reads
// the answers: one wait for the server, however many windows there are.
bool StackingWatcher::anyCovers(const std::vector<xcb_window_t>& above, int x, int y, int width, int height) {
    xcb_connection_t* x11 = connection();
    // The three cookies of one window are kept together, so their replies are read in the order
    // they were asked.
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        // get_geometry gives a place relative to the parent, which may be a frame, so the origin
        // is translated to root coordinates separately.
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Asked> asked;
    asked.reserve(above.size());
    for (const xcb_window_t window : above) {
        asked.push_back({xcb_get_window_attributes(x11, window), xcb_get_geometry(x11, window),
                         xcb_translate_coordinates(x11, window, root_, 0, 0)});
    }
    bool covered = false;
    for (const Asked& question : asked) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x11, question.attributes, nullptr);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x11, question.geometry, nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(x11, question.origin, nullptr);
        // A window that gave no answer, for example one destroyed meanwhile, or that is not
        // viewable covers nothing.
        if (attributes && geometry && origin && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            const int left = origin->dst_x;
            const int top = origin->dst_y;
            // The spans are half-open. A clock at x 100 with width 50 and a window at left 150
            // touch but do not overlap, since 150 < 150 fails.
            const bool overlaps = left < x + width && x < left + geometry->width && top < y + height &&
                                  y < top + geometry->height;
            // No early exit after a hit: every reply already asked for is still taken and freed.
            covered = covered || overlaps;
        }
        std::free(attributes);
        std::free(geometry);
        std::free(origin);
    }
    return covered;
}

bool StackingWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Only X events are looked at; any other native event passes untouched.
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking the top bit also catches events sent through SendEvent.
    if ((event->response_type & 0x7F) == XCB_VISIBILITY_NOTIFY) {
        const auto* notify = static_cast<const xcb_visibility_notify_event_t*>(message);
        // Only windows that coveredSinceLastLook has started following are updated.
        if (const auto followed = coveredByEvent_.find(notify->window); followed != coveredByEvent_.end()) {
            // Both partly and fully obscured count as covered.
            followed->second = notify->state != XCB_VISIBILITY_UNOBSCURED;
            if (followed->second) {
                wakeTimers();  // the tick that keeps the clock in front raises it now
            }
        }
    } else if (stackingAtom_ != 0 && (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == root_ && notify->atom == stackingAtom_) {
            changed_ = true;
            // The tick that keeps the clock in front looks now, and only now.
            wakeTimers();
        }
    }
    // Always false: the events go on to Qt as well.
    return false;
}

}  // namespace tickora::platform::qt
