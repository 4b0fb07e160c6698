// Keeping the screen awake: the desktop session's screen saver is inhibited
// over D-Bus while a screen asks for it. Without such a service nothing
// happens, and that is said once on the console.
#include "native.h"

#include "console.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace native::detail {
namespace {

constexpr const char* Service = "org.freedesktop.ScreenSaver";
constexpr const char* Path = "/org/freedesktop/ScreenSaver";
constexpr const char* Interface = "org.freedesktop.ScreenSaver";
constexpr const char* Reason = "A game is running";

struct Inhibitor {
    bool wanted = false;
    bool pending = false; // an Inhibit call is on its way
    bool held = false;
    uint cookie = 0;
    bool noted = false; // the missing service was said once
};

Inhibitor& inhibitor()
{
    static Inhibitor i;
    return i;
}

void noteUnavailable(const QString& why)
{
    Inhibitor& i = inhibitor();
    if (i.noted)
        return;
    i.noted = true;
    console(QStringLiteral("Keep awake: no screen saver to hold off (%1)").arg(why));
}

QDBusMessage call(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface),
                                          QLatin1String(method));
}

// Brings the service in line with what is wanted; calls never block.
void reconcile()
{
    Inhibitor& i = inhibitor();
    if (i.pending)
        return; // reconciled again when the answer comes
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (i.wanted && !i.held) {
        if (!bus.isConnected()) {
            noteUnavailable(QStringLiteral("no session bus"));
            return;
        }
        QDBusMessage inhibit = call("Inhibit");
        inhibit << QStringLiteral("Quennet") << QString::fromLatin1(Reason);
        i.pending = true;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(inhibit));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            Inhibitor& state = inhibitor();
            state.pending = false;
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
                noteUnavailable(reply.error().message());
                return;
            }
            state.held = true;
            state.cookie = reply.value();
            reconcile();
        });
    } else if (!i.wanted && i.held) {
        QDBusMessage uninhibit = call("UnInhibit");
        uninhibit << i.cookie;
        bus.asyncCall(uninhibit);
        i.held = false;
    }
}

} // namespace

void applyKeepAwake(bool awake)
{
    inhibitor().wanted = awake;
    reconcile();
}

} // namespace native::detail
