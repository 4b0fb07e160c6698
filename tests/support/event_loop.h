#pragma once
// Tests that drive Qt objects in process: the one application object, and
// the event loop run until a condition holds or for a while. Header only, so
// any test can use it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// Makes the one application object of a test executable unless there is one
// (a test's main may have made a QApplication).
inline void ensureTestApp()
{
    static int argc = 1;
    static char name[] = "quennet_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives until the process ends
}

// Runs the event loop until pred holds or timeoutMs pass; returns pred().
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for ms milliseconds, so that late or extra events show.
inline void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}
