#pragma once
// Helpers of the platform tests: one offscreen application, waiting on
// conditions, console capture and a clean stage per test.
#include "console.h"
#include "display.h"
#include "scenes.h"
#include "transition.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <functional>

inline QApplication* ensureApp()
{
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUENNET_NO_BROWSER", "1");
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Runs the event loop until pred holds or the time is up; returns pred().
inline bool processUntil(const std::function<bool()>& pred, int timeoutMs = 3000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

inline void processFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Collects console lines while alive.
struct ConsoleCapture {
    QStringList lines;
    ConsoleCapture() { consolelog::setSink([this](const QString& l) { lines << l; }); }
    ~ConsoleCapture() { consolelog::setSink({}); }
};

inline void resetPlatform()
{
    ensureApp();
    scenes::reset();
    transition::cancelAll();
    display::resetStage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void tapAt(double x, double y)
{
    display::dispatchTouch(QStringLiteral("began"), x, y);
    display::dispatchTouch(QStringLiteral("ended"), x, y);
}
