#pragma once
// Helpers of the platform tests: one offscreen application, how long a step
// may take, console capture and a clean stage per test.
#include "console.h"
#include "display.h"
#include "event_loop.h"
#include "scenes.h"
#include "transition.h"

#include <QApplication>
#include <QStringList>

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

// How long a screen's or a transition's step may take.
constexpr int StepTimeoutMs = 3000;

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
