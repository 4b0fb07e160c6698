// Keep-awake through the app binary: a stand-in screen saver on a private
// session bus sees the game screens hold it off while they run and let go
// when they go.
#include "offline_e2e.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace offlinee2e;

namespace {

// Serves org.freedesktop.ScreenSaver from a thread of its own, so that it
// answers while the test waits on the app.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Returns a copy taken under the lock, because the test's thread reads the list while the
    // service's thread may be adding to it.
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    // The cookie is raised before it is returned: from 6 the first call gets 7 and the second 8.
    // The test's expected UnInhibit lines rely on these numbers.
    uint Inhibit(const QString& application, const QString&)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("Inhibit %1").arg(application);
        return ++m_cookie;
    }
    // The cookie is recorded as it arrives, so the test sees which hold was released and not just
    // that one was.
    void UnInhibit(uint cookie)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("UnInhibit %1").arg(cookie);
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
    uint m_cookie = 6;
};

class ServiceThread : public QThread {
public:
    explicit ServiceThread(QString address) : m_address(std::move(address)) {}
    // Points to an object on the stack of run(), so it is valid only while the event loop there
    // runs, and null before and after.
    StandInScreenSaver* service = nullptr;
    bool ready = false;

protected:
    void run() override
    {
        // Created inside run() so that the object belongs to this thread, whose event loop then
        // handles the calls from the bus.
        StandInScreenSaver standIn;
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("standin"));
        ready = bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))
                && bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &standIn,
                                      QDBusConnection::ExportAllSlots);
        // Set after ready, because the test waits for this pointer and then looks at ready.
        service = &standIn;
        exec();
        service = nullptr;
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
    }

private:
    QString m_address;
};

// Compares the whole list, so an extra or repeated call fails just as a missing one does. It polls
// every 50 ms until the time is up.
bool waitForCalls(const ServiceThread& thread, const QStringList& expected, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (thread.service && thread.service->calls() == expected)
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

TEST(OfflineKeepAwake, GameScreensHoldOffTheScreenSaverWhileTheyAreShown)
{
    // QCoreApplication keeps references to argc and argv, so they have to outlive it.
    static int argc = 1;
    static char name[] = "offline_keepawake_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // A bare bus: no service is started on demand (the keyring's would keep
    // the app's secure storage waiting for its time-out).
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                 "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                 "<allow own=\"*\"/></policy></busconfig>");
    // Closing writes out the buffered text before the daemon reads the file.
    config.close();
    QProcess bus;
    // Without forking the daemon stays this QProcess's own child, so kill() below reaches it. It
    // prints its address to standard output, where the test reads it.
    bus.start(QStringLiteral("dbus-daemon"), {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    ServiceThread service(address);
    service.start();
    QDeadlineTimer deadline(5000);
    while (!service.service && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(service.ready);

    const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The app inherits the private bus address when it starts. The old value is put back before
    // the result is checked, since a failed ASSERT would leave the test at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    AppDriver quennet;
    const bool started = quennet.start();
    qputenv("DBUS_SESSION_BUS_ADDRESS", before);
    ASSERT_TRUE(started);

    ASSERT_TRUE(ok(quennet.send(QStringLiteral("open offlineHH"))));
    EXPECT_TRUE(waitForCalls(service, {"Inhibit Quennet"}));
    ASSERT_TRUE(ok(quennet.send(QStringLiteral("open offlineChoice"))));
    // The hub holds nothing off, so cookie 7 is released and no new call follows.
    EXPECT_TRUE(waitForCalls(service, {"Inhibit Quennet", "UnInhibit 7"})) << "released when the screen goes";
    ASSERT_TRUE(ok(quennet.send(QStringLiteral("open puzzles"))));
    EXPECT_TRUE(waitForCalls(service, {"Inhibit Quennet", "UnInhibit 7", "Inhibit Quennet"}));
    ASSERT_TRUE(ok(quennet.send(QStringLiteral("open loading"))));
    EXPECT_TRUE(waitForCalls(service, {"Inhibit Quennet", "UnInhibit 7", "Inhibit Quennet", "UnInhibit 8"}))
        << service.service->calls().join(u'|').toStdString();
    EXPECT_EQ(quennet.quit(), 0);

    // Leaving the event loop lets run() withdraw the object and disconnect while the bus is still
    // alive, so the bus is killed last.
    service.quit();
    service.wait(5000);
    bus.kill();
    bus.waitForFinished(5000);
}

#include "offline_keepawake_test.moc"
