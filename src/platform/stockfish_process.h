#pragma once
// Inside the Stockfish module: the request queue and the UCI process that
// serves it one search at a time. Only stockfish.cpp and its tests use it.
#include "stockfish.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

class QProcess;

namespace stockfish::detail {

struct Request {
    int skill = 0;
    int movetimeMs = 0;
    QString fen;     // six fields, already made safe
    QString refusal; // why the command was refused; such a request answers "(none)"
    quint64 issuer = 0;
};

// The issuer of the answer being dispatched now, 0 otherwise.
inline quint64 answeringIssuer = 0;

class EngineDriver : public QObject {
public:
    explicit EngineDriver(QObject* parent = nullptr);
    ~EngineDriver() override;

    void enqueue(Request request);
    // Stops a running process; the next start uses this program.
    void setProgram(const QString& program);
    void setTiming(const Timing& timing) { m_timing = timing; }
    // Requests not yet answered to the listeners: an answer on its way counts.
    int pending() const { return int(m_queue.size()) + (m_answering ? 1 : 0); }
    qint64 processId() const;

private:
    enum class Phase { Stopped, Starting, Handshake, Idle, Syncing, Searching, Stopping };

    void pump();
    void startProcess();
    void detachProcess();
    void send(const QString& line);
    void arm(int ms);
    void readOutput();
    void handleLine(const QString& line);
    void handleTimeout();
    void handleLoss(const QString& reason);
    void answerFront(const QString& move);

    std::deque<Request> m_queue;
    QProcess* m_process = nullptr;
    QString m_program;
    Phase m_phase = Phase::Stopped;
    QByteArray m_buffer;
    QTimer m_watchdog;
    QTimer m_restart;
    Timing m_timing;
    int m_failures = 0;          // failed tries for the front request
    bool m_failureShown = false; // one console line per request's failures
    bool m_answering = false;    // an answer is on its way to the listeners
};

} // namespace stockfish::detail
