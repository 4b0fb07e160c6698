// Resolves every game of the historical PGN files on one thread and times it
// beside `pgn-extract -Wuci` on the same files, measured in the same run.
//   resolver-bench [DIR] (default: the shared history folder)
#include "resolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>

namespace {

// The move text of every game: its moves as the file writes them, without
// move numbers and result.
QStringList readGames(const QString& path)
{
    // An unreadable file counts as one without games; main fails only when no file yields a game.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    // Strips a number glued to its move: "12.e4" becomes "e4", while "12." and "12..." become
    // empty and are dropped below.
    static const QRegularExpression number(QStringLiteral("^\\d+\\.+"));
    QStringList games;
    QStringList tokens;
    bool inMoves = false;
    // Ends the current game. inMoves decides, not the tokens, so a game of only a result is kept
    // as an empty text, while tag lines alone give none.
    const auto flush = [&] {
        if (inMoves)
            games << tokens.join(QLatin1Char(' '));
        tokens.clear();
        inMoves = false;
    };
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // The Event tag alone separates games; blank lines do not, so the gap between tags and
        // moves splits nothing.
        if (line.startsWith(QLatin1String("[Event ")))
            flush();
        if (line.isEmpty() || line.startsWith(QLatin1Char('[')))
            continue;
        inMoves = true;
        for (QString token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            token.remove(number);
            if (token.isEmpty() || token == QLatin1String("1-0") || token == QLatin1String("0-1")
                || token == QLatin1String("1/2-1/2") || token == QLatin1String("*"))
                continue;
            tokens << token;
        }
    }
    flush();
    return games;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUENNET_SHARED_DIR "/data/history");
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.pgn")}, QDir::Files, QDir::Name);
    QStringList games;
    QStringList paths;
    for (const QString& name : files) {
        paths << QDir(dir).filePath(name);
        games += readGames(paths.back());
    }
    if (games.isEmpty()) {
        std::fprintf(stderr, "No games in %s\n", qPrintable(dir));
        return 1;
    }

    // The files are already read and split, so the timer covers resolving alone; one board serves
    // all the games.
    ModelBoard board;
    QElapsedTimer timer;
    timer.start();
    for (const QString& moves : games)
        resolveMoves(board, moves, QString(), true);
    const double resolverMs = double(timer.nsecsElapsed()) / 1e6;

    // Counting takes a second, untimed pass so that it adds nothing to the resolver's time.
    long plies = 0, unresolved = 0;
    qsizetype longest = 0;
    size_t longestSize = 0;
    for (qsizetype i = 0; i < games.size(); ++i) {
        const ResolvedGame game = resolveMoves(board, games[i], QString(), true);
        plies += long(game.plies.size());
        for (const PlyRecord& p : game.plies)
            unresolved += p.hasCells() ? 0 : 1;
        // Strictly greater keeps the first of equally long games; with no plies anywhere longest
        // stays 0, valid because games is not empty.
        if (game.plies.size() > longestSize) {
            longestSize = game.plies.size();
            longest = i;
        }
    }

    timer.restart();
    // The mean of many runs steadies a short measurement: 40 ms for all 200 gives 0.200 ms a run.
    const int longestRuns = 200;
    size_t longestPlies = 0;
    for (int k = 0; k < longestRuns; ++k)
        longestPlies = resolveMoves(board, games[longest], QString(), true).plies.size();
    const double longestMs = double(timer.nsecsElapsed()) / 1e6 / longestRuns;

    std::printf("games %lld, plies %ld, unresolved plies %ld\n", static_cast<long long>(games.size()), plies,
                unresolved);
    std::printf("resolver: %.0f ms\n", resolverMs);
    std::printf("longest game (%zu plies): %.3f ms\n", longestPlies, longestMs);

    QString pgnExtract = QStandardPaths::findExecutable(QStringLiteral("pgn-extract"));
    // Without a directory list the search covers PATH, which may lack /usr/games.
    if (pgnExtract.isEmpty())
        pgnExtract = QStandardPaths::findExecutable(QStringLiteral("pgn-extract"), {QStringLiteral("/usr/games")});
    // A missing tool is no failure: the resolver's own figures are already printed.
    if (pgnExtract.isEmpty()) {
        std::printf("pgn-extract not found: no ratio\n");
        return 0;
    }
    QProcess process;
    // Discarding the output keeps it from being piped through this process and buffered during the
    // timing.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    timer.restart();
    process.start(pgnExtract, QStringList{QStringLiteral("-Wuci"), QStringLiteral("-s")} + paths);
    // -1 waits without limit. A failed start or a crash ends the run with 1; the exit code itself
    // is not looked at.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        std::printf("pgn-extract failed: no ratio\n");
        return 1;
    }
    const double referenceMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("pgn-extract -Wuci: %.0f ms\n", referenceMs);
    // 300 ms against 400 ms prints 0.75: below 1 the resolver is faster. The reference time
    // includes the tool's own start and file reading.
    std::printf("ratio resolver / pgn-extract: %.2f (target at most 1)\n", resolverMs / referenceMs);
    return 0;
}
