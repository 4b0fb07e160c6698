// Keep-awake against a stand-in screen saver on a private session bus: one
// inhibition while a screen wants it, released with its own cookie, and one
// console line at most when there is no such service.
#include "console.h"
#include "event_loop.h"
#include "native.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        calls << QStringLiteral("Inhibit %1 (%2)").arg(application, reason.isEmpty() ? "no reason" : "a reason");
        return ++m_cookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }

private:
    uint m_cookie = 41;
};

// How long the bus and the stand-in may take to answer.
constexpr int AnswerTimeoutMs = 5000;

} // namespace

TEST(KeepAwake, InhibitsTheScreenSaverOnceAndReleasesIt)
{
    // A bus of this test's own, so no other app's calls are counted.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    static int argc = 1;
    static char name[] = "keepawake_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QStringList lines;
    consolelog::setSink([&](const QString& line) { lines << line; });

    // No service yet: nothing happens, and that is said once.
    native::setKeepAwake(true);
    ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty(); }, AnswerTimeoutMs));
    native::setKeepAwake(false);
    native::setKeepAwake(true);
    spin(300);
    native::setKeepAwake(false);
    EXPECT_EQ(lines.filter(QStringLiteral("Keep awake")).size(), 1) << lines.join(u'|').toStdString();

    StandInScreenSaver standIn;
    QDBusConnection other = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("standin"));
    ASSERT_TRUE(other.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(other.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &standIn,
                                     QDBusConnection::ExportAllSlots));

    native::setKeepAwake(true);
    ASSERT_TRUE(waitUntil([&] { return standIn.calls.size() == 1; }, AnswerTimeoutMs));
    native::setKeepAwake(true); // asked again while held: no second inhibition
    spin(200);
    native::setKeepAwake(false);
    ASSERT_TRUE(waitUntil([&] { return standIn.calls.size() == 2; }, AnswerTimeoutMs));
    // On, off and on before the service has answered: one inhibition, held.
    native::setKeepAwake(true);
    native::setKeepAwake(false);
    native::setKeepAwake(true);
    spin(300);
    native::setKeepAwake(false);
    ASSERT_TRUE(waitUntil([&] { return standIn.calls.size() == 4; }, AnswerTimeoutMs));
    spin(200);
    EXPECT_EQ(standIn.calls, (QStringList{"Inhibit Quennet (a reason)", "UnInhibit 42", "Inhibit Quennet (a reason)",
                                          "UnInhibit 43"}));
    EXPECT_EQ(lines.filter(QStringLiteral("Keep awake")).size(), 1);

    consolelog::setSink({});
    other.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
    bus.kill();
    bus.waitForFinished(5000);
}

#include "keepawake_test.moc"
