// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/x11_connection.h"

#include "platform/x11/x11_desktop.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/sync.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace tickora::platform::x11 {
namespace {

// Xlib's error handlers are global to the process, and the program's toolkit
// installs its own. Ours answer for the desktop's displays only and hand
// every other display on to the handler that was there before.
class XlibHandlers {
public:
    // Never destroyed: the handlers stay installed to the end of the process,
    // and desktops that close at exit still unregister from it.
    static XlibHandlers& instance() {
        static XlibHandlers* handlers = new XlibHandlers;
        return *handlers;
    }

    void add(Display* display) {
        std::lock_guard lock(mutex_);
        if (!installed_) {
            previousError_ = XSetErrorHandler(onError);
            previousIOError_ = XSetIOErrorHandler(onIOError);
            installed_ = true;
        }
        displays_.push_back(display);
    }

    void remove(Display* display) {
        std::lock_guard lock(mutex_);
        std::erase(displays_, display);
    }

private:
    bool owns(Display* display) {
        std::lock_guard lock(mutex_);
        return std::find(displays_.begin(), displays_.end(), display) != displays_.end();
    }

    // A request about a window that has just gone away fails with BadWindow;
    // for our displays that is an ordinary answer, not a reason to stop.
    static int onError(Display* display, XErrorEvent* event) {
        XlibHandlers& self = instance();
        if (self.owns(display)) {
            return 0;
        }
        return self.previousError_ ? self.previousError_(display, event) : 0;
    }

    // The server went away. For our displays returning lets Xlib go on to
    // the display's exit handler (Connection::onConnectionLost) instead of
    // ending the process.
    static int onIOError(Display* display) {
        XlibHandlers& self = instance();
        if (self.owns(display)) {
            return 0;
        }
        return self.previousIOError_ ? self.previousIOError_(display) : 0;
    }

    std::mutex mutex_;
    std::vector<Display*> displays_;
    bool installed_ = false;
    XErrorHandler previousError_ = nullptr;
    XIOErrorHandler previousIOError_ = nullptr;
};

}  // namespace

std::vector<std::uint32_t> Property::items() const {
    std::vector<std::uint32_t> values;
    if (format != 32) {
        return values;
    }
    values.resize(bytes.size() / sizeof(std::uint32_t));
    if (!values.empty()) {
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(std::uint32_t));
    }
    return values;
}

std::unique_ptr<Connection> Connection::open() {
    // XOpenDisplay answers at once when DISPLAY is unset or names a server
    // that is not there.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(display));
}

Connection::Connection(Display* display)
    : display_(display), xcb_(XGetXCBConnection(display)), root_(DefaultRootWindow(display)) {
    XlibHandlers::instance().add(display_);
    XSetIOErrorExitHandler(display_, onConnectionLost, this);
    // The desktop reads the events of this connection itself, through XCB,
    // to keep its picture of the desktop current; Xlib must not take them.
    XSetEventQueueOwner(display_, XCBOwnsEventQueue);
    int errorBase = 0;
    if (XScreenSaverQueryExtension(display_, &saverEventBase_, &errorBase)) {
        saverInfo_ = XScreenSaverAllocInfo();
    }
    internAtoms();
}

Connection::~Connection() {
    if (saverInfo_) {
        XFree(saverInfo_);
    }
    XCloseDisplay(display_);
    XlibHandlers::instance().remove(display_);
}

void Connection::onConnectionLost(Display*, void* self) {
    static_cast<Connection*>(self)->lost_ = true;
}

bool Connection::lost() {
    if (!lost_ && xcb_connection_has_error(xcb_)) {
        lost_ = true;
    }
    return lost_;
}

void Connection::internAtoms() {
    struct Name {
        const char* text;
        xcb_atom_t Atoms::*atom;
    };
    static constexpr std::array names{
        Name{"WM_STATE", &Atoms::wmState},
        Name{"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
        Name{"_NET_WM_STATE", &Atoms::netWmState},
        Name{"_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::netWmStateMaximizedVert},
        Name{"_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::netWmStateMaximizedHorz},
        Name{"_NET_WM_STATE_HIDDEN", &Atoms::netWmStateHidden},
        Name{systemCommandAtomName.data(), &Atoms::systemCommand},
    };
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t index = 0; index < names.size(); ++index) {
        const char* text = names[index].text;
        cookies[index] = xcb_intern_atom(xcb_, 0, static_cast<std::uint16_t>(std::strlen(text)), text);
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(xcb_, cookies[index], nullptr));
        if (reply) {
            atoms_.*names[index].atom = reply->atom;
        }
    }
}

PropertyRequest Connection::requestProperty(xcb_window_t window, xcb_atom_t property, std::uint32_t maxBytes) {
    // The length is counted in 32-bit units.
    return {xcb_get_property(xcb_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4)};
}

std::optional<Property> Connection::takeProperty(PropertyRequest request) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(xcb_, request.cookie, &error));
    std::free(error);
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    Property property;
    property.type = reply->type;
    property.format = reply->format;
    const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    property.bytes.assign(value, value + std::max(length, 0));
    return property;
}

Reply<xcb_query_tree_reply_t> Connection::takeTree(xcb_query_tree_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(xcb_, cookie, &error));
    std::free(error);
    return reply;
}

std::optional<std::uint64_t> Connection::idleMilliseconds() {
    // Xlib is only asked while XCB still sees a working connection, so a
    // server that has gone away is noticed here rather than inside Xlib.
    if (!saverInfo_ || lost()) {
        return std::nullopt;
    }
    if (!XScreenSaverQueryInfo(display_, root_, saverInfo_) || lost()) {
        return std::nullopt;
    }
    return saverInfo_->idle;
}

std::optional<bool> Connection::screenSaverOn() {
    if (!saverInfo_ || lost()) {
        return std::nullopt;
    }
    if (!XScreenSaverQueryInfo(display_, root_, saverInfo_) || lost()) {
        return std::nullopt;
    }
    // ScreenSaverCycle is the saver on, changing its picture.
    return saverInfo_->state == ScreenSaverOn || saverInfo_->state == ScreenSaverCycle;
}

std::optional<std::uint8_t> Connection::screenSaverNotifyEvent() const {
    if (!saverInfo_) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(saverEventBase_ + ScreenSaverNotify);
}

void Connection::watchScreenSaver() {
    if (saverInfo_ && !lost()) {
        XScreenSaverSelectInput(display_, root_, ScreenSaverNotifyMask);
    }
}

std::uint32_t Connection::blackPixel() const {
    return static_cast<std::uint32_t>(BlackPixel(display_, DefaultScreen(display_)));
}

std::optional<std::uint8_t> Connection::watchInput() {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (lost() || !XSyncQueryExtension(display_, &eventBase, &errorBase) ||
        !XSyncInitialize(display_, &major, &minor)) {
        return std::nullopt;
    }
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display_, &count);
    XSyncCounter idleCounter = None;
    for (int index = 0; index < count; ++index) {
        if (counters[index].name && std::strcmp(counters[index].name, "IDLETIME") == 0) {
            idleCounter = counters[index].counter;
        }
    }
    if (counters) {
        XSyncFreeSystemCounterList(counters);
    }
    if (idleCounter == None) {
        return std::nullopt;
    }
    // The idle time falling below one millisecond is input; a delta of 0
    // keeps the threshold where it is, so the alarm stays armed for good.
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = idleCounter;
    attributes.trigger.value_type = XSyncAbsolute;
    XSyncIntToValue(&attributes.trigger.wait_value, 1);
    attributes.trigger.test_type = XSyncNegativeTransition;
    XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    XSyncCreateAlarm(display_,
                     XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta | XSyncCAEvents,
                     &attributes);
    XFlush(display_);
    return static_cast<std::uint8_t>(eventBase + XSyncAlarmNotify);
}

bool Connection::ping() {
    if (lost()) {
        return false;
    }
    Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
    return reply != nullptr && !lost();
}

std::string classPart(const std::vector<std::uint8_t>& wmClass) {
    const auto instanceEnd = std::find(wmClass.begin(), wmClass.end(), std::uint8_t{0});
    if (instanceEnd == wmClass.end()) {
        return {};
    }
    const auto classEnd = std::find(instanceEnd + 1, wmClass.end(), std::uint8_t{0});
    return std::string(instanceEnd + 1, classEnd);
}

}  // namespace tickora::platform::x11
