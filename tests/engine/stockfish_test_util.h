#pragma once
// Shared by the Stockfish module tests: answer recording.
#include "appevents.h"
#include "console.h"
#include "event_loop.h"
#include "qstring_print.h"
#include "stockfish.h"

#include <QStringList>

namespace sftest {

// Records the "stockfish" events and the console while it lives.
class Recorder {
public:
    Recorder()
    {
        m_id = appevents::addListener(QStringLiteral("stockfish"), [this](const QJsonObject& event) {
            names << event.value("name").toString();
            moves << event.value("bestMove").toString();
            unavailable << event.value("unavailable").toBool();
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
    QList<bool> unavailable; // per answer: the request never reached an engine
    QStringList names;
    QStringList console;

private:
    appevents::ListenerId m_id = 0;
};

} // namespace sftest
