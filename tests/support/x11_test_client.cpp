// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/x11_test_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <thread>

namespace tickora::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

// EWMH source indication: a pager, which window managers obey without
// focus-stealing checks.
constexpr long sourcePager = 2;

}  // namespace

// Checks the condition, then sleeps 10 ms between tries; once the deadline has passed it asks one
// last time, so a condition that came true during the final sleep still counts. True comes back as
// soon as the condition holds.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (!condition()) {
        if (SteadyClock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Connects to the display DISPLAY names; when that fails, display_ stays null, connected() is
// false and the constructor stops here. Otherwise it reads one window item of the root's
// _NET_SUPPORTING_WM_CHECK, which an EWMH window manager sets.
X11TestClient::X11TestClient() : display_(XOpenDisplay(nullptr)) {
    if (!display_) {
        return;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, DefaultRootWindow(display_), atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                       XA_WINDOW, &type, &format, &count, &remaining, &data);
    // A missing property comes back with type None and no items, so only a set property counts as
    // a running window manager; createWindow uses this to decide whether to wait for WM_STATE.
    windowManagerRunning_ = type == XA_WINDOW && count == 1;
    // Xlib allocates data only when there was something to return, so it is freed only then.
    if (data) {
        XFree(data);
    }
}

X11TestClient::~X11TestClient() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

unsigned long X11TestClient::atom(const std::string& name) { return XInternAtom(display_, name.c_str(), False); }

void X11TestClient::sync() { XSync(display_, False); }

// The attribute mask carries only override_redirect and the white background, so every other
// attribute is copied from the parent. The window is returned even when the wait for it to appear
// ran out.
X11TestClient::WindowId X11TestClient::createWindow(const WindowRequest& request) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = request.overrideRedirect ? True : False;
    attributes.background_pixel = WhitePixel(display_, DefaultScreen(display_));
    const Window window = XCreateWindow(display_, DefaultRootWindow(display_), request.x, request.y,
                                        static_cast<unsigned>(request.width), static_cast<unsigned>(request.height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    if (request.className) {
        // XClassHint takes the instance first, then the class. The casts fit Xlib's non-const
        // fields; both strings outlive the call.
        XClassHint hint{const_cast<char*>(request.instanceName.c_str()), const_cast<char*>(request.className->c_str())};
        XSetClassHint(display_, window, &hint);
    }
    if (request.userPosition) {
        XSizeHints hints{};
        // USPosition and USSize mark the place and size as the user's own, which window managers
        // keep instead of placing the window themselves.
        hints.flags = USPosition | USSize;
        hints.x = request.x;
        hints.y = request.y;
        hints.width = request.width;
        hints.height = request.height;
        XSetWMNormalHints(display_, window, &hints);
    }
    if (request.mapped) {
        XMapWindow(display_, window);
        // Override-redirect windows never get WM_STATE, and without a window manager nobody sets
        // it, so waiting for it then would only run to the 3000 ms timeout.
        const bool needManaged = windowManagerRunning_ && !request.overrideRedirect;
        eventually([&] { return managedOrViewable(window, needManaged); });
    }
    // XSync flushes the requests and waits until the server has handled them, so the window exists
    // on the server when its id is returned.
    sync();
    return window;
}

// Viewable means the window and all its ancestors are mapped. A window manager that follows ICCCM
// sets WM_STATE of type WM_STATE on the windows it manages, so a matching type means it is
// managed.
bool X11TestClient::managedOrViewable(WindowId window, bool needManaged) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    if (!needManaged) {
        return true;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom wmState = atom("WM_STATE");
    XGetWindowProperty(display_, window, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining, &data);
    if (data) {
        XFree(data);
    }
    return type == wmState;
}

void X11TestClient::destroyWindow(WindowId window) {
    XDestroyWindow(display_, window);
    sync();
}

// EWMH requests are client messages to the root with the substructure masks, which the window
// manager selects; the window field names the window meant. Only five longs fit, so further values
// are dropped, and unset slots stay zero from XEvent{}.
void X11TestClient::sendToRoot(WindowId window, const std::string& type, const std::vector<long>& values) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    for (std::size_t index = 0; index < values.size() && index < 5; ++index) {
        event.xclient.data.l[index] = values[index];
    }
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    sync();
}

void X11TestClient::changeState(WindowId window, bool add, const std::string& firstState,
                                const std::string& secondState) {
    // An empty second state sends 0 in its place. For example, changeState(w, true,
    // "_NET_WM_STATE_ABOVE") sends {1, the atom, 0, 2}.
    const long second = secondState.empty() ? 0 : static_cast<long>(atom(secondState));
    sendToRoot(window, "_NET_WM_STATE", {add ? 1 : 0, static_cast<long>(atom(firstState)), second, sourcePager});
}

void X11TestClient::activate(WindowId window) {
    // The data is the source, a timestamp, and the requester's active window, here 0.
    sendToRoot(window, "_NET_ACTIVE_WINDOW", {sourcePager, CurrentTime, 0});
}

void X11TestClient::requestClose(WindowId window) {
    // For _NET_CLOSE_WINDOW the timestamp comes first and the source second.
    sendToRoot(window, "_NET_CLOSE_WINDOW", {CurrentTime, sourcePager});
}

void X11TestClient::sendDeleteWindow(WindowId window) {
    // The message's time, its second value, is left at CurrentTime.
    sendClientMessage(window, "WM_PROTOCOLS", static_cast<long>(atom("WM_DELETE_WINDOW")));
}

void X11TestClient::iconify(WindowId window) {
    // XIconifyWindow asks the window manager through a WM_CHANGE_STATE message to the root, so the
    // window only goes when a manager acts on it.
    XIconifyWindow(display_, window, DefaultScreen(display_));
    sync();
}

void X11TestClient::setProperty(WindowId window, const std::string& name, const std::string& type,
                                const std::vector<long>& values) {
    // With format 32, Xlib reads the items from an array of long even where long is 64 bits, so
    // the vector can be passed as it is; the count is in items.
    XChangeProperty(display_, window, atom(name), atom(type), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    sync();
}

// Each name is interned with creation allowed, so an unknown name still yields a new atom rather
// than None.
void X11TestClient::setAtoms(WindowId window, const std::string& name, const std::vector<std::string>& atomNames) {
    std::vector<long> atoms;
    for (const std::string& atomName : atomNames) {
        atoms.push_back(static_cast<long>(atom(atomName)));
    }
    setProperty(window, name, "ATOM", atoms);
}

// Drains only what is already queued, without blocking. Only the first long of a client message is
// kept, and an atom whose name cannot be looked up is stored as an empty type.
void X11TestClient::takeEvents() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyPress) {
            ++keyPresses_[event.xkey.window];
        } else if (event.type == ClientMessage) {
            char* name = XGetAtomName(display_, event.xclient.message_type);
            messages_.push_back(
                ReceivedMessage{event.xclient.window, name ? name : "", event.xclient.format, event.xclient.data.l[0]});
            if (name) {
                XFree(name);
            }
        }
    }
}

void X11TestClient::countKeyPresses(WindowId window) {
    // This replaces the event mask this client had selected on the window.
    XSelectInput(display_, window, KeyPressMask);
    keyPresses_[window] = 0;
    sync();
}

int X11TestClient::keyPressesReceived(WindowId window) {
    // The sync first brings in key events the server already sent, so the count includes them.
    sync();
    takeEvents();
    // A window never passed to countKeyPresses gets an entry of 0 here.
    return keyPresses_[window];
}

// Messages come first in, first out; one already queued is returned even when the timeout is zero.
// Between checks, poll sleeps on the connection's socket for the time left, then the loop looks
// again.
std::optional<X11TestClient::ReceivedMessage> X11TestClient::nextClientMessage(std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (true) {
        takeEvents();
        if (!messages_.empty()) {
            const ReceivedMessage message = messages_.front();
            messages_.pop_front();
            return message;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd readable{ConnectionNumber(display_), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}

void X11TestClient::sendClientMessage(WindowId window, const std::string& type, long firstValue) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = firstValue;
    // With no event mask and a window as destination, the server delivers the message to the
    // client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    sync();
}

bool X11TestClient::ping(WindowId window, std::chrono::milliseconds timeout) {
    // A connection of its own, so that selecting the root's structure
    // events changes nothing for the client's other waits.
    Display* pinger = XOpenDisplay(DisplayString(display_));
    if (!pinger) {
        return false;
    }
    const Window root = DefaultRootWindow(pinger);
    const Atom protocols = XInternAtom(pinger, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(pinger, "_NET_WM_PING", False);
    // The answer goes to the root with the structure events' mask.
    XSelectInput(pinger, root, StructureNotifyMask);
    static long serial = 0;
    // The counter is shared by every call in the process, so a late answer to an earlier ping
    // never matches this one.
    const long token = ++serial;  // in the timestamp's place, to know our own answer
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(pingAtom);
    event.xclient.data.l[1] = token;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(pinger, window, False, NoEventMask, &event);
    XFlush(pinger);
    bool answered = false;
    const auto deadline = SteadyClock::now() + timeout;
    while (!answered) {
        while (!answered && XPending(pinger) > 0) {
            XEvent received;
            XNextEvent(pinger, &received);
            // An answer counts only when every field matches what was sent, with the window now
            // set to the root.
            answered = received.type == ClientMessage && received.xclient.window == root &&
                       received.xclient.message_type == protocols &&
                       static_cast<Atom>(received.xclient.data.l[0]) == pingAtom &&
                       received.xclient.data.l[1] == token &&
                       static_cast<WindowId>(received.xclient.data.l[2]) == window;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (answered || left.count() <= 0) {
            break;
        }
        pollfd readable{ConnectionNumber(pinger), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
    XCloseDisplay(pinger);
    return answered;
}

// Translates the window's own origin into root coordinates, so any offset a frame adds is
// included; the child result is not needed.
std::pair<int, int> X11TestClient::screenPosition(WindowId window) {
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

}  // namespace tickora::test
