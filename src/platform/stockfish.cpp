/*
 * Turns a position command with its skill and think time into a request and queues it on a single
 * EngineDriver, made on first use. The binary path, the timing and the full-FEN source are kept in
 * statics here, so a driver made later starts with the current settings. A command that fails the
 * FEN check is queued too, carrying its error, so that its answer keeps its place in the order.
 */
#include "stockfish.h"

#include "console.h"
#include "stockfish_process.h"
#include "uci.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace stockfish {
namespace {

constexpr const char* FallbackBinary = "/usr/games/stockfish";
// Keeps seconds × msPerSecond far from int overflow.
constexpr int MaxThinkSeconds = 3600;

QString configuredBinary;
Timing timing;

detail::EngineDriver* driver()
{
    // The pointer clears itself when the application deletes the driver, so a later call builds a
    // new one instead of using a dangling pointer.
    static QPointer<detail::EngineDriver> instance;
    if (!instance) {
        // Owned by the application, so the process goes when the app does.
        instance = new detail::EngineDriver(QCoreApplication::instance());
        // The queue is still empty, so this starts no process; the first accepted request does.
        instance->setProgram(binary());
        instance->setTiming(timing);
    }
    return instance;
}

// The engine FEN leaves out the en-passant square; without it the engine
// never sees such a capture. When the command names the engine's current
// position, send the engine's own full FEN instead.
std::function<QString()>& fullFenSource()
{
    static std::function<QString()> source;
    return source;
}

uci::FenResult requestFen(const QString& command)
{
    uci::FenResult result = uci::fenFromCommand(command);
    if (!result.ok())
        return result;
    const QString sent = command.mid(int(qstrlen(uci::PositionFenPrefix)));
    if (uci::fieldCount(sent) != 3 || !fullFenSource())
        return result;
    const QString full = fullFenSource()();
    // The engine's FEN is used only if the first three fields agree: "P b KQkq" takes the square
    // from "P b KQkq e3 0 1", while another side to move keeps the command as sent.
    if (uci::leadingFields(full, 3) != uci::leadingFields(sent, 3))
        return result;
    uci::FenResult engine = uci::sanitizeFen(full);
    return engine.ok() ? engine : result;
}

} // namespace

void setFullFenSource(std::function<QString()> currentFullFen)
{
    fullFenSource() = std::move(currentFullFen);
}

void setFen(int skill, int seconds, const QString& command)
{
    setFen(skill, seconds, command, 0);
}

void setFen(int skill, int seconds, const QString& command, quint64 issuer)
{
    detail::Request request;
    request.issuer = issuer;
    request.skill = skill;
    // At 1000 ms per second, 5 gives 5000, -2 gives 0 and 9000 is cut to 3600, giving 3600000.
    request.movetimeMs = std::clamp(seconds, 0, MaxThinkSeconds) * timing.msPerSecond;
    const uci::FenResult fen = requestFen(command);
    if (fen.ok()) {
        request.fen = fen.fen;
    } else {
        request.refusal = fen.error;
        console(QStringLiteral("Stockfish: refused the command (%1); no move for this request").arg(fen.error));
    }
    driver()->enqueue(std::move(request));
}

void setBinary(const QString& path)
{
    configuredBinary = path;
    // Uses binary() instead of path, so that an empty path goes through the lookup.
    driver()->setProgram(binary());
}

QString binary()
{
    if (!configuredBinary.isEmpty())
        return configuredBinary;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("stockfish"));
    return onPath.isEmpty() ? QString(FallbackBinary) : onPath;
}

QString name()
{
    return QStringLiteral("stockfish");
}

quint64 answeringIssuer()
{
    return detail::answeringIssuer;
}

int pendingRequests()
{
    return driver()->pending();
}

qint64 processId()
{
    return driver()->processId();
}

void setTiming(const Timing& value)
{
    timing = value;
    // A wait already running keeps its old length; the new values count from the next one.
    driver()->setTiming(value);
}

} // namespace stockfish
