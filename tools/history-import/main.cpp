// history-import: builds the historical collections into a resource
// directory with the app's own import code, and checks that no game is
// refused. With --reference it also times the reference tool on the same
// files (one thread, its output written too) and prints the ratio.
//
//   history-import --source DIR --table FILE --out DIR [--reference PGN_EXTRACT] [--stamp FILE]
#include "ECO.h"
#include "chessengine_brask.h"
#include "collections.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void out(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString option(const QStringList& args, const QString& name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// Milliseconds the reference takes for every file, one after the other; -1
// when it cannot run.
qint64 referenceMs(const QString& program, const QString& sourceDir, const QList<CollectionEntry>& table)
{
    QTemporaryDir tmp;
    QElapsedTimer clock;
    clock.start();
    for (const CollectionEntry& e : table) {
        QProcess p;
        p.start(program, {QStringLiteral("-s"), QStringLiteral("-Wuci"), QStringLiteral("-o"),
                          tmp.filePath(e.key + QStringLiteral(".uci")),
                          QDir(sourceDir).filePath(e.key + QStringLiteral(".pgn"))});
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
    }
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = option(args, QStringLiteral("--source"));
    const QString tablePath = option(args, QStringLiteral("--table"));
    const QString outDir = option(args, QStringLiteral("--out"));
    if (source.isEmpty() || tablePath.isEmpty() || outDir.isEmpty()) {
        out(QStringLiteral("usage: history-import --source DIR --table FILE --out DIR [--reference PGN_EXTRACT] "
                           "[--stamp FILE]"));
        return 2;
    }
    if (!QDir(source).exists()) {
        out(QStringLiteral("history-import: no PGN directory at ") + source);
        return 1;
    }
    QString error;
    const auto table = readCollectionTable(tablePath, &error);
    if (!table) {
        out(QStringLiteral("history-import: ") + error);
        return 1;
    }
    setECO();
    setEngineConsole([](const QString&) {}); // refusals are counted, not printed per move

    QElapsedTimer clock;
    clock.start();
    const BuildReport report = buildCollections(source, *table, outDir, {});
    const qint64 ownMs = clock.elapsed();
    for (const QString& e : report.errors)
        out(QStringLiteral("history-import: ") + e);
    out(QStringLiteral("history-import: %1 collections, %2 games, %3 taken, %4 skipped (no line with 1. and 2.), "
                       "%5 repeated positions, %6 rows")
            .arg(table->size())
            .arg(report.games)
            .arg(report.taken)
            .arg(report.skippedByRule)
            .arg(report.repeated)
            .arg(report.rows));
    if (!report.ok)
        return 1;

    const QString reference = option(args, QStringLiteral("--reference"));
    if (!reference.isEmpty()) {
        const qint64 refMs = referenceMs(reference, source, *table);
        if (refMs <= 0)
            out(QStringLiteral("bench: the reference ") + reference + QStringLiteral(" did not run"));
        else
            out(QStringLiteral("bench: collections %1 ms, pgn-extract -Wuci %2 ms, ratio %3 (target at most 3)")
                    .arg(ownMs)
                    .arg(refMs)
                    .arg(double(ownMs) / double(refMs), 0, 'f', 2));
    }
    const QString stamp = option(args, QStringLiteral("--stamp"));
    if (!stamp.isEmpty()) {
        QFile f(stamp);
        if (f.open(QIODevice::WriteOnly))
            f.write("ok\n");
    }
    return 0;
}
