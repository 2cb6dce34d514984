// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/desktop_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tickora::test {
namespace {

// Windows of other programs may be destroyed between listing and asking;
// the resulting BadWindow errors are expected and must not end the test.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Frees memory that Xlib handed out once the owner goes out of scope, so every early return of a
// property read still releases the buffer; a null pointer, which Xlib leaves when a property is
// missing, is passed over.
struct XFreeDeleter {
    void operator()(void* data) const {
        if (data) {
            XFree(data);
        }
    }
};

// Owning pointer for property data and window lists: the raw pointer stays readable while this
// owner lives, and the buffer is freed at the end of the scope.
template <typename T>
using XPointer = std::unique_ptr<T, XFreeDeleter>;

// Where a channel of a 24-bit visual sits in a pixel value.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // A zero mask means the visual has no such channel; returning 0 here also keeps the shift loop
    // below from running forever, since that loop stops only at a set bit.
    if (mask == 0) {
        return 0;
    }
    // The shift is the mask's count of trailing zero bits, so the channel's lowest bit lands at
    // bit 0. Example: mask 0xff00 gives shift 8, and pixel 0x123456 yields (0x003400 >> 8) = 0x34.
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    return static_cast<std::uint8_t>((pixel & mask) >> shift);
}

}  // namespace

// A colour counts as ink only when all three channels are below 96, so black text counts, while a
// mid grey such as (128,128,128) does not.
bool isInk(Rgb colour) {
    constexpr int darkest = 96;  // every channel below this
    return colour.red < darkest && colour.green < darkest && colour.blue < darkest;
}

// Counts exact matches in the half-open box from (left, top) up to, not including, (right,
// bottom), clamped to the image, so a box partly or wholly outside gives a partial count or 0
// instead of reading out of range.
int WindowPixels::count(Rgb colour, int left, int top, int right, int bottom) const {
    int found = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            found += at(x, y) == colour ? 1 : 0;
        }
    }
    return found;
}

std::optional<ScreenPoint> WindowPixels::darkTextIn(double top, double bottom) const {
    // Text covers a little of the part; a window not drawn yet is dark all over.
    constexpr int mostTextPercent = 10;
    const int first = static_cast<int>(height * top);
    const int last = static_cast<int>(height * bottom);  // exclusive
    int left = width;
    int right = -1;
    int textTop = height;
    int textBottom = -1;
    int dark = 0;
    for (int y = first; y < last; ++y) {
        for (int x = 0; x < width; ++x) {
            if (isInk(at(x, y))) {
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
                textTop = std::min(textTop, y);
                textBottom = std::max(textBottom, y);
            }
        }
    }
    // Text stands inside the window's margins; what is dark up to its
    // edge is a part not drawn yet.
    const bool atAnEdge = left == 0 || right == width - 1 || textTop == 0 || textBottom == height - 1;
    // Three refusals: no ink at all, ink touching a window edge, or ink over 10% of the band.
    // Example: a band of 30 rows by 200 pixels holds 6000 pixels, so more than 600 ink pixels is
    // taken for an undrawn window, not text.
    if (dark == 0 || atAnEdge || dark * 100 > (last - first) * width * mostTextPercent) {
        return std::nullopt;
    }
    return ScreenPoint{(left + right) / 2, (textTop + textBottom) / 2};
}

// Splits the band's ink into pieces by columns, left to right: an inked column joins the current
// piece unless it lies more than 12 columns past that piece's last inked column. The pieces'
// centres come back in left-to-right order.
std::vector<ScreenPoint> WindowPixels::darkTextPiecesIn(double top, double bottom) const {
    // Wider than the space between two words of a label, narrower than the
    // space between two buttons' labels.
    constexpr int widestGapInAPiece = 12;
    std::vector<ScreenPoint> pieces;
    // The same checks as darkTextIn come first, so a band not drawn yet, or with too much ink,
    // yields no pieces rather than one wide piece.
    if (!darkTextIn(top, bottom)) {
        return pieces;  // nothing, or a band not drawn yet
    }
    const int first = static_cast<int>(height * top);
    const int last = static_cast<int>(height * bottom);
    struct Piece {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    std::optional<Piece> piece;
    for (int x = 0; x < width; ++x) {
        int columnTop = height;
        int columnBottom = -1;
        for (int y = first; y < last; ++y) {
            if (isInk(at(x, y))) {
                columnTop = std::min(columnTop, y);
                columnBottom = std::max(columnBottom, y);
            }
        }
        if (columnBottom < 0) {
            continue;
        }
        // Example: a piece whose last ink is at column 40 is closed by ink at column 53 (gap 13);
        // ink at column 52 (gap 12) still belongs to it.
        if (piece && x - piece->right > widestGapInAPiece) {
            pieces.push_back(ScreenPoint{(piece->left + piece->right) / 2, (piece->top + piece->bottom) / 2});
            piece.reset();
        }
        if (!piece) {
            piece = Piece{x, x, columnTop, columnBottom};
        }
        piece->right = x;
        piece->top = std::min(piece->top, columnTop);
        piece->bottom = std::max(piece->bottom, columnBottom);
    }
    // The last piece has no later column to close it, so it is added after the loop.
    if (piece) {
        pieces.push_back(ScreenPoint{(piece->left + piece->right) / 2, (piece->top + piece->bottom) / 2});
    }
    return pieces;
}

// XOpenDisplay with null opens the display named by the DISPLAY variable; the error handler set
// here applies to every Xlib connection of the process, the fixture's other connections included.
DesktopProbe::DesktopProbe() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignoreErrors); }

DesktopProbe::~DesktopProbe() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

// With only_if_exists False the server creates a name it does not know yet, so the lookup always
// yields an atom that can be compared with property values.
unsigned long DesktopProbe::atom(const char* name) { return XInternAtom(display_, name, False); }

// XSync sends the queued requests and waits until the server has handled them, so whatever was
// asked before takes effect before the caller goes on.
void DesktopProbe::sync() { XSync(display_, False); }

// Must come before waitForRootPropertyChange: the server only delivers PropertyNotify from the
// selection on, and the sync makes sure the selection is in place before the caller causes the
// change.
void DesktopProbe::watchRootProperties() {
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
    sync();
}

bool DesktopProbe::waitForRootPropertyChange(const char* name, std::chrono::milliseconds timeout) {
    const Atom wanted = atom(name);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Queued events are looked at before the deadline is tested; every event other than the
        // wanted property's notification is dropped, so a later wait does not see it.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == wanted) {
                return true;
            }
        }
        // The remaining time is worked out afresh on each pass, so the whole wait does not run
        // past the timeout however many unrelated events arrive.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Sleeps until the connection has data or the time left runs out; its result is not
        // needed, since the loop drains the queue and tests the deadline again anyway.
        pollfd readable{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

int DesktopProbe::screenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }

int DesktopProbe::screenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

// A missing property, or one of another type or format, gives an empty list; at most 4096 entries
// are read.
std::vector<DesktopProbe::WindowId> DesktopProbe::windowList(const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    XGetWindowProperty(display_, DefaultRootWindow(display_), atom(property), 0, 4096, False, XA_WINDOW, &type,
                       &format, &count, &remaining, &raw);
    const XPointer<unsigned char> data(raw);
    std::vector<WindowId> windows;
    if (type == XA_WINDOW && format == 32) {
        // Format-32 items arrive as longs, whatever the width of long.
        const auto* items = reinterpret_cast<const unsigned long*>(raw);
        windows.assign(items, items + count);
    }
    return windows;
}

// A window manager without the EWMH lists (weston's) leaves the clients to
// be found in the window tree: the children of the root that carry WM_CLASS,
// and those inside the frames that are children of the root, bottom first.
std::vector<DesktopProbe::WindowId> DesktopProbe::clientsInTree() {
    // Only two levels are searched: a root child carrying a class is itself taken as a client, and
    // its own children are not looked at.
    std::vector<WindowId> found;
    for (const WindowId child : children(DefaultRootWindow(display_))) {
        if (!className(child).empty()) {
            found.push_back(child);
            continue;
        }
        for (const WindowId inner : children(child)) {
            if (!className(inner).empty()) {
                found.push_back(inner);
            }
        }
    }
    return found;
}

// A query that fails (a window already gone, its error ignored) gives an empty list; the order is
// the server's, bottom to top.
std::vector<DesktopProbe::WindowId> DesktopProbe::children(WindowId window) {
    Window root = None;
    Window parent = None;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &list, &count)) {
        return {};
    }
    std::vector<WindowId> found(list, list + count);
    if (list) {
        XFree(list);
    }
    return found;
}

// The window manager's list is preferred; only when it is empty or missing is the tree walked.
std::vector<DesktopProbe::WindowId> DesktopProbe::clients() {
    std::vector<WindowId> listed = windowList("_NET_CLIENT_LIST");
    return listed.empty() ? clientsInTree() : listed;
}

std::vector<DesktopProbe::WindowId> DesktopProbe::stackingBottomToTop() {
    std::vector<WindowId> listed = windowList("_NET_CLIENT_LIST_STACKING");
    return listed.empty() ? clientsInTree() : listed;
}

// _NET_ACTIVE_WINDOW holds one window; None there means that no window is active.
std::optional<DesktopProbe::WindowId> DesktopProbe::activeWindow() {
    const std::vector<WindowId> active = windowList("_NET_ACTIVE_WINDOW");
    if (active.empty() || active.front() == None) {
        return std::nullopt;
    }
    return active.front();
}

// The server's focus may sit on an inner window of a client; climbing to the top level makes it
// comparable with topLevelOf of a client. PointerRoot and the root itself mean no window holds the
// focus.
std::optional<DesktopProbe::WindowId> DesktopProbe::focusedTopLevel() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display_)) {
        return std::nullopt;
    }
    return topLevelOf(focus);
}

// Both views must agree: the window manager's active window and the server's input focus, compared
// at top level. Under a reparenting window manager both sides come out as the same frame when the
// client really has the focus.
bool DesktopProbe::hasFocus(WindowId window) {
    return activeWindow() == window && focusedTopLevel() == topLevelOf(window);
}

// Both windows must be listed; a later index is higher, since the list runs bottom to top. When
// either window is missing the answer is false in both orders.
bool DesktopProbe::stackedAbove(WindowId upper, WindowId lower) {
    const std::vector<WindowId> stacking = stackingBottomToTop();
    const auto upperAt = std::find(stacking.begin(), stacking.end(), upper);
    const auto lowerAt = std::find(stacking.begin(), stacking.end(), lower);
    return upperAt != stacking.end() && lowerAt != stacking.end() && upperAt > lowerAt;
}

// The state is given by name, interned and looked up among the window's _NET_WM_STATE atoms; a
// window without that property has no state.
bool DesktopProbe::hasState(WindowId window, const char* state) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    XGetWindowProperty(display_, window, atom("_NET_WM_STATE"), 0, 1024, False, XA_ATOM, &type, &format, &count,
                       &remaining, &raw);
    const XPointer<unsigned char> data(raw);
    if (type != XA_ATOM || format != 32) {
        return false;
    }
    const auto* states = reinterpret_cast<const unsigned long*>(raw);
    return std::find(states, states + count, atom(state)) != states + count;
}

// The property must have exactly the asked type and 8-bit items; the length comes from the item
// count, so no trailing NUL is relied on. The read is capped at 1024 32-bit units, which is 4096
// bytes.
std::string DesktopProbe::textProperty(WindowId window, const char* property, const char* type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    XGetWindowProperty(display_, window, atom(property), 0, 1024, False, atom(type), &actualType, &format, &count,
                       &remaining, &raw);
    const XPointer<unsigned char> data(raw);
    if (actualType != atom(type) || format != 8 || !raw) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(raw), count);
}

// The UTF-8 name is preferred; the fallback WM_NAME is read only when stored as STRING, so a
// WM_NAME of another type gives an empty title.
std::string DesktopProbe::title(WindowId window) {
    std::string text = textProperty(window, "_NET_WM_NAME", "UTF8_STRING");
    return text.empty() ? textProperty(window, "WM_NAME", "STRING") : text;
}

// First the instance name, then the class; a window without the hint gives two empty strings. The
// strings are copied before XFree releases them.
std::pair<std::string, std::string> DesktopProbe::classHint(WindowId window) {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) {
        return {};
    }
    std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                              hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

std::string DesktopProbe::className(WindowId window) { return classHint(window).second; }

std::string DesktopProbe::instanceName(WindowId window) { return classHint(window).first; }

// Matches both the process id in _NET_WM_PID and the class, so of a process's several windows only
// one of that class is taken; the first in client-list order wins.
std::optional<DesktopProbe::WindowId> DesktopProbe::findClient(long pid, const std::string& className) {
    for (const WindowId window : clients()) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* raw = nullptr;
        XGetWindowProperty(display_, window, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &raw);
        const XPointer<unsigned char> data(raw);
        const bool sameProcess = type == XA_CARDINAL && count == 1 && *reinterpret_cast<const long*>(raw) == pid;
        if (sameProcess && this->className(window) == className) {
            return window;
        }
    }
    return std::nullopt;
}

// IsViewable means the window and all its ancestors are mapped; a window that cannot be queried
// counts as not viewable.
bool DesktopProbe::viewable(WindowId window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

// Walks the root's children bottom to top and returns the first match: a viewable root child of
// that class, or else a viewable child of that class inside a viewable root child.
std::optional<DesktopProbe::WindowId> DesktopProbe::findViewableByClass(const std::string& className) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    const XPointer<Window> owned(children);
    for (unsigned int index = 0; index < count; ++index) {
        if (!viewable(children[index])) {
            continue;
        }
        // The client sits directly under the root, or inside a frame.
        Window client = children[index];
        if (this->className(client) != className) {
            Window* grandchildren = nullptr;
            unsigned int inner = 0;
            client = None;
            if (XQueryTree(display_, children[index], &root, &parent, &grandchildren, &inner)) {
                const XPointer<Window> ownedInner(grandchildren);
                for (unsigned int child = 0; child < inner && client == None; ++child) {
                    if (this->className(grandchildren[child]) == className && viewable(grandchildren[child])) {
                        client = grandchildren[child];
                    }
                }
            }
        }
        if (client != None) {
            return client;
        }
    }
    return std::nullopt;
}

// The position is the window's origin translated to root coordinates; the size is the window's
// own, without border or frame.
std::optional<ScreenRect> DesktopProbe::screenRect(WindowId window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return ScreenRect{x, y, attributes.width, attributes.height};
}

// Nothing when the window manager has not set the property, or it is not four cardinals.
std::optional<FrameExtents> DesktopProbe::frameExtents(WindowId window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    XGetWindowProperty(display_, window, atom("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                       &count, &remaining, &raw);
    const XPointer<unsigned char> data(raw);
    if (type != XA_CARDINAL || format != 32 || count != 4) {
        return std::nullopt;
    }
    // Format-32 items arrive as longs: left, right, top, bottom.
    const auto* sides = reinterpret_cast<const long*>(raw);
    return FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
                        static_cast<int>(sides[3])};
}

// Override-redirect windows bypass the window manager and are mapped straight as children of the
// root; only those on screen now are listed.
std::vector<DesktopProbe::WindowId> DesktopProbe::viewablePopups() {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<WindowId> popups;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return popups;
    }
    const XPointer<Window> owned(children);
    for (unsigned int index = 0; index < count; ++index) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[index], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable) {
            popups.push_back(children[index]);
        }
    }
    return popups;
}

// Climbs parents up to the one just under the root: the frame under a reparenting window manager,
// the window itself otherwise. When a query fails midway, the window passed in is returned, not
// the partial climb.
DesktopProbe::WindowId DesktopProbe::topLevelOf(WindowId window) {
    WindowId current = window;
    while (true) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, current, &root, &parent, &children, &count)) {
            return window;
        }
        XFree(children);
        if (parent == root || parent == None) {
            return current;
        }
        current = parent;
    }
}

// Only a mapped, viewable window of depth 24 or more is read; the pixels are copied row by row,
// left to right, as plain red, green and blue.
std::optional<WindowPixels> DesktopProbe::capture(WindowId window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.depth < 24) {
        return std::nullopt;
    }
    // A window reaching past the screen's edge makes this request fail with an error, which
    // ignoreErrors swallows, so nothing is returned then.
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        return std::nullopt;
    }
    WindowPixels result{attributes.width, attributes.height, {}};
    result.pixels.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            result.pixels.push_back(Rgb{channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                        channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return result;
}

}  // namespace tickora::test
