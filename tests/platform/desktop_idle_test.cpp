// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own sources of idle time, input and lock, against stand-ins
// on a private bus that serves as both the session and the system bus, and
// a compositor of the test's own: GNOME's idle monitor (its watches, not a
// question per look), the compositor's idle notifications, the rhythm of
// input reports made of either's quiet and input events, the choice of the
// source at start, and the login session's LockedHint.
#include "platform/desktop_idle.h"
#include "platform/qt/activity_rhythm.h"
#include "platform/qt/desktop_idle_thread.h"
#include "platform/qt/gnome_idle_monitor.h"
#include "platform/qt/session_lock.h"
#include "platform/wayland/idle_notify_watch.h"

#include "support/environment_variable.h"
#include "support/private_bus.h"
#include "support/qt_events.h"
#include "support/stand_in_compositor.h"
#include "support/temporary_directory.h"
#include "support/xvfb_session.h"
#include "support/x11_test_client.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tickora::platform::qt {
namespace {

using namespace std::chrono_literals;
using test::eventually;

using test::runEventsFor;
using test::settles;

const QString monitorService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString monitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// GNOME's idle monitor as the test plays it: it hands out watch numbers and
// remembers what it was asked; the test fires the watches.
class StandInIdleMonitor final : public QDBusVirtualObject {
public:
    std::vector<std::string> calls;
    std::vector<quint32> idleWatches;
    std::vector<quint32> activeWatches;
    qulonglong idleInterval = 0;
    quint32 nextWatch = 1;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message.member().toStdString());
        if (message.member() == QStringLiteral("AddIdleWatch")) {
            idleInterval = message.arguments().value(0).toULongLong();
            idleWatches.push_back(nextWatch);
            connection.send(message.createReply(nextWatch++));
        } else if (message.member() == QStringLiteral("AddUserActiveWatch")) {
            activeWatches.push_back(nextWatch);
            connection.send(message.createReply(nextWatch++));
        } else if (message.member() == QStringLiteral("RemoveWatch")) {
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }
    void clear() {
        calls.clear();
        idleWatches.clear();
        activeWatches.clear();
    }
};

// logind as the test plays it: one session, whose LockedHint the test sets.
class StandInLogin final : public QDBusVirtualObject {
public:
    bool locked = false;
    int questions = 0;
    std::string sessionAskedFor;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.path() == managerPath && message.member() == QStringLiteral("GetSession")) {
            sessionAskedFor = message.arguments().value(0).toString().toStdString();
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath))));
            return true;
        }
        if (message.path() == sessionPath && message.member() == QStringLiteral("Get") &&
            message.arguments().value(1).toString() == QStringLiteral("LockedHint")) {
            ++questions;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(locked))));
            return true;
        }
        return false;
    }
};

// The bus serves the whole suite: the D-Bus library reads the buses'
// addresses once per process.
class DesktopIdleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus_ = new test::PrivateBus;
        if (const std::optional<std::string> address = bus_->address()) {
            sessionAddress_ = new test::EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", *address);
            systemAddress_ = new test::EnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS", *address);
            application_ = test::makeTestApplication();
            owner_ = new QDBusConnection(QDBusConnection::connectToBus(QString::fromStdString(*address), "owner"));
            owner_->registerVirtualObject(monitorPath, &monitor_);
            // The manager and its sessions below it.
            owner_->registerVirtualObject(managerPath, &login_, QDBusConnection::SubPath);
            owner_->registerService(loginService);
        }
    }

    static void TearDownTestSuite() {
        delete owner_;
        QDBusConnection::disconnectFromBus("owner");
        delete application_;
        delete systemAddress_;
        delete sessionAddress_;
        delete bus_;
    }

    void SetUp() override {
        ASSERT_TRUE(owner_) << "the private bus (dbus-daemon) did not start";
        monitor_.clear();
        owner_->registerService(monitorService);
    }

    void TearDown() override { owner_->unregisterService(monitorService); }

    static void fireWatch(quint32 watch) {
        QDBusMessage signal =
            QDBusMessage::createSignal(monitorPath, monitorService, QStringLiteral("WatchFired"));
        signal << watch;
        owner_->send(signal);
    }

    static void announceLock(bool locked) {
        login_.locked = locked;
        QDBusMessage signal = QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << sessionInterface << QVariantMap{{QStringLiteral("LockedHint"), locked}} << QStringList();
        owner_->send(signal);
    }

    static inline test::PrivateBus* bus_ = nullptr;
    static inline test::EnvironmentVariable* sessionAddress_ = nullptr;
    static inline test::EnvironmentVariable* systemAddress_ = nullptr;
    static inline QCoreApplication* application_ = nullptr;
    static inline QDBusConnection* owner_ = nullptr;
    static inline StandInIdleMonitor monitor_;
    static inline StandInLogin login_;
};

TEST_F(DesktopIdleTest, TheIdleMonitorsWatchesMakeReportsAtInputAndOnceASecondWhileItGoesOn) {
    int reports = 0;
    ActivityRhythm rhythm([&] { ++reports; });
    auto monitor = std::make_unique<GnomeIdleMonitor>(QDBusConnection::sessionBus(), rhythm);
    ASSERT_TRUE(settles([&] { return monitor_.idleWatches.size() == 1 && monitor_.activeWatches.size() == 1; }));
    EXPECT_EQ(monitor_.idleInterval, 1000u);
    EXPECT_FALSE(rhythm.idleMilliseconds()) << "nothing known before the monitor's first word";

    // Quiet for a second: the last input was a second ago, and no report.
    fireWatch(monitor_.idleWatches[0]);
    ASSERT_TRUE(settles([&] { return rhythm.idleMilliseconds().has_value(); }));
    EXPECT_GE(*rhythm.idleMilliseconds(), 1000u);
    runEventsFor(1500ms);
    EXPECT_EQ(reports, 0);
    EXPECT_GE(*rhythm.idleMilliseconds(), 2500u);

    // Input: a report at once, and then once a second for as long as the
    // monitor has not called quiet again.
    fireWatch(monitor_.activeWatches[0]);
    ASSERT_TRUE(settles([&] { return reports == 1; }));
    EXPECT_EQ(*rhythm.idleMilliseconds(), 0u);
    ASSERT_TRUE(settles([&] { return reports >= 4; }, 6000ms)) << reports;

    // Quiet again: the reports stop, and the used-up active watch is armed
    // anew for the next input.
    fireWatch(monitor_.idleWatches[0]);
    ASSERT_TRUE(settles([&] { return monitor_.activeWatches.size() == 2; }));
    const int afterQuiet = reports;
    runEventsFor(2500ms);
    EXPECT_EQ(reports, afterQuiet);
    fireWatch(monitor_.activeWatches[1]);
    EXPECT_TRUE(settles([&] { return reports == afterQuiet + 1; }));

    // Nothing is asked on a timer: only the two watches and the re-arming.
    EXPECT_EQ(monitor_.calls, (std::vector<std::string>{"AddIdleWatch", "AddUserActiveWatch", "AddUserActiveWatch"}));
    // The idle watch is taken off at the end (the active one has fired
    // and is gone).
    monitor.reset();
    EXPECT_TRUE(settles([&] { return monitor_.calls.size() == 4; }));
    EXPECT_EQ(monitor_.calls.back(), "RemoveWatch");
}

TEST_F(DesktopIdleTest, AnotherWatchOrAWatchFiringTwiceMakesNoReport) {
    int reports = 0;
    ActivityRhythm rhythm([&] { ++reports; });
    GnomeIdleMonitor monitor(QDBusConnection::sessionBus(), rhythm);
    ASSERT_TRUE(settles([&] { return monitor_.activeWatches.size() == 1; }));
    fireWatch(monitor_.nextWatch + 10);  // another program's watch
    runEventsFor(500ms);
    EXPECT_EQ(reports, 0);
    fireWatch(monitor_.activeWatches[0]);
    fireWatch(monitor_.activeWatches[0]);
    ASSERT_TRUE(settles([&] { return reports >= 1; }));
    runEventsFor(300ms);
    EXPECT_EQ(reports, 1);
}

// The layer's listener hears of the reports from the source's own thread.
std::atomic<int> listenerReports{0};
void countReport() { ++listenerReports; }

TEST_F(DesktopIdleTest, OnAWaylandSessionWithoutIdleNotificationsTheIdleMonitorIsChosen) {
    struct Case {
        const char* waylandDisplay;
        bool monitorOnTheBus;
        IdleSource chosen;
    };
    const Case cases[] = {
        {"tickora-test-no-compositor", true, IdleSource::gnomeIdleMonitor},
        {"tickora-test-no-compositor", false, IdleSource::xServer},
        {nullptr, true, IdleSource::xServer},  // an X11 session: the hook watches the X server
    };
    // The compositor's socket would be looked for here.
    test::TemporaryDirectory runtime;
    test::EnvironmentVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waylandDisplay ? c.waylandDisplay : "X11");
        if (!c.monitorOnTheBus) {
            owner_->unregisterService(monitorService);
        }
        runEventsFor(200ms);  // the watches of the case before are taken off
        monitor_.clear();
        listenerReports = 0;
        setDesktopActivityListener(countReport);
        test::EnvironmentVariable wayland("WAYLAND_DISPLAY",
                                          c.waylandDisplay ? std::optional<std::string>(c.waylandDisplay) : std::nullopt);
        {
            DesktopIdleThread thread;
            if (c.chosen == IdleSource::gnomeIdleMonitor) {
                ASSERT_TRUE(settles([&] { return monitor_.activeWatches.size() == 1; }));
                EXPECT_EQ(thread.source(), IdleSource::gnomeIdleMonitor);
                fireWatch(monitor_.activeWatches[0]);
                EXPECT_TRUE(settles([&] { return listenerReports.load() >= 1; }));
                EXPECT_EQ(thread.idleMilliseconds(), 0u);
            } else {
                runEventsFor(500ms);
                EXPECT_EQ(thread.source(), c.chosen);
                EXPECT_TRUE(monitor_.calls.empty());
                EXPECT_FALSE(thread.idleMilliseconds());
            }
        }
        setDesktopActivityListener(nullptr);
        owner_->registerService(monitorService);
    }
}

TEST_F(DesktopIdleTest, TheCompositorsIdleNotificationsMakeTheSameReports) {
    test::StandInCompositor compositor(test::IdleNotifyOffer::offered);
    ASSERT_TRUE(compositor.listening());
    int reports = 0;
    ActivityRhythm rhythm([&] { ++reports; });
    std::unique_ptr<wayland::IdleNotifyWatch> watch = wayland::IdleNotifyWatch::open(rhythm);
    ASSERT_TRUE(watch);
    EXPECT_EQ(compositor.notificationTimeouts(), std::vector<std::uint32_t>{1000});

    compositor.sendIdled();
    ASSERT_TRUE(settles([&] { return rhythm.idleMilliseconds().has_value(); }));
    EXPECT_GE(*rhythm.idleMilliseconds(), 1000u);
    EXPECT_EQ(reports, 0);
    compositor.sendResumed();
    ASSERT_TRUE(settles([&] { return reports == 1; }));
    EXPECT_EQ(*rhythm.idleMilliseconds(), 0u);
    ASSERT_TRUE(settles([&] { return reports >= 3; }, 5000ms)) << reports;
    compositor.sendIdled();
    ASSERT_TRUE(settles([&] { return !rhythm.active(); }));
    const int afterQuiet = reports;
    runEventsFor(2500ms);
    EXPECT_EQ(reports, afterQuiet);
}

TEST_F(DesktopIdleTest, ACompositorWithoutIdleNotificationsOrNoneGivesNoWatch) {
    ActivityRhythm rhythm([] {});
    {
        test::StandInCompositor compositor(test::IdleNotifyOffer::notOffered);
        ASSERT_TRUE(compositor.listening());
        EXPECT_FALSE(wayland::IdleNotifyWatch::open(rhythm));
    }
    test::TemporaryDirectory runtime;
    test::EnvironmentVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    test::EnvironmentVariable noCompositor("WAYLAND_DISPLAY", "tickora-test-no-compositor");
    EXPECT_FALSE(wayland::IdleNotifyWatch::open(rhythm));
}

TEST_F(DesktopIdleTest, TheCompositorsIdleNotificationsComeBeforeTheIdleMonitor) {
    test::StandInCompositor compositor(test::IdleNotifyOffer::offered);
    ASSERT_TRUE(compositor.listening());
    listenerReports = 0;
    setDesktopActivityListener(countReport);
    {
        DesktopIdleThread thread;
        ASSERT_TRUE(settles([&] { return thread.source() == IdleSource::idleNotify; }));
        compositor.sendIdled();
        compositor.sendResumed();
        EXPECT_TRUE(settles([&] { return listenerReports.load() >= 1; }));
        EXPECT_EQ(thread.idleMilliseconds(), 0u);
        EXPECT_TRUE(monitor_.calls.empty());
    }
    setDesktopActivityListener(nullptr);
}

// The real KWin, headless: it offers the idle notifications, and with
// nobody at its keyboard says so a second after the watch began.
TEST_F(DesktopIdleTest, KWinTellsOfTheQuietSecond) {
    test::XvfbSession::Options options;
    options.windowManager = test::XvfbSession::WindowManager::kwin;
    if (const std::optional<std::string> missing = test::XvfbSession::missingProgram(options)) {
        GTEST_SKIP() << *missing;
    }
    test::XvfbSession session(options);
    ASSERT_TRUE(session.started()) << session.error();
    int reports = 0;
    ActivityRhythm rhythm([&] { ++reports; });
    std::unique_ptr<wayland::IdleNotifyWatch> watch = wayland::IdleNotifyWatch::open(rhythm);
    ASSERT_TRUE(watch) << "KWin offers no ext-idle-notify-v1";
    ASSERT_TRUE(settles([&] { return rhythm.idleMilliseconds().has_value(); }, 5000ms));
    EXPECT_GE(*rhythm.idleMilliseconds(), 1000u);
    EXPECT_EQ(reports, 0);
}

TEST_F(DesktopIdleTest, TheSessionsLockedHintIsAskedOnceThenFollowed) {
    login_.locked = true;
    login_.questions = 0;
    SessionLock lock;
    EXPECT_TRUE(settles([&] { return lock.locked(); }));
    EXPECT_EQ(login_.sessionAskedFor, "auto");
    EXPECT_EQ(login_.questions, 1);
    for (const bool locked : {false, true, false}) {
        announceLock(locked);
        EXPECT_TRUE(settles([&] { return lock.locked() == locked; })) << locked;
    }
    // Another property of the session changes nothing.
    QDBusMessage other = QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("PropertiesChanged"));
    other << sessionInterface << QVariantMap{{QStringLiteral("IdleHint"), true}} << QStringList();
    owner_->send(other);
    runEventsFor(300ms);
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(login_.questions, 1);

    // A change told only as "invalidated" is asked for.
    login_.locked = true;
    QDBusMessage invalidated = QDBusMessage::createSignal(
        sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    invalidated << sessionInterface << QVariantMap() << QStringList{QStringLiteral("LockedHint")};
    owner_->send(invalidated);
    EXPECT_TRUE(settles([&] { return lock.locked(); }));
    EXPECT_EQ(login_.questions, 2);
    announceLock(false);
    EXPECT_TRUE(settles([&] { return !lock.locked(); }));
}

}  // namespace
}  // namespace tickora::platform::qt
