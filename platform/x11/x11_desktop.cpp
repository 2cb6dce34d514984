#include "platform/x11/x11_desktop.h"

#include "platform/x11/x11_connection.h"

#include <algorithm>
#include <limits>

namespace tickora::platform::x11 {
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

struct Client {
    xcb_window_t window;
    std::string className;
};

// The windows of a query-tree reply, topmost first (X lists them bottom first).
std::vector<xcb_window_t> childrenTopFirst(const xcb_query_tree_reply_t& tree) {
    const xcb_window_t* children = xcb_query_tree_children(&tree);
    const int count = xcb_query_tree_children_length(&tree);
    return std::vector<xcb_window_t>(std::make_reverse_iterator(children + count),
                                     std::make_reverse_iterator(children));
}

// The clients in and under each of `tops` (given topmost first), topmost
// first. A window with WM_CLASS is a client and is not searched further; a
// window without it (a frame) is searched one level down. Each level of the
// tree goes out as one batch of requests, so the walk costs one round trip
// per level however many windows the desktop has.
std::vector<Client> clientsUnder(Connection& connection, const std::vector<xcb_window_t>& tops) {
    struct Pending {
        xcb_window_t window;
        std::size_t rank;  // stacking place of the child of the root it lies in
    };
    std::vector<Pending> level;
    for (std::size_t rank = 0; rank < tops.size(); ++rank) {
        level.push_back({tops[rank], rank});
    }
    std::vector<std::pair<std::size_t, Client>> found;
    for (int depth = 0; depth < maxFrameDepth && !level.empty(); ++depth) {
        std::vector<PropertyRequest> classes;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const Pending& pending : level) {
            classes.push_back(connection.requestProperty(pending.window, XCB_ATOM_WM_CLASS, maxClassBytes));
            trees.push_back(connection.requestTree(pending.window));
        }
        std::vector<Pending> next;
        for (std::size_t index = 0; index < level.size(); ++index) {
            const std::optional<Property> wmClass = connection.takeProperty(classes[index]);
            const Reply<xcb_query_tree_reply_t> tree = connection.takeTree(trees[index]);
            if (wmClass) {
                found.push_back({level[index].rank, {level[index].window, classPart(wmClass->bytes)}});
            } else if (tree) {
                for (xcb_window_t child : childrenTopFirst(*tree)) {
                    next.push_back({child, level[index].rank});
                }
            }
        }
        level = std::move(next);
    }
    // A client found deep inside a high frame is above one found shallow in a
    // low frame.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Client> clients;
    for (auto& [rank, client] : found) {
        clients.push_back(std::move(client));
    }
    return clients;
}

bool hasClass(Connection& connection, xcb_window_t window) {
    return connection.takeProperty(connection.requestProperty(window, XCB_ATOM_WM_CLASS, 0)).has_value();
}

std::int16_t toCoordinate(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

// The child of `window` under the screen point; none when the point is on
// the window itself or outside it.
xcb_window_t childAt(Connection& connection, xcb_window_t window, int x, int y) {
    xcb_generic_error_t* error = nullptr;
    const auto cookie =
        xcb_translate_coordinates(connection.xcb(), connection.root(), window, toCoordinate(x), toCoordinate(y));
    const Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(connection.xcb(), cookie, &error));
    std::free(error);
    return reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
}

bool contains(const std::vector<std::uint32_t>& atoms, xcb_atom_t atom) {
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::vector<std::uint32_t> itemsOf(const std::optional<Property>& property) {
    return property ? property->items() : std::vector<std::uint32_t>{};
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

bool Desktop::available() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    return connection && connection->ping();
}

std::optional<NativeWindow> Desktop::findByClass(std::string_view className) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection || className.empty()) {
        return std::nullopt;
    }
    const Reply<xcb_query_tree_reply_t> tree = connection->takeTree(connection->requestTree(connection->root()));
    if (!tree) {
        return std::nullopt;
    }
    for (const Client& client : clientsUnder(*connection, childrenTopFirst(*tree))) {
        if (client.className == className) {
            return client.window;
        }
    }
    return std::nullopt;
}

std::string Desktop::className(NativeWindow window) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return {};
    }
    const std::optional<Property> wmClass = connection->takeProperty(
        connection->requestProperty(static_cast<xcb_window_t>(window), XCB_ATOM_WM_CLASS, maxClassBytes));
    return wmClass ? classPart(wmClass->bytes) : std::string();
}

std::optional<NativeWindow> Desktop::activeWindow() {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> active = itemsOf(connection->takeProperty(
        connection->requestProperty(connection->root(), connection->atoms().netActiveWindow, 4)));
    if (active.empty() || active[0] == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return active[0];
}

bool Desktop::isMaximized(NativeWindow window) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return false;
    }
    const Atoms& atoms = connection->atoms();
    const std::vector<std::uint32_t> state = itemsOf(connection->takeProperty(
        connection->requestProperty(static_cast<xcb_window_t>(window), atoms.netWmState, maxStateBytes)));
    return contains(state, atoms.netWmStateMaximizedVert) && contains(state, atoms.netWmStateMaximizedHorz);
}

bool Desktop::isMinimized(NativeWindow window) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return false;
    }
    const Atoms& atoms = connection->atoms();
    const auto id = static_cast<xcb_window_t>(window);
    const PropertyRequest wmStateRequest = connection->requestProperty(id, atoms.wmState, 4);
    const PropertyRequest netStateRequest = connection->requestProperty(id, atoms.netWmState, maxStateBytes);
    const std::vector<std::uint32_t> wmState = itemsOf(connection->takeProperty(wmStateRequest));
    const std::vector<std::uint32_t> netState = itemsOf(connection->takeProperty(netStateRequest));
    return (!wmState.empty() && wmState[0] == iconicState) || contains(netState, atoms.netWmStateHidden);
}

std::optional<NativeWindow> Desktop::clientAt(int x, int y) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return std::nullopt;
    }
    const xcb_window_t top = childAt(*connection, connection->root(), x, y);
    if (top == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // Down through the windows under the point until one is a client.
    xcb_window_t window = top;
    for (int depth = 0; depth < maxFrameDepth && window != XCB_WINDOW_NONE; ++depth) {
        if (hasClass(*connection, window)) {
            return window;
        }
        window = childAt(*connection, window, x, y);
    }
    // The point is on a frame's decorations: the answer is that frame's client.
    const std::vector<Client> clients = clientsUnder(*connection, {top});
    if (clients.empty()) {
        return std::nullopt;
    }
    return clients.front().window;
}

std::optional<Rect> Desktop::frameRect(NativeWindow window) {
    std::lock_guard lock(mutex_);
    Connection* connection = this->connection();
    if (!connection) {
        return std::nullopt;
    }
    // Up to the child of the root that holds the window: its frame under a
    // reparenting window manager, the window itself otherwise.
    auto frame = static_cast<xcb_window_t>(window);
    for (int depth = 0; depth < 2 * maxFrameDepth; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree = connection->takeTree(connection->requestTree(frame));
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == connection->root() || tree->parent == XCB_WINDOW_NONE) {
            break;
        }
        frame = tree->parent;
    }
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection->xcb(), xcb_get_geometry(connection->xcb(), frame), &error));
    std::free(error);
    if (!geometry) {
        return std::nullopt;
    }
    // x and y are the outer corner; width and height leave out the border.
    const int border = 2 * geometry->border_width;
    return Rect{geometry->x, geometry->y, geometry->x + geometry->width + border,
                geometry->y + geometry->height + border};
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

}  // namespace tickora::platform::x11
