#pragma once
// The Stockfish engine module: best moves from a UCI engine process.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace stockfish {

// The name of the app-wide event that carries each answer, and its "name" field.
inline constexpr const char* AnswerEvent = "stockfish";

// Queues a request and returns at once. Skill 1 to 20 (clamped to the engine's
// 0..20), think time in whole seconds, command "position fen " and a FEN of 3
// to 6 fields. Exactly one app-wide "stockfish" event {name, bestMove} answers
// each request, later, on the event thread and in request order; searches
// never overlap. A three-field FEN of the current engine position is sent with
// the engine's en-passant square. A refused command, or an engine that cannot
// be started after a few tries, answers "(none)" and prints a console line. A
// process that dies is started again and the waiting request sent again.
void setFen(int skill, int seconds, const QString& command);

// The engine binary (--stockfish). Empty restores the lookup: "stockfish" on
// PATH, else /usr/games/stockfish. A running process is stopped; a waiting
// request goes to the new binary.
void setBinary(const QString& path);
// The binary the next start uses.
QString binary();

// The app's position engine, as a full FEN with its en-passant square; the
// module asks it whenever a command names the engine's current position. Set
// at start-up; without it commands go out as given.
void setFullFenSource(std::function<QString()> currentFullFen);

// The module's name, as screens load it.
QString name();

// Tests: requests not answered yet, and the engine's process id (0 when none).
int pendingRequests();
qint64 processId();

// Tests: time scales. Defaults are the module's own.
struct Timing {
    int msPerSecond = 1000;        // think time per requested second
    int searchGraceMs = 5000;      // beyond the think time before "stop" is sent
    int stopGraceMs = 2000;        // after "stop" before the process is killed
    int handshakeTimeoutMs = 5000; // for "uciok" and "readyok"
    int restartDelayMs = 200;      // times the number of failed tries
};
void setTiming(const Timing& timing);

} // namespace stockfish
