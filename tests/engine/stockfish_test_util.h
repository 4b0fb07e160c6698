#pragma once
// Shared by the Stockfish module tests: answer recording and event-loop waits.
#include "appevents.h"
#include "console.h"
#include "stockfish.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sftest {

// Processes events until done() holds or timeoutMs pass; false on time-out.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the event loop run for ms, so that late or extra answers show.
inline void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Records the "stockfish" events and the console while it lives.
class Recorder {
public:
    Recorder()
    {
        m_id = appevents::addListener(QStringLiteral("stockfish"), [this](const QJsonObject& event) {
            names << event.value("name").toString();
            moves << event.value("bestMove").toString();
        });
        consolelog::setSink([this](const QString& line) { console << line; });
    }
    ~Recorder()
    {
        appevents::removeListener(m_id);
        consolelog::setSink({});
    }
    bool waitForAnswers(int n, int timeoutMs = 10000)
    {
        return waitUntil([&] { return moves.size() >= n; }, timeoutMs);
    }

    QStringList moves;
    QStringList names;
    QStringList console;

private:
    appevents::ListenerId m_id = 0;
};

} // namespace sftest
