// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop's time service (systemd-timedated), for the
// tests of the program's way of setting the clock through it. It serves
// org.freedesktop.timedate1 on the bus at the address given, sets no clock,
// and writes each call it takes to a file, one line each:
//     SetTime <microseconds> <relative 0|1> <interactive 0|1>
//     SetNTP <on 0|1> <interactive 0|1>
// It refuses SetTime while its automatic synchronisation is on, as the real
// service does, and refuses every call with a chosen error when asked to.
//
//     time_service_stand_in <bus address> <record file> <ntp on|off> <error name|none>
//
// It prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.timedate1");
const QString objectPath = QStringLiteral("/org/freedesktop/timedate1");
const QString interfaceName = QStringLiteral("org.freedesktop.timedate1");
const QString synchronisationEnabledError = QStringLiteral("org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
constexpr int attemptsToOwnName = 100;
constexpr unsigned long pauseBetweenAttemptsMilliseconds = 50;

class StandInTimeService final : public QDBusVirtualObject {
public:
    StandInTimeService(QString recordFile, bool synchronisationOn, QString refusal)
        : recordFile_(std::move(recordFile)), synchronisationOn_(synchronisationOn), refusal_(std::move(refusal)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != interfaceName) {
            return false;
        }
        const QList<QVariant> arguments = message.arguments();
        if (!refusal_.isEmpty()) {
            return connection.send(message.createErrorReply(refusal_, QStringLiteral("refused by the stand-in")));
        }
        if (message.member() == QStringLiteral("SetTime") && message.signature() == QStringLiteral("xbb")) {
            if (synchronisationOn_) {
                return connection.send(message.createErrorReply(
                    synchronisationEnabledError, QStringLiteral("Automatic time synchronization is enabled")));
            }
            record(QStringLiteral("SetTime %1 %2 %3")
                       .arg(arguments[0].toLongLong())
                       .arg(int{arguments[1].toBool()})
                       .arg(int{arguments[2].toBool()}));
            return connection.send(message.createReply());
        }
        if (message.member() == QStringLiteral("SetNTP") && message.signature() == QStringLiteral("bb")) {
            synchronisationOn_ = arguments[0].toBool();
            record(QStringLiteral("SetNTP %1 %2").arg(int{arguments[0].toBool()}).arg(int{arguments[1].toBool()}));
            return connection.send(message.createReply());
        }
        return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                         message.member()));
    }

private:
    void record(const QString& line) {
        QFile file(recordFile_);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.write((line + QStringLiteral("\n")).toUtf8());
        }
    }

    QString recordFile_;
    bool synchronisationOn_;
    QString refusal_;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr int expectedArguments = 5;
    if (argc != expectedArguments) {
        std::fprintf(stderr, "usage: %s <bus address> <record file> <ntp on|off> <error name|none>\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("stand-in"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "stand-in: no bus at %s\n", argv[1]);
        return 1;
    }
    const QString refusal = QString::fromLocal8Bit(argv[4]);
    StandInTimeService service(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "on",
                               refusal == QStringLiteral("none") ? QString() : refusal);
    if (!bus.registerVirtualObject(objectPath, &service)) {
        std::fprintf(stderr, "stand-in: cannot register the object\n");
        return 1;
    }
    // An earlier stand-in may still hold the name for a moment after it ended.
    bool owned = false;
    for (int attempt = 0; attempt < attemptsToOwnName && !owned; ++attempt) {
        owned = bus.registerService(serviceName);
        if (!owned) {
            QThread::msleep(pauseBetweenAttemptsMilliseconds);
        }
    }
    if (!owned) {
        std::fprintf(stderr, "stand-in: cannot own %s\n", qPrintable(serviceName));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
