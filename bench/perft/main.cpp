// Perft benchmark: the engine's own generation and make / take-back against
// Stockfish's "go perft" on the same positions, in the same run.
//
// usage: engine-perft-bench [--stockfish PATH] [--callgrind]
//   --callgrind: small depths and no Stockfish, for repeatable instruction
//   counts under valgrind --tool=callgrind.

#include "chessengine_brask.h"

#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Limits each wait for new output, not the whole answer: ten minutes of silence end the run.
constexpr int kStockfishTimeoutMs = 600000;

struct BenchRow {
    const char* name;
    const char* fen;
    int depth;
    int callgrindDepth;
    // Expected count at depth, not at callgrindDepth; whoever changes depth must change this
    // number with it.
    uint64_t leaves;
};

const BenchRow kRows[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 4, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 3, 193690690},
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads and drops lines up to the first that begins with prefix, and leaves later ones buffered
// for the next call. False when the process ends or stays silent too long.
bool readUntil(QProcess& p, const QString& prefix, QString* line = nullptr)
{
    for (;;) {
        // Buffered lines go first: waitForReadyRead reports only new data, so a line that came
        // with an earlier chunk would be waited for in vain.
        while (p.canReadLine()) {
            const QString l = QString::fromUtf8(p.readLine()).trimmed();
            if (l.startsWith(prefix)) {
                if (line)
                    *line = l;
                return true;
            }
        }
        if (!p.waitForReadyRead(kStockfishTimeoutMs))
            return false;
    }
}

// Leaves and seconds of Stockfish's perft, timed from the command to its
// node count (start-up and hash allocation excluded).
bool stockfishPerft(QProcess& sf, const BenchRow& row, uint64_t& leaves, double& secs)
{
    // The readyok shows that the position has been read, so the clock started next covers the
    // perft command alone.
    sf.write(QStringLiteral("position fen %1\nisready\n").arg(QLatin1String(row.fen)).toUtf8());
    if (!readUntil(sf, QStringLiteral("readyok")))
        return false;
    const auto start = std::chrono::steady_clock::now();
    sf.write(QStringLiteral("go perft %1\n").arg(row.depth).toUtf8());
    QString line;
    if (!readUntil(sf, QStringLiteral("Nodes searched"), &line))
        return false;
    secs = seconds(start);
    // "Nodes searched: 119060324" gives 119060324. Text that is no number gives 0, which the
    // caller's comparison turns into a failed run.
    leaves = line.section(u':', 1).trimmed().toULongLong();
    return true;
}

} // namespace

// Returns 1 when a leaf count differs or Stockfish cannot be used; the speed ratio is printed but
// does not change the exit code.
int main(int argc, char** argv)
{
    bool callgrind = false;
    QString stockfishPath = QStringLiteral("/usr/games/stockfish");
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--callgrind"))
            callgrind = true;
        else if (!std::strcmp(argv[i], "--stockfish") && i + 1 < argc)
            stockfishPath = QString::fromLocal8Bit(argv[++i]);
    }
    InitializeEval();
    ResetBraskGame();

    // Its destructor kills a Stockfish still running, which covers the early returns below.
    QProcess sf;
    if (!callgrind) {
        sf.start(stockfishPath, {});
        if (!sf.waitForStarted()) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(stockfishPath));
            return 1;
        }
        sf.write("uci\nsetoption name Threads value 1\n");
        if (!readUntil(sf, QStringLiteral("uciok")))
            return 1;
    }

    bool allRight = true;
    double ourTotal = 0, theirTotal = 0;
    uint64_t ourLeaves = 0, theirLeaves = 0;
    for (const BenchRow& row : kRows) {
        const int depth = callgrind ? row.callgrindDepth : row.depth;
        InitializeFromFen(QString::fromLatin1(row.fen));
        const auto start = std::chrono::steady_clock::now();
        const uint64_t leaves = brask::Perft(depth);
        const double secs = seconds(start);
        std::printf("%-15s depth %d  engine    %11llu leaves %7.3f s %7.2f M leaves/s\n", row.name, depth,
                    (unsigned long long)leaves, secs, leaves / secs / 1e6);
        // Callgrind runs stop at a smaller depth, for which row.leaves does not hold.
        if (!callgrind && leaves != row.leaves) {
            std::printf("  expected %llu leaves\n", (unsigned long long)row.leaves);
            allRight = false;
        }
        if (callgrind)
            continue;
        ourTotal += secs;
        ourLeaves += leaves;
        uint64_t sfLeaves = 0;
        double sfSecs = 0;
        if (!stockfishPerft(sf, row, sfLeaves, sfSecs)) {
            std::fprintf(stderr, "stockfish gave no perft answer\n");
            return 1;
        }
        std::printf("%-15s depth %d  stockfish %11llu leaves %7.3f s %7.2f M leaves/s  ratio %.3f\n", row.name, depth,
                    (unsigned long long)sfLeaves, sfSecs, sfLeaves / sfSecs / 1e6, (leaves / secs) / (sfLeaves / sfSecs));
        // The engine was held against the table above; here Stockfish is held against the engine,
        // so a wrong count on either side fails the run.
        allRight = allRight && sfLeaves == leaves;
        theirTotal += sfSecs;
        theirLeaves += sfLeaves;
    }
    if (!callgrind) {
        sf.write("quit\n");
        sf.waitForFinished();
        // Total leaves over total seconds, so a slow position weighs more: 100 M in 1 s and 100 M
        // in 4 s make 40 M leaves/s, not the mean of 100 and 25.
        const double ours = ourLeaves / ourTotal, theirs = theirLeaves / theirTotal;
        std::printf("overall: engine %.2f M leaves/s, stockfish %.2f M leaves/s, ratio %.3f (goal 0.15)\n", ours / 1e6,
                    theirs / 1e6, ours / theirs);
    }
    return allRight ? 0 : 1;
}
