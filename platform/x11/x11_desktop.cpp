// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/x11_desktop.h"

#include "platform/x11/x11_connection.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace tickora::platform::x11 {

// A child of the root: a frame of the window manager, an unmanaged window
// (a screen saver's), or a client the window manager left where it was.
struct TopWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    Rect rect;               // on the screen, border included
    bool viewable = false;
};

struct ClientWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_window_t top = XCB_WINDOW_NONE;  // the child of the root it lies in
    std::string className;
    bool maximized = false;
    bool minimized = false;
};

struct Picture {
    bool treeStale = true;    // the window tree changed: walk it again
    bool activeStale = true;  // _NET_ACTIVE_WINDOW changed: read it again
    std::vector<TopWindow> tops;        // bottom of the stacking order first
    std::vector<ClientWindow> clients;  // topmost first
    std::optional<xcb_window_t> active;
    bool screenSaverOn = false;
    std::optional<std::uint8_t> inputAlarm;  // its event number; none: ask every time
    bool inputSeen = true;                   // the cursor may have moved since it was asked
    Point cursor;
};

namespace {

// How far below a child of the root a client may sit: a frame, the window
// manager's inner parent windows, then the client. Deeper windows belong to
// a client itself and are not searched.
constexpr int maxFrameDepth = 4;
// Enough for any class name a person would give a program.
constexpr std::uint32_t maxClassBytes = 1024;
// Enough for every state a window manager sets at once.
constexpr std::uint32_t maxStateBytes = 1024;
// ICCCM WM_STATE value of a minimised window.
constexpr std::uint32_t iconicState = 3;
// What the picture listens to on the root and on the windows it walks.
constexpr std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t walkedEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t clientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
// On the program's own windows: only what happens under a top window.
constexpr std::uint32_t ownTopEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
constexpr std::uint32_t ownClientEvents = XCB_EVENT_MASK_NO_EVENT;
// The state byte of a screen-saver notify event: off, on, cycle.
constexpr std::size_t saverStateByte = 1;
constexpr std::uint8_t saverStateOff = 0;

bool contains(const std::vector<std::uint32_t>& atoms, xcb_atom_t atom) {
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::vector<std::uint32_t> itemsOf(const std::optional<Property>& property) {
    return property ? property->items() : std::vector<std::uint32_t>{};
}

void selectEvents(Connection& connection, xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(connection.xcb(), window, XCB_CW_EVENT_MASK, &mask);
}

// The windows of a query-tree reply, bottom first, as X lists them.
std::vector<xcb_window_t> childrenOf(const xcb_query_tree_reply_t& tree) {
    const xcb_window_t* children = xcb_query_tree_children(&tree);
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(&tree));
}

// The clients in and under each of `tops` (given bottom first), with the
// child of the root each lies in. A window with WM_CLASS is a client and is
// not searched further; a window without it (a frame) is searched one level
// down. Each window walked is first told to report its changes, so nothing
// that happens after its answer can be missed. Each level of the tree goes
// out as one batch of requests: the walk costs one round trip per level
// however many windows the desktop has.
std::vector<ClientWindow> clientsUnder(Connection& connection, const std::vector<TopWindow>& tops,
                                      const std::set<NativeWindow>& own) {
    struct Pending {
        xcb_window_t window;
        xcb_window_t top;
    };
    std::vector<Pending> level;
    for (const TopWindow& top : tops) {
        level.push_back({top.window, top.window});
    }
    std::vector<ClientWindow> found;
    for (int depth = 0; depth < maxFrameDepth && !level.empty(); ++depth) {
        std::vector<PropertyRequest> classes;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const Pending& pending : level) {
            if (depth > 0) {
                selectEvents(connection, pending.window, walkedEvents);
            }
            classes.push_back(connection.requestProperty(pending.window, XCB_ATOM_WM_CLASS, maxClassBytes));
            trees.push_back(connection.requestTree(pending.window));
        }
        std::vector<Pending> next;
        for (std::size_t index = 0; index < level.size(); ++index) {
            const std::optional<Property> wmClass = connection.takeProperty(classes[index]);
            const Reply<xcb_query_tree_reply_t> tree = connection.takeTree(trees[index]);
            if (wmClass) {
                // What happens inside a client is its own business: only
                // its properties are followed from here on; the program's
                // own windows tell it nothing it does not know (their title
                // changes every second with seconds shown).
                selectEvents(connection, level[index].window,
                             own.contains(level[index].window) ? ownClientEvents : clientEvents);
                found.push_back({level[index].window, level[index].top, classPart(wmClass->bytes), false, false});
            } else if (tree) {
                for (xcb_window_t child : childrenOf(*tree)) {
                    next.push_back({child, level[index].top});
                }
            }
        }
        level = std::move(next);
    }
    return found;
}

// The states of the clients, one batch of requests for all of them.
void readStates(Connection& connection, std::vector<ClientWindow>& clients) {
    const Atoms& atoms = connection.atoms();
    std::vector<std::pair<PropertyRequest, PropertyRequest>> requests;
    for (const ClientWindow& client : clients) {
        requests.emplace_back(connection.requestProperty(client.window, atoms.wmState, 4),
                              connection.requestProperty(client.window, atoms.netWmState, maxStateBytes));
    }
    for (std::size_t index = 0; index < clients.size(); ++index) {
        const std::vector<std::uint32_t> wmState = itemsOf(connection.takeProperty(requests[index].first));
        const std::vector<std::uint32_t> netState = itemsOf(connection.takeProperty(requests[index].second));
        clients[index].maximized =
            contains(netState, atoms.netWmStateMaximizedVert) && contains(netState, atoms.netWmStateMaximizedHorz);
        clients[index].minimized =
            (!wmState.empty() && wmState[0] == iconicState) || contains(netState, atoms.netWmStateHidden);
    }
}

// A child of the root on the screen: x and y are its outer corner; width
// and height leave out the border.
Rect screenRect(const xcb_get_geometry_reply_t& geometry) {
    const int border = 2 * geometry.border_width;
    return Rect{geometry.x, geometry.y, geometry.x + geometry.width + border, geometry.y + geometry.height + border};
}

std::size_t rankOf(const Picture& picture, xcb_window_t top) {
    const auto found = std::find_if(picture.tops.begin(), picture.tops.end(),
                                    [&](const TopWindow& window) { return window.window == top; });
    return static_cast<std::size_t>(found - picture.tops.begin());
}

// Clients topmost first: a client deep inside a high frame is above one
// shallow in a low frame; within one frame the walk's order stays.
void orderClients(Picture& picture) {
    std::stable_sort(picture.clients.begin(), picture.clients.end(),
                     [&](const ClientWindow& a, const ClientWindow& b) {
                         return rankOf(picture, a.top) > rankOf(picture, b.top);
                     });
}

// A child of the root moved, changed size or went to another place in the
// stacking order: it now lies just above `above` (at the bottom for none).
void configureTop(Picture& picture, const xcb_configure_notify_event_t& event) {
    const auto found = std::find_if(picture.tops.begin(), picture.tops.end(),
                                    [&](const TopWindow& top) { return top.window == event.window; });
    if (found == picture.tops.end()) {
        picture.treeStale = true;
        return;
    }
    TopWindow top = *found;
    const int border = 2 * event.border_width;
    top.rect = Rect{event.x, event.y, event.x + event.width + border, event.y + event.height + border};
    picture.tops.erase(found);
    auto below = std::find_if(picture.tops.begin(), picture.tops.end(),
                              [&](const TopWindow& other) { return other.window == event.above_sibling; });
    picture.tops.insert(below == picture.tops.end() ? picture.tops.begin() : below + 1, top);
    orderClients(picture);
}

const ClientWindow* clientOf(const Picture& picture, NativeWindow window) {
    const auto found = std::find_if(picture.clients.begin(), picture.clients.end(),
                                    [&](const ClientWindow& client) { return client.window == window; });
    return found == picture.clients.end() ? nullptr : &*found;
}

}  // namespace

Desktop& Desktop::instance() {
    static Desktop desktop;
    return desktop;
}

Desktop::Desktop() = default;
Desktop::~Desktop() = default;

Connection* Desktop::connection() {
    // One try only: without a server every later call answers at once.
    if (!connectTried_) {
        connectTried_ = true;
        connection_ = Connection::open();
    }
    if (!connection_ || connection_->lost()) {
        return nullptr;
    }
    return connection_.get();
}

Picture* Desktop::currentPicture() {
    Connection* connection = this->connection();
    if (!connection) {
        return nullptr;
    }
    if (!picture_) {
        // Listening starts before the first look, so no change made after
        // the look goes unseen.
        picture_ = std::make_unique<Picture>();
        selectEvents(*connection, connection->root(), rootEvents);
        connection->watchScreenSaver();
        picture_->screenSaverOn = connection->screenSaverOn().value_or(false);
        picture_->inputAlarm = connection->watchInput();
    }
    // Within one turn of the loop the picture of its first question holds.
    // Events a reply brought along meanwhile wait in the connection for the
    // next turn's read, which takes them first.
    if (!turnsMarked_ || !readThisTurn_) {
        takeEvents(*connection, *picture_);
        readThisTurn_ = true;
    }
    if (picture_->treeStale) {
        rebuild(*connection, *picture_);
    }
    if (picture_->activeStale) {
        picture_->activeStale = false;
        const std::vector<std::uint32_t> active = itemsOf(connection->takeProperty(
            connection->requestProperty(connection->root(), connection->atoms().netActiveWindow, 4)));
        picture_->active = active.empty() || active[0] == XCB_WINDOW_NONE ? std::nullopt
                                                                          : std::optional<xcb_window_t>(active[0]);
    }
    return connection->lost() ? nullptr : picture_.get();
}

void Desktop::beginTurn() {
    std::lock_guard lock(mutex_);
    turnsMarked_ = true;
    readThisTurn_ = false;
}

void Desktop::addOwnWindow(NativeWindow window) {
    std::lock_guard lock(mutex_);
    own_.insert(window);
    if (connection_ && !connection_->lost()) {
        selectEvents(*connection_, static_cast<xcb_window_t>(window), ownClientEvents);
    }
}

int Desktop::descriptor() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    return connection && picture_ ? xcb_get_file_descriptor(connection->xcb()) : -1;
}

bool Desktop::takeChanges() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    return connection && picture_ && takeEvents(*connection, *picture_);
}

bool Desktop::takeEvents(Connection& connection, Picture& picture) {
    const Atoms& atoms = connection.atoms();
    const std::optional<std::uint8_t> saverNotify = connection.screenSaverNotifyEvent();
    bool changed = false;
    // Reads what has come in without waiting: no request goes out.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection.xcb())) {
        const std::uint8_t type = event->response_type & 0x7F;
        switch (type) {
            case 0:  // an error about a window that went away meanwhile
                break;
            case XCB_CREATE_NOTIFY:
            case XCB_DESTROY_NOTIFY:
            case XCB_REPARENT_NOTIFY:
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_CIRCULATE_NOTIFY:
            case XCB_GRAVITY_NOTIFY:
                picture.treeStale = true;
                changed = true;
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                // Inside a frame, a client changing size changes nothing
                // the picture holds; the frame's own change comes too.
                if (configure->event == connection.root()) {
                    changed = true;
                    if (!picture.treeStale) {
                        configureTop(picture, *configure);
                    }
                }
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (property->window == connection.root()) {
                    if (property->atom == atoms.netActiveWindow) {
                        picture.activeStale = true;
                        changed = true;
                    }
                } else if (property->atom == XCB_ATOM_WM_CLASS || property->atom == atoms.wmState ||
                           property->atom == atoms.netWmState) {
                    picture.treeStale = true;
                    changed = true;
                }
                break;
            }
            default:
                if (picture.inputAlarm && type == *picture.inputAlarm) {
                    picture.inputSeen = true;
                } else if (saverNotify && type == *saverNotify) {
                    const auto* bytes = reinterpret_cast<const std::uint8_t*>(event);
                    picture.screenSaverOn = bytes[saverStateByte] != saverStateOff;
                    changed = true;
                }
                break;
        }
        std::free(event);
    }
    return changed;
}

void Desktop::rebuild(Connection& connection, Picture& picture) {
    picture.treeStale = false;
    picture.tops.clear();
    picture.clients.clear();
    const Reply<xcb_query_tree_reply_t> tree = connection.takeTree(connection.requestTree(connection.root()));
    if (!tree) {
        return;
    }
    const std::vector<xcb_window_t> children = childrenOf(*tree);
    std::vector<xcb_get_geometry_cookie_t> geometries;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (xcb_window_t child : children) {
        selectEvents(connection, child, own_.contains(child) ? ownTopEvents : walkedEvents);
        geometries.push_back(xcb_get_geometry(connection.xcb(), child));
        attributes.push_back(xcb_get_window_attributes(connection.xcb(), child));
    }
    for (std::size_t index = 0; index < children.size(); ++index) {
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection.xcb(), geometries[index], &error));
        std::free(error);
        error = nullptr;
        const Reply<xcb_get_window_attributes_reply_t> attribute(
            xcb_get_window_attributes_reply(connection.xcb(), attributes[index], &error));
        std::free(error);
        if (geometry && attribute) {
            picture.tops.push_back(
                {children[index], screenRect(*geometry), attribute->map_state == XCB_MAP_STATE_VIEWABLE});
        }
    }
    picture.clients = clientsUnder(connection, picture.tops, own_);
    readStates(connection, picture.clients);
    orderClients(picture);
}

bool Desktop::available() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    return connection && connection->ping();
}

std::optional<NativeWindow> Desktop::findByClass(std::string_view className) {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    if (!picture || className.empty()) {
        return std::nullopt;
    }
    for (const ClientWindow& client : picture->clients) {
        if (client.className == className) {
            return client.window;
        }
    }
    return std::nullopt;
}

std::string Desktop::className(NativeWindow window) {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    const ClientWindow* client = picture ? clientOf(*picture, window) : nullptr;
    return client ? client->className : std::string();
}

std::optional<NativeWindow> Desktop::activeWindow() {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    if (!picture || !picture->active) {
        return std::nullopt;
    }
    return *picture->active;
}

bool Desktop::isMaximized(NativeWindow window) {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    const ClientWindow* client = picture ? clientOf(*picture, window) : nullptr;
    return client && client->maximized;
}

bool Desktop::isMinimized(NativeWindow window) {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    const ClientWindow* client = picture ? clientOf(*picture, window) : nullptr;
    return client && client->minimized;
}

std::optional<NativeWindow> Desktop::clientAt(int x, int y) {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    if (!picture) {
        return std::nullopt;
    }
    // The topmost shown child of the root under the point, then the topmost
    // client inside it: the client under the point or, on a frame's
    // decorations, the client of that frame.
    for (auto top = picture->tops.rbegin(); top != picture->tops.rend(); ++top) {
        const Rect& rect = top->rect;
        if (!top->viewable || x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) {
            continue;
        }
        for (const ClientWindow& client : picture->clients) {
            if (client.top == top->window) {
                return client.window;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Rect> Desktop::frameRect(NativeWindow window) {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    const ClientWindow* client = picture ? clientOf(*picture, window) : nullptr;
    if (!client) {
        return std::nullopt;
    }
    for (const TopWindow& top : picture->tops) {
        if (top.window == client->top) {
            return top.rect;
        }
    }
    return std::nullopt;
}

bool Desktop::sendSystemCommand(NativeWindow window, std::uintptr_t command) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = connection->atoms().systemCommand;
    event.data.data32[0] = static_cast<std::uint32_t>(command);  // system commands are 16-bit numbers
    // An empty event mask delivers the message to the program that created
    // the window, whatever events it selected.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(connection->xcb(), 0, event.window,
                                                            XCB_EVENT_MASK_NO_EVENT,
                                                            reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection->xcb(), cookie);
    const bool sent = error == nullptr && !connection->lost();
    std::free(error);
    return sent;
}

std::optional<std::uint64_t> Desktop::idleMilliseconds() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    return connection ? connection->idleMilliseconds() : std::nullopt;
}

std::optional<Point> Desktop::cursorPosition() {
    std::lock_guard lock(mutex_);
    Picture* picture = currentPicture();
    if (!picture) {
        return std::nullopt;
    }
    if (picture->inputSeen || !picture->inputAlarm) {
        Connection& connection = *connection_;
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
            connection.xcb(), xcb_query_pointer(connection.xcb(), connection.root()), &error));
        std::free(error);
        if (!pointer) {
            return std::nullopt;
        }
        picture->cursor = Point{pointer->root_x, pointer->root_y};
        picture->inputSeen = false;
    }
    return picture->cursor;
}

bool Desktop::screenSaverOn() {
    std::lock_guard lock(mutex_);
    const Picture* picture = currentPicture();
    return picture && picture->screenSaverOn;
}

bool Desktop::fillBlack(NativeWindow window, const Rect& rect) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection || rect.width() <= 0 || rect.height() <= 0) {
        return false;
    }
    xcb_connection_t* xcb = connection->xcb();
    if (blackGraphics_ == 0) {
        blackGraphics_ = xcb_generate_id(xcb);
        const std::uint32_t values[] = {connection->blackPixel()};
        xcb_create_gc(xcb, blackGraphics_, connection->root(), XCB_GC_FOREGROUND, values);
    }
    const auto coordinate = [](int value) {
        return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                         std::numeric_limits<std::int16_t>::max()));
    };
    const auto extent = [](int value) { return static_cast<std::uint16_t>(std::min(value, 0xFFFF)); };
    const xcb_rectangle_t area{coordinate(rect.left), coordinate(rect.top), extent(rect.width()),
                               extent(rect.height())};
    const xcb_void_cookie_t cookie =
        xcb_poly_fill_rectangle_checked(xcb, static_cast<xcb_window_t>(window), blackGraphics_, 1, &area);
    xcb_generic_error_t* error = xcb_request_check(xcb, cookie);
    const bool drawn = error == nullptr && !connection->lost();
    std::free(error);
    return drawn;
}

std::optional<std::uint32_t> Desktop::requestMark() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return std::nullopt;
    }
    const xcb_void_cookie_t cookie = xcb_no_operation(connection->xcb());
    xcb_flush(connection->xcb());
    return cookie.sequence;
}

}  // namespace tickora::platform::x11
