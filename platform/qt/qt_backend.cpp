// SPDX-License-Identifier: GPL-3.0-or-later
// The layer on the real desktop: Qt widgets over X11 (or XWayland).
#include "platform/files/ansi_text.h"
#include "platform/backend.h"
#include "platform/time/clock.h"
#include "platform/time/wall_clock_watch.h"
#include "platform/desktop.h"
#include "platform/icons.h"
#include "platform/layer_state.h"
#include "platform/qt/caption_view.h"
#include "platform/qt/dialog_view.h"
#include "platform/qt/dispatcher_wake.h"
#include "platform/qt/modal_windows.h"
#include "platform/qt/desktop_idle_thread.h"
#include "platform/qt/screen_saver_service.h"
#include "platform/qt/session_bus.h"
#include "platform/qt/session_lock.h"
#include "platform/qt/stacking_watcher.h"
#include "platform/qt/system_command_filter.h"
#include "platform/qt/unbidden_input_filter.h"
#include "platform/qt/window_manager_hints.h"
#include "platform/x11/x11_desktop.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <xcb/xcb.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>

namespace tickora::platform::qt {

namespace {
// What the widgets hand to the layer's loop (runInLayerLoop).
std::deque<std::function<void()>>& deferredActions() {
    static std::deque<std::function<void()>>& actions = *new std::deque<std::function<void()>>;
    return actions;
}
}  // namespace

namespace {
std::vector<QPointer<QWidget>>& modalWindows() {
    static std::vector<QPointer<QWidget>>& windows = *new std::vector<QPointer<QWidget>>;
    return windows;
}
}  // namespace

void pushModalWindow(QWidget* window) { modalWindows().emplace_back(window); }

void popModalWindow(QWidget* window) {
    std::erase_if(modalWindows(), [window](const QPointer<QWidget>& open) { return !open || open == window; });
}

bool activateInnermostModal() {
    for (auto open = modalWindows().rbegin(); open != modalWindows().rend(); ++open) {
        if (*open && (*open)->isVisible()) {
            (*open)->activateWindow();
            return true;
        }
    }
    return false;
}

void runInLayerLoop(std::function<void()> action) {
    deferredActions().push_back(std::move(action));
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) {
        dispatcher->wakeUp();
    }
}

namespace {

// Runs what the widgets handed over; true when there was anything.
bool runDeferredActions() {
    bool ran = false;
    while (!deferredActions().empty()) {
        std::function<void()> action = std::move(deferredActions().front());
        deferredActions().pop_front();
        action();
        ran = true;
    }
    return ran;
}

// The commands other programs may send to the clock window. Anything else
// arriving from outside is dropped: another program may ask the clock to
// stop, start or toggle raising itself, and nothing more.
bool acceptedFromOutside(std::uintptr_t command) { return command == 6000 || command == 6001 || command == 6666; }

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

// Texts of the program are Windows-1252; Qt speaks Unicode.
QString fromAnsi(const std::string& ansi) { return QString::fromStdString(ansiToUtf8(ansi)); }

class QtBackend final : public Backend {
public:
    QtBackend() : commandFilter_([this](unsigned long native, std::uintptr_t command) {
                      onOutsideCommand(native, command);
                  }) {
        wakeTimer_.setSingleShot(true);
        wakeTimer_.setTimerType(Qt::PreciseTimer);
        wakeDescriptor_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
            xcbConnection_ = x11->connection();
            xcbDescriptor_ = xcb_get_file_descriptor(xcbConnection_);
        }
        qApp->installNativeEventFilter(&commandFilter_);
        qApp->installNativeEventFilter(&stacking_);
        watchEndOfSession();
        dispatcherWake_ = findDispatcherWakeDescriptor(wakeDescriptor_);
        qApp->installNativeEventFilter(&inputWatch_);
    }

    std::unique_ptr<WindowView> createView(WindowHandle window, const std::string&, const std::string& icon) override {
        auto view = std::make_unique<CaptionView>(window, icon, stacking_);
        views_[window] = view.get();
        x11::Desktop::instance().addOwnWindow(view->winId());
        QObject::connect(view.get(), &QObject::destroyed, [this, window] { views_.erase(window); });
        return view;
    }

    std::unique_ptr<DialogView> createDialogView(WindowHandle dialog, DialogState& state) override {
        auto view = std::make_unique<DialogWidget>(dialog, state, widgetOf(state.owner));
        dialogs_[dialog] = view.get();
        QObject::connect(view.get(), &QObject::destroyed, [this, dialog] { dialogs_.erase(dialog); });
        // The widget deletes itself once hidden (it may be handling its own
        // event when the dialog ends), so the layer holds a handle that lets
        // it go.
        class Handle final : public DialogView {
        public:
            Handle(DialogWidget* widget, bool& pendingDeletes) : widget_(widget), pendingDeletes_(pendingDeletes) {}
            ~Handle() override { hide(); }
            void show() override { if (widget_) widget_->show(); }
            void hide() override {
                if (widget_) {
                    widget_->hide();
                    widget_ = nullptr;
                    pendingDeletes_ = true;
                }
            }
            void controlChanged(int index) override { if (widget_) widget_->controlChanged(index); }
            void focusChanged() override { if (widget_) widget_->focusChanged(); }
            void sizeChanged() override { if (widget_) widget_->sizeChanged(); }
            void captionChanged() override { if (widget_) widget_->captionChanged(); }
            void positionChanged() override { if (widget_) widget_->positionChanged(); }
            void inputAllowed() override { if (widget_) widget_->inputAllowed(); }

        private:
            QPointer<DialogWidget> widget_;
            bool& pendingDeletes_;
        };
        return std::make_unique<Handle>(view.release(), pendingDeletes_);
    }

    // The widget of one of our windows or dialogs, for what opens over it.
    QWidget* widgetOf(WindowHandle window) const {
        if (const auto view = views_.find(window); view != views_.end()) {
            return view->second;
        }
        if (const auto dialog = dialogs_.find(window); dialog != dialogs_.end()) {
            return dialog->second;
        }
        return nullptr;
    }

    // Input, a change of focus or a message of the window manager may make
    // the toolkit arm timers of its own (the activation report 100 ms after
    // a change of focus, Qt's 400-ms wait for a FocusIn after a FocusOut),
    // whose deadlines it does not tell. For a while after such an event, and
    // while the window watches a move, the loop waits in Qt's own loop,
    // which keeps them; painting and property changes arm none.
    class InputWatch final : public QAbstractNativeEventFilter {
    public:
        bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
            if (eventType == "xcb_generic_event_t") {
                const std::uint8_t type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
                // Core events only; the extensions' (shared-memory
                // completions of painting) are numbered from 64.
                if (type != 0 && type < 64 && type != XCB_EXPOSE && type != XCB_GRAPHICS_EXPOSURE &&
                    type != XCB_NO_EXPOSURE && type != XCB_PROPERTY_NOTIFY) {
                    seen = true;
                }
            }
            return false;
        }
        bool seen = false;
    };
    static constexpr std::int64_t toolkitTimersWindow = 2000;  // ms after such an event
    static constexpr int turnsBetweenPasses = 25;  // about 4 s of idling

    bool toolkitTimersMayRun() {
        const std::int64_t now = clock().steadyMilliseconds();
        if (inputWatch_.seen) {
            inputWatch_.seen = false;
            toolkitTimersUntil_ = now + toolkitTimersWindow;
        }
        return now < toolkitTimersUntil_ ||
               std::any_of(views_.begin(), views_.end(), [](const auto& view) { return view.second->watchingMove(); });
    }

    // While only the clock windows are up, the loop sleeps in a bare poll
    // until the next timer of the layer is due, watching the counter that
    // wakes Qt's dispatcher (dispatcher_wake.h), its own wake-up counter and
    // the signal socket. The toolkit gets
    // a pass only when its counter says it has work (something to paint, X
    // events its reader thread queued, a queued signal), so a tick that
    // changes nothing costs the poll and nothing more. Without that counter
    // the toolkit gets a pass every turn and the poll watches Qt's X
    // connection instead. Qt's own loop, with a timer armed for the
    // deadline, is used while a menu or a box is open, because those rely on
    // timers of Qt's own (animations, hover delays).
    void wait(std::optional<std::int64_t> deadline) override {
        const bool sleepsInPoll = openPopups_ == 0 && dialogs_.empty() && xcbDescriptor_ >= 0 && !toolkitTimersMayRun();
        const bool counterWatched = sleepsInPoll && dispatcherWake_ >= 0;
        x11::Desktop::instance().beginTurn();
        watchOutsideChanges();
        // Every few seconds the toolkit gets a pass all the same, for work of
        // its own that no event announced (a timer armed by something other
        // than input), which then waits at most that long.
        if (!counterWatched || ++turnsWithoutPass_ >= turnsBetweenPasses) {
            // What the last message did to the widgets (a new caption to
            // paint) and what came from the server meanwhile.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            turnsWithoutPass_ = 0;
        }
        if (runDeferredActions()) {
            return;
        }
        // The layer runs the loop, not Qt's exec(), so widgets let go with
        // deleteLater (closed boxes and dialogs) are deleted here.
        if (pendingDeletes_) {
            pendingDeletes_ = false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Changes a reply brought in along with it are in the connection's
        // queue already, where no wait would see them.
        if (takeOutsideChanges()) {
            return;
        }
        wallClock_.arm(deadline);
        if (!sleepsInPoll) {
            waitInQt(deadline);
            runDeferredActions();
            return;
        }
        // Requests made since the last wait (a raise, a new caption) go out
        // now; Qt would send them before blocking in its own loop.
        xcb_flush(xcbConnection_);
        // A millisecond more: the program's deadlines on the wall clock's
        // whole seconds come to the steady clock through two readings taken
        // to the millisecond, so they may fall a fraction early, and a tick
        // that came before its second would have to wait again.
        constexpr std::int64_t pastTheDeadline = 1;
        const int timeout = deadline ? static_cast<int>(std::clamp<std::int64_t>(
                                           *deadline + pastTheDeadline - clock().steadyMilliseconds(), 0,
                                           24 * 3600 * 1000))
                                     : -1;
        enum { toolkitSide, ownCounter, signalSocket, desktopSide, wallClockTimer, timeZone };
        pollfd descriptors[] = {{counterWatched ? dispatcherWake_ : xcbDescriptor_, POLLIN, 0},
                                {wakeDescriptor_, POLLIN, 0},
                                {signalPipe[0], POLLIN, 0},
                                {x11::Desktop::instance().descriptor(), POLLIN, 0},
                                {wallClock_.timerDescriptor(), POLLIN, 0},
                                {wallClock_.zoneDescriptor(), POLLIN, 0}};
        if (::poll(descriptors, std::size(descriptors), timeout) <= 0) {
            return;  // the deadline: the layer's turn
        }
        if (descriptors[desktopSide].revents || descriptors[wallClockTimer].revents || descriptors[timeZone].revents) {
            takeOutsideChanges();
        }
        if (descriptors[ownCounter].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(wakeDescriptor_, &count, sizeof count);
        }
        if (!counterWatched && (descriptors[toolkitSide].revents & POLLIN)) {
            // Qt's reader thread takes the bytes off the connection and
            // hands the events over through Qt's dispatcher: wait there for
            // them, briefly, in case the reader was quicker than this poll.
            waitInQt(clock().steadyMilliseconds() + 50);
        } else if (descriptors[toolkitSide].revents || descriptors[signalSocket].revents) {
            // The signal socket is read by a notifier of the toolkit's.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            turnsWithoutPass_ = 0;
        }
        runDeferredActions();
    }

    // What happened outside the program that a tick reads: the desktop's
    // picture changed, the wall clock was set or ran on over a suspend, the
    // time zone changed. True when it woke the held timers.
    bool takeOutsideChanges() {
        const bool desktopChanged = x11::Desktop::instance().takeChanges();
        const bool clockChanged = wallClock_.takeChange();
        if (desktopChanged || clockChanged) {
            wakeTimers();
            return true;
        }
        return false;
    }

    // While Qt's own loop waits (a menu or a box open) the same descriptors
    // wake it through notifiers. The desktop's connection exists only once
    // the program asked about the desktop, so its notifier comes then.
    void watchOutsideChanges() {
        const auto notify = [this](int descriptor) {
            auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { takeOutsideChanges(); });
            return notifier;
        };
        if (!wallClockNotifiers_[0] && wallClock_.timerDescriptor() >= 0) {
            wallClockNotifiers_[0] = notify(wallClock_.timerDescriptor());
        }
        if (!wallClockNotifiers_[1] && wallClock_.zoneDescriptor() >= 0) {
            wallClockNotifiers_[1] = notify(wallClock_.zoneDescriptor());
        }
        const int desktop = x11::Desktop::instance().descriptor();
        if (desktop >= 0 && (!desktopNotifier_ || desktopNotifier_->socket() != desktop)) {
            desktopNotifier_ = notify(desktop);
        }
    }

    void waitInQt(std::optional<std::int64_t> deadline) {
        if (deadline) {
            const std::int64_t remaining = *deadline - clock().steadyMilliseconds();
            if (remaining <= 0) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                return;
            }
            if (!wakeTimer_.isActive() || armedDeadline_ != *deadline) {
                armedDeadline_ = *deadline;
                wakeTimer_.start(static_cast<int>(std::min<std::int64_t>(remaining, 24 * 3600 * 1000)));
            }
        }
        // What the widgets drew goes to the server before the wait, as Qt's
        // own loop would send it.
        if (xcbConnection_) {
            xcb_flush(xcbConnection_);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (xcbConnection_) {
            xcb_flush(xcbConnection_);
        }
    }

    void wake() override {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeDescriptor_, &one, sizeof one);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) {
            dispatcher->wakeUp();
        }
    }

    int systemMetric(Metric metric) override {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        switch (metric) {
            case Metric::screenWidth:
                return screen.width();
            case Metric::screenHeight:
                return screen.height();
            case Metric::captionHeight:
                return captionFont().height + 6;
        }
        return 0;
    }

    // Measured once: the desktop's title font does not change under a
    // running toolkit, and measuring it walks the font's glyphs.
    FontMetrics captionFont() override {
        if (!captionFont_) {
            const QFontMetrics metrics = captionFontMetrics();
            captionFont_ = FontMetrics{metrics.averageCharWidth(), metrics.height()};
        }
        return *captionFont_;
    }

    // From the desktop's picture, which asks the server only after input;
    // Qt would ask on every call.
    Point cursorPos() override {
        if (const std::optional<Point> position = x11::Desktop::instance().cursorPosition()) {
            return *position;
        }
        const QPoint position = QCursor::pos();
        return Point{position.x(), position.y()};
    }

    bool keyDown(std::uintptr_t) override { return false; }

    // The X server's map of the keys held down: one round trip, made only
    // as a box or dialog that came by itself appears or gets the keyboard.
    std::vector<std::uint32_t> keysHeldNow() override {
        std::vector<std::uint32_t> keys;
        if (!xcbConnection_) {
            return keys;
        }
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(xcbConnection_, xcb_query_keymap(xcbConnection_), nullptr);
        if (!reply) {
            return keys;
        }
        constexpr std::uint32_t bitsPerByte = 8;
        for (std::uint32_t byte = 0; byte < sizeof reply->keys; ++byte) {
            for (std::uint32_t bit = 0; bit < bitsPerByte; ++bit) {
                if (reply->keys[byte] & (1u << bit)) {
                    keys.push_back(byte * bitsPerByte + bit);  // the key code
                }
            }
        }
        std::free(reply);
        return keys;
    }

    void showCursor(Cursor cursor) override {
        if (cursor == Cursor::wait) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            while (QApplication::overrideCursor()) {
                QApplication::restoreOverrideCursor();
            }
        }
    }

    void beep() override { QApplication::beep(); }

    void openMessageBox(MessageBoxState& state) override;
    void closeMessageBox(MessageBoxState& state) override;
    void messageBoxInputAllowed(MessageBoxState& state) override;
    void openMenu(MenuState& state, Point at) override;
    void closeMenu(MenuState& state) override;

    WindowHandle findForeignWindow(std::string_view className) override {
        const std::optional<x11::NativeWindow> found = x11::Desktop::instance().findByClass(className);
        return found ? handleOf(*found) : noWindow;
    }

    void sendForeignSystemCommand(WindowHandle window, std::uintptr_t command) override {
        if (const std::optional<x11::NativeWindow> native = nativeOf(window)) {
            x11::Desktop::instance().sendSystemCommand(*native, command);
        }
    }

    WindowHandle foreignActiveWindow() override {
        const std::optional<x11::NativeWindow> active = x11::Desktop::instance().activeWindow();
        return active ? handleOf(*active) : noWindow;
    }

    std::string foreignClassName(WindowHandle window) override {
        const std::optional<x11::NativeWindow> native = nativeOf(window);
        return native ? x11::Desktop::instance().className(*native) : std::string();
    }

    bool foreignMaximized(WindowHandle window) override {
        const std::optional<x11::NativeWindow> native = nativeOf(window);
        return native && x11::Desktop::instance().isMaximized(*native);
    }

    bool foreignMinimized(WindowHandle window) override {
        const std::optional<x11::NativeWindow> native = nativeOf(window);
        return native && x11::Desktop::instance().isMinimized(*native);
    }

    WindowHandle foreignWindowAt(Point point) override {
        const std::optional<x11::NativeWindow> found = x11::Desktop::instance().clientAt(point.x, point.y);
        return found ? handleOf(*found) : noWindow;
    }

    std::optional<Rect> foreignWindowRect(WindowHandle window) override {
        const std::optional<x11::NativeWindow> native = nativeOf(window);
        return native ? x11::Desktop::instance().frameRect(*native) : std::nullopt;
    }

    bool fillForeignBlack(WindowHandle window, const Rect& rect) override {
        const std::optional<x11::NativeWindow> native = nativeOf(window);
        return native && x11::Desktop::instance().fillBlack(*native, rect);
    }

    // Besides the X server's own saver (which XWayland does not have), what
    // the desktop says: a saver service active, or the session locked.
    bool screenSaverRunning() override {
        return x11::Desktop::instance().screenSaverOn() || freedesktopSaver_.active() || gnomeSaver_.active() ||
               sessionLock_.locked();
    }

    IdleSource idleSource() override { return desktopIdle_.source(); }

    std::optional<std::uint64_t> idleMilliseconds() override {
        if (const std::optional<std::uint64_t> fromDesktop = desktopIdle_.idleMilliseconds()) {
            return fromDesktop;
        }
        return x11::Desktop::instance().idleMilliseconds();
    }

    bool openDocument(const std::string& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }

private:
    // The handle of an X window: ours for one of our windows, otherwise one
    // of another program's that stays the same for the same window, so
    // asking again (on every tick) does not grow the table.
    WindowHandle handleOf(x11::NativeWindow native) {
        for (const auto& [window, view] : views_) {
            if (view->internalWinId() == native) {
                return window;
            }
        }
        auto known = std::find(foreign_.begin(), foreign_.end(), native);
        if (known == foreign_.end()) {
            known = foreign_.insert(foreign_.end(), native);
        }
        return foreignWindowBit | static_cast<WindowHandle>(known - foreign_.begin());
    }

    std::optional<x11::NativeWindow> nativeOf(WindowHandle window) const {
        const std::size_t index = window & ~foreignWindowBit;
        if (!(window & foreignWindowBit) || index >= foreign_.size()) {
            return std::nullopt;
        }
        return foreign_[index];
    }

    int captionTextWidth(const std::string& utf8) override {
        return captionFontMetrics().horizontalAdvance(QString::fromStdString(utf8));
    }

    static QFontMetrics captionFontMetrics() {
        return QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    }

    void onOutsideCommand(unsigned long native, std::uintptr_t command) {
        if (!acceptedFromOutside(command)) {
            return;
        }
        for (const auto& [window, view] : views_) {
            if (view->winId() == native) {
                postMessage(window, WM_SYSCOMMAND, command, 0);
            }
        }
    }

    // SIGTERM, SIGHUP and SIGINT, and the end of the X session, end the
    // program the way the end of the session always did: every window is
    // asked, saves, and the program quits.
    void watchEndOfSession() {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
            auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
            QObject::connect(notifier, &QSocketNotifier::activated, [] {
                char byte = 0;
                [[maybe_unused]] const ssize_t ignored = ::read(signalPipe[0], &byte, 1);
                reportEndSession();
            });
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
                sigaction(number, &action, nullptr);
            }
        }
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, [](QSessionManager&) { reportEndSession(); });
        // A write to the X server's socket after the server has gone (a flush
        // of what the clock drew) must not kill the process by SIGPIPE before
        // it has saved its place: the write fails instead, the connection
        // counts as broken, and the program ends through exit() as when it
        // reads the end of the connection. Programs the clock starts get the
        // default action back (program_start.cpp).
        ::signal(SIGPIPE, SIG_IGN);
    }

    QTimer wakeTimer_;
    std::int64_t armedDeadline_ = 0;
    WallClockWatch wallClock_;
    std::unique_ptr<QSocketNotifier> wallClockNotifiers_[2];
    std::unique_ptr<QSocketNotifier> desktopNotifier_;
    int wakeDescriptor_ = -1;
    int dispatcherWake_ = -1;
    InputWatch inputWatch_;
    int turnsWithoutPass_ = 0;
    std::int64_t toolkitTimersUntil_ = 0;
    std::optional<FontMetrics> captionFont_;  // the counter that wakes Qt's dispatcher; -1 when not found
    int xcbDescriptor_ = -1;
    xcb_connection_t* xcbConnection_ = nullptr;
    int openPopups_ = 0;  // menus and boxes on the screen
    bool pendingDeletes_ = false;  // a widget was let go with deleteLater
    SystemCommandFilter commandFilter_;
    StackingWatcher stacking_;
    std::map<WindowHandle, CaptionView*> views_;
    std::map<WindowHandle, DialogWidget*> dialogs_;
    std::vector<x11::NativeWindow> foreign_;
    ScreenSaverService freedesktopSaver_{freedesktopScreenSaver};
    ScreenSaverService gnomeSaver_{gnomeScreenSaver};
    SessionLock sessionLock_;
    DesktopIdleThread desktopIdle_;
    std::map<MessageBoxState*, std::unique_ptr<QMessageBox>> boxes_;
    std::map<MenuState*, std::pair<std::unique_ptr<QMenu>, std::shared_ptr<bool>>> menus_;
};

QMessageBox::Icon iconOf(std::uint32_t flags) {
    switch (flags & 0x00F0) {
        case MB_ICONSTOP:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The box is shown without a modal loop of Qt's own: the layer runs the
// loop, so the program's timers keep firing while the box is up.
void QtBackend::openMessageBox(MessageBoxState& state) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(fromAnsi(state.title));
    // A box's text is plain, whatever it holds (a file's name with "<").
    box->setTextFormat(Qt::PlainText);
    box->setText(fromAnsi(state.text));
    box->setIcon(iconOf(state.flags));
    if (const IconImages images = findIcon(state.icon); images.large) {
        box->setIconPixmap(QPixmap(images.large));
    }
    struct Button {
        QMessageBox::StandardButton standard;
        int result;
    };
    std::vector<Button> buttons;
    switch (state.flags & 0x000F) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
            break;
    }
    MessageBoxState* target = &state;
    for (const Button& button : buttons) {
        QAbstractButton* widget = box->addButton(button.standard);
        widget->setIcon(QIcon());  // plain text, as every other button of the program
        QObject::connect(widget, &QAbstractButton::clicked,
                         [target, result = button.result] { pressMessageBoxButton(*target, result); });
    }
    // Closing the box from its title bar is the last button: OK or Cancel,
    // or No for a question.
    const int closeResult = buttons.back().result;
    QObject::connect(box.get(), &QDialog::rejected, [target, closeResult] {
        pressMessageBoxButton(*target, closeResult);
    });
    if (state.flags & MB_SYSTEMMODAL) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    const UnbiddenGuard& guard = state.guard;
    if (guard.active) {
        // A box that came by itself (platform/unbidden_guard.h): in front,
        // its buttons disabled for the quiet second, and without the
        // keyboard unless the clock's own window or none had it.
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        box->setAttribute(Qt::WA_ShowWithoutActivating, !guard.hasKeyboard);
        box->setDefaultButton(qobject_cast<QPushButton*>(box->buttons().value(0)));
        for (QAbstractButton* button : box->buttons()) {
            button->setEnabled(false);
        }
        new UnbiddenInputFilter(box.get(), state.guard);
    }
    if (QWidget* owner = widgetOf(state.owner)) {
        box->setWindowIcon(owner->windowIcon());  // the clock's icon, not a generic one
    }
    box->setModal(false);
    hints::allowMoveCloseOnly(static_cast<hints::NativeWindow>(box->winId()));
    ++openPopups_;
    pushModalWindow(box.get());
    box->show();
    box->raise();
    if (guard.hasKeyboard) {
        box->activateWindow();
    }
    // Over the window it belongs to: the window manager keeps it there.
    if (QWidget* owner = widgetOf(state.owner); owner && owner->windowHandle() && box->windowHandle()) {
        box->windowHandle()->setTransientParent(owner->windowHandle());
    }
    box->raise();
    if (guard.hasKeyboard) {
        box->activateWindow();
    } else {
        QApplication::alert(box.get());
    }
    boxes_[&state] = std::move(box);
}

void QtBackend::messageBoxInputAllowed(MessageBoxState& state) {
    const auto found = boxes_.find(&state);
    if (found == boxes_.end() || !state.guard.active) {
        return;
    }
    QMessageBox* box = found->second.get();
    for (QAbstractButton* button : box->buttons()) {
        button->setEnabled(true);
    }
    // A disabled button could not hold the focus: the default one takes it.
    if (QPushButton* button = box->defaultButton()) {
        button->setFocus();
    }
}

void QtBackend::closeMessageBox(MessageBoxState& state) {
    if (auto found = boxes_.find(&state); found != boxes_.end()) {
        QMessageBox* box = found->second.release();
        boxes_.erase(found);
        --openPopups_;
        popModalWindow(box);
        box->hide();
        box->deleteLater();
        pendingDeletes_ = true;
        // The dialog the box was over takes the keys again, as it did before
        // the box; the clock window itself never takes the focus this way.
        if (const auto owner = dialogs_.find(state.owner); owner != dialogs_.end()) {
            owner->second->activateWindow();
        }
    }
}

void QtBackend::openMenu(MenuState& state, Point at) {
    auto menu = std::make_unique<QMenu>();
    auto alive = std::make_shared<bool>(true);
    MenuState* target = &state;
    for (std::size_t index = 0; index < state.items.size(); ++index) {
        const MenuItem& item = state.items[index];
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(fromAnsi(item.text));
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
        QObject::connect(action, &QAction::triggered, [target, alive, index] {
            if (*alive) {
                chooseMenuItem(*target, static_cast<int>(index));
            }
        });
        QObject::connect(action, &QAction::hovered, [target, alive, index] {
            if (*alive) {
                highlightMenuItem(*target, static_cast<int>(index));
            }
        });
    }
    // Qt hides the menu before it reports the chosen item, so the close is
    // taken only after the choice has had its turn.
    QObject::connect(menu.get(), &QMenu::aboutToHide, [target, alive] {
        QTimer::singleShot(0, [target, alive] {
            if (*alive) {
                platform::closeMenu(*target);
            }
        });
    });
    // F1 on a highlighted item asks for its help; the menu passes it on.
    class HelpKeyFilter final : public QObject {
    public:
        HelpKeyFilter(MenuState* menu, std::shared_ptr<bool> alive, QObject* parent)
            : QObject(parent), menu_(menu), alive_(std::move(alive)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && *alive_) {
                pressMenuKey(*menu_, VK_F1);
                return true;
            }
            return false;
        }

    private:
        MenuState* menu_;
        std::shared_ptr<bool> alive_;
    };
    menu->installEventFilter(new HelpKeyFilter(target, alive, menu.get()));
    ++openPopups_;
    menu->popup(QPoint(at.x, at.y));
    menus_[&state] = {std::move(menu), alive};
}

void QtBackend::closeMenu(MenuState& state) {
    if (auto found = menus_.find(&state); found != menus_.end()) {
        *found->second.second = false;
        QMenu* menu = found->second.first.release();
        menus_.erase(found);
        --openPopups_;
        menu->hide();
        menu->deleteLater();
        pendingDeletes_ = true;
    }
}

}  // namespace

}  // namespace tickora::platform::qt

namespace tickora::platform {
bool startDesktop(int& argc, char** argv) {
    // The clock is an X11 program: on a Wayland session it runs through
    // XWayland, where placing windows and other programs' windows work.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "tickora: no X display to show the clock on (DISPLAY is not set)\n");
            return false;
        }
    }
    // Qt's own Unix event dispatcher rather than GLib's: the clock uses no
    // GLib-based library in its process, and each turn of the GLib loop
    // costs several times as much (a prepare, poll, check and dispatch pass
    // over every source), and the clock's every wake-up is paid for in it.
    // The setting is taken back once the application exists, so programs
    // the clock starts do not inherit it.
    const bool chooseDispatcher = !qEnvironmentVariableIsSet("QT_NO_GLIB");
    if (chooseDispatcher) {
        qputenv("QT_NO_GLIB", "1");
    }
    qt::keepFromStartingSessionBus();
    QCoreApplication::setApplicationName("Tickora");
    auto* application = new QApplication(argc, argv);
    if (chooseDispatcher) {
        qunsetenv("QT_NO_GLIB");
    }
    application->setQuitOnLastWindowClosed(false);
    installBackend(std::make_unique<qt::QtBackend>());
    return true;
}

void endDesktop() {
    if (!qApp) {
        return;
    }
    detail::resetState();
    installBackend(nullptr);
    delete qApp;
}

}  // namespace tickora::platform
