/*
 * Serves queued requests one at a time over the input and output of a UCI process. pump starts the
 * process or sends the front request; after that the engine's lines and the watchdog move m_phase
 * on, from the handshake through Idle, Syncing and Searching back to Idle. The request being
 * served stays at the front of m_queue until answerFront removes it, so a process lost midway
 * leaves it there to be sent again. Exits, failed starts and timeouts all meet in handleLoss,
 * which drops the process and then retries or gives up.
 */
#include "stockfish_process.h"

#include "appevents.h"
#include "console.h"
#include "uci.h"

#include <QJsonObject>
#include <QProcess>
#include <utility>

namespace stockfish::detail {
namespace {

// Tries per request before it is answered "(none)": a binary that cannot start
// must not leave the caller waiting for ever.
constexpr int MaxTries = 3;
// Only at shutdown, when no event loop is left to wait on.
constexpr int ExitWaitMs = 1000;

} // namespace

EngineDriver::EngineDriver(QObject* parent) : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    m_restart.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &EngineDriver::handleTimeout);
    // A single-shot timer is no longer active when its slot runs, so pump finds m_restart inactive
    // and may start the process.
    connect(&m_restart, &QTimer::timeout, this, &EngineDriver::pump);
}

EngineDriver::~EngineDriver()
{
    if (m_process) {
        // Must come before the kill: finished() can fire inside waitForFinished, and handleLoss
        // would then plan a restart in a driver that is being destroyed.
        disconnect(m_process, nullptr, this, nullptr);
        m_process->kill();
        m_process->waitForFinished(ExitWaitMs);
    }
}

void EngineDriver::enqueue(Request request)
{
    m_queue.push_back(std::move(request));
    pump();
}

void EngineDriver::setProgram(const QString& program)
{
    m_program = program;
    m_watchdog.stop();
    m_restart.stop();
    // Puts the phase back to Stopped, so with m_restart stopped too the pump below starts the new
    // program at once if a request waits. A request whose search was cut off is sent again from
    // the beginning, with its tries counted afresh.
    detachProcess();
    m_failures = 0;
    m_failureShown = false;
    pump();
}

qint64 EngineDriver::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// Moves the front request one step on; called whenever the state changes.
void EngineDriver::pump()
{
    if (m_answering || m_queue.empty())
        return;
    const Request& front = m_queue.front();
    // Checked before the phase, so a refused request is answered without a running engine.
    if (!front.refusal.isEmpty()) {
        answerFront(uci::NoMove);
        return;
    }
    // In the phases between Stopped and Idle nothing is done here: the engine's next line or a
    // timeout carries the request on.
    if (m_phase == Phase::Stopped && !m_restart.isActive()) {
        startProcess();
    } else if (m_phase == Phase::Idle) {
        send(uci::skillCommand(front.skill));
        send(uci::positionCommand(front.fen));
        // A bestmove before readyok belongs to an earlier search and is dropped.
        send(QStringLiteral("isready"));
        m_phase = Phase::Syncing;
        arm(m_timing.handshakeTimeoutMs);
    }
}

void EngineDriver::startProcess()
{
    auto* process = new QProcess(this);
    m_process = process;
    m_phase = Phase::Starting;
    // Nothing reads the error output, and unread it would pile up in QProcess's buffer.
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::started, this, [this] {
        m_phase = Phase::Handshake;
        send(QStringLiteral("uci"));
        arm(m_timing.handshakeTimeoutMs);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &EngineDriver::readOutput);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Other errors end in finished(), reported there.
        if (error == QProcess::FailedToStart)
            handleLoss(QStringLiteral("cannot start %1: %2").arg(m_program, process->errorString()));
    });
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        handleLoss(status == QProcess::CrashExit ? QStringLiteral("process crashed")
                                                 : QStringLiteral("process exited with code %1").arg(code));
    });
    // Covers a program that never reports its start; the started handler arms the watchdog again
    // to wait for "uciok".
    arm(m_timing.handshakeTimeoutMs);
    process->start(m_program, {});
}

// Forgets the process; it is killed and deleted once it has gone.
void EngineDriver::detachProcess()
{
    QProcess* process = std::exchange(m_process, nullptr);
    // Half a line from the old process must not be joined to the first output of the next.
    m_buffer.clear();
    m_phase = Phase::Stopped;
    if (!process)
        return;
    // Without this, the finished() of the killed process would be taken for the loss of its
    // successor.
    disconnect(process, nullptr, this, nullptr);
    // A process that is not running sends no further finished(), so it is deleted from here.
    // deleteLater is needed because this may run inside one of its own signals.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

void EngineDriver::send(const QString& line)
{
    if (m_process)
        m_process->write((line + '\n').toUtf8());
}

void EngineDriver::arm(int ms)
{
    m_watchdog.start(ms);
}

void EngineDriver::readOutput()
{
    if (!m_process)
        return;
    m_buffer += m_process->readAllStandardOutput();
    qsizetype end;
    // Output comes in arbitrary pieces: from "uciok\nread" the first line is handled and "read"
    // stays in the buffer until its line break arrives.
    while (m_process && (end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        handleLine(line);
    }
}

void EngineDriver::handleLine(const QString& line)
{
    if (line == "uciok" && m_phase == Phase::Handshake) {
        m_watchdog.stop();
        m_phase = Phase::Idle;
        pump();
    } else if (line == "readyok" && m_phase == Phase::Syncing) {
        send(uci::goCommand(m_queue.front().movetimeMs));
        m_phase = Phase::Searching;
        // With a think time of 5000 ms and the default grace of 5000, "stop" is sent after 10000
        // ms.
        arm(m_queue.front().movetimeMs + m_timing.searchGraceMs);
    } else if (const auto move = uci::parseBestMove(line);
               move && (m_phase == Phase::Searching || m_phase == Phase::Stopping)) {
        // A move that comes after "stop" is accepted like any other.
        m_watchdog.stop();
        m_phase = Phase::Idle;
        answerFront(*move);
    }
}

// A silent engine is first asked to stop, then treated as dead.
void EngineDriver::handleTimeout()
{
    switch (m_phase) {
    case Phase::Searching:
        send(QStringLiteral("stop"));
        m_phase = Phase::Stopping;
        arm(m_timing.stopGraceMs);
        break;
    case Phase::Starting:
    case Phase::Handshake:
    case Phase::Syncing:
        // No search is running in these phases, so there is nothing to stop and the process is
        // given up directly.
        handleLoss(QStringLiteral("did not answer in %1 ms").arg(m_timing.handshakeTimeoutMs));
        break;
    case Phase::Stopping:
        handleLoss(QStringLiteral("did not answer stop"));
        break;
    case Phase::Stopped:
    case Phase::Idle:
        break;
    }
}

void EngineDriver::handleLoss(const QString& reason)
{
    m_watchdog.stop();
    detachProcess();
    // With no request to serve, the process is not restarted here; a later pump does that when one
    // is waiting.
    if (m_answering || m_queue.empty()) {
        console(QStringLiteral("Stockfish: %1").arg(reason));
        return;
    }
    // The third failure in a row answers the request without a move. By default the restarts
    // before it wait 200 ms and then 400 ms.
    if (++m_failures >= MaxTries) {
        console(QStringLiteral("Stockfish: %1; gave up after %2 tries, no move for this request").arg(reason).arg(MaxTries));
        answerFront(uci::NoMove);
        return;
    }
    if (!m_failureShown)
        console(QStringLiteral("Stockfish: %1; starting it again").arg(reason));
    m_failureShown = true;
    m_restart.start(m_timing.restartDelayMs * m_failures);
}

// Answers go out through the event loop, so never inside setFen, and the next
// request waits until the listeners have had this one.
void EngineDriver::answerFront(const QString& move)
{
    m_queue.pop_front();
    // The count belongs to the request just removed; the next one gets its full number of tries.
    m_failures = 0;
    m_failureShown = false;
    m_answering = true;
    QMetaObject::invokeMethod(this, [this, move] {
        m_answering = false;
        const QString name = QString::fromLatin1(AnswerEvent);
        appevents::dispatch(name, QJsonObject{{"name", name}, {"bestMove", move}});
        // Requests queued while m_answering was set were turned away by pump, so they are started
        // from here.
        pump();
    }, Qt::QueuedConnection);
}

} // namespace stockfish::detail
