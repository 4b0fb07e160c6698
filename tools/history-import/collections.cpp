/*
 * Turns a table of players and a directory of PGN files into two zip archives per player and two
 * index files. For each entry buildCollections has buildOne unify the name tags, pack the PGN,
 * unpack it into a temporary directory, import it into a database there and pack that database
 * with the PGN. The steps depend on this order, since each works on what the one before produced.
 * Errors gather in one shared BuildReport and the loop goes on to the next entry, so a single run
 * can show the failures of several collections. The number of imported games is checked against
 * countGames, a separate count over the same text.
 */
#include "collections.h"

#include "historyDb.h"
#include "historyImport.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// The key is pasted into file paths, so "../x" must not pass. An empty key fails too, since the
// pattern needs at least one character.
bool isSafeKey(const QString& key)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return safe.match(key).hasMatch();
}

// Drops the single empty piece that follows a final newline: "a\nb\n" and "a\nb" both give two
// lines, while "a\n\n" keeps its blank second line. Empty data gives no lines. A carriage return
// stays at the end of its line.
QList<QByteArray> splitLines(const QByteArray& data)
{
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray jsonLine(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }

bool writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no test here: QSaveFile remembers a write error, and commit then
    // returns false and leaves an existing file as it was.
    f.write(data);
    return f.commit();
}

} // namespace

// The first bad line rejects the whole table. An empty file is no error and gives an empty list.
// The error pointer is written without a test, so it must not be null.
std::optional<QList<CollectionEntry>> readCollectionTable(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the collection table ") + path;
        return std::nullopt;
    }
    QList<CollectionEntry> table;
    int lineNo = 0;
    for (const QByteArray& line : splitLines(f.readAll())) {
        ++lineNo;
        // A line that is not a JSON object, a blank one included, becomes an empty object here.
        // Its key is then empty, so the check below reports it with its line number.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        CollectionEntry e{o.value(QStringLiteral("key")).toString(), o.value(QStringLiteral("title")).toString(),
                          o.value(QStringLiteral("name")).toString(), {}};
        for (const QJsonValue& v : o.value(QStringLiteral("spellings")).toArray())
            e.spellings.append(v.toString());
        if (!isSafeKey(e.key) || e.title.isEmpty() || e.name.isEmpty()) {
            *error = path + QStringLiteral(":") + QString::number(lineNo)
                   + QStringLiteral(": needs a safe key, a title and a name");
            return std::nullopt;
        }
        table.append(e);
    }
    return table;
}

QByteArray normaliseSpellings(const QByteArray& pgn, const CollectionEntry& entry)
{
    QByteArray out;
    out.reserve(pgn.size());
    const QByteArray name = entry.name.toUtf8();
    for (const QByteArray& line : splitLines(pgn)) {
        QByteArray l = line;
        // The carriage return is set aside so that the test for the closing quote and bracket also
        // works on files with Windows line ends. It is put back after the tag has been handled.
        const bool cr = l.endsWith('\r');
        if (cr)
            l.chop(1);
        for (const char* tag : {"[White \"", "[Black \""}) {
            if (!l.startsWith(tag) || !l.endsWith("\"]"))
                continue;
            const qsizetype start = qsizetype(qstrlen(tag));
            const QString value = pgn::decodeLine(l.mid(start, l.size() - start - 2));
            if (entry.spellings.contains(value))
                l = QByteArray(tag) + name + "\"]";
        }
        out += l;
        if (cr)
            out += '\r';
        out += '\n';
    }
    return out;
}

bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries, QString* error)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    {
        // The enclosing block destroys the archive object before the part file is renamed, so
        // nothing here still holds that file.
        QuaZip zip(part);
        if (!zip.open(QuaZip::mdCreate)) {
            *error = QStringLiteral("cannot create ") + part;
            return false;
        }
        for (const auto& [name, data] : entries) {
            QuaZipNewInfo info(name);
            info.dateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
            QuaZipFile file(&zip);
            // The fastest level: the archives build in a few seconds at about a
            // tenth more size than the default level gives.
            if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_BEST_SPEED)
                || file.write(data) != data.size()) {
                *error = QStringLiteral("cannot write ") + name + QStringLiteral(" into ") + part;
                return false;
            }
            file.close();
        }
        zip.close();
        // Closing writes the archive's central directory, so a failure such as a full disk may
        // show only now. The old archive is still untouched at this point.
        if (zip.getZipError() != 0) {
            *error = QStringLiteral("cannot finish ") + part;
            return false;
        }
    }
    // QFile::rename does not overwrite, so the old archive has to go first. A failed removal needs
    // no test: either there was no file, or the rename fails and reports it.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        *error = QStringLiteral("cannot rename ") + part;
        return false;
    }
    return true;
}

// A section is judged when the next Event tag arrives. If the first game has "1. e4 e5 2. Nf3" on
// one line and the second spreads the same moves over two lines, the result is 2 games, 1 with the
// pair. The test looks for plain substrings, so "11." and "12." on one line also satisfy it.
GameCount countGames(const QByteArray& pgn)
{
    GameCount count;
    bool pair = false;
    bool inGame = false;
    for (const QByteArray& raw : splitLines(pgn)) {
        if (raw.startsWith("[Event ")) {
            if (inGame && pair)
                ++count.withMovetextPair;
            inGame = true;
            pair = false;
            ++count.games;
        }
        if (raw.size() > 1 && raw.contains("1.") && raw.contains("2."))
            pair = true;
    }
    // The last section has no Event tag after it, so it is settled here.
    if (inGame && pair)
        ++count.withMovetextPair;
    return count;
}

namespace {

// One collection; errors go to the report.
void buildOne(const QString& sourceDir, const CollectionEntry& e, const QString& outDir, BuildReport& report,
              const LogFn& log)
{
    // Only records the error. Callers that cannot go on write "return fail(...)", while a refused
    // game or a wrong count calls it alone, so that the remaining checks still run and the archive
    // is still written.
    auto fail = [&report, &e](const QString& what) {
        report.ok = false;
        report.errors.append(e.key + QStringLiteral(": ") + what);
    };
    QFile src(QDir(sourceDir).filePath(e.key + QStringLiteral(".pgn")));
    if (!src.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + src.fileName());
    const QByteArray pgnData = normaliseSpellings(src.readAll(), e);
    const QString pgnName = e.key + QStringLiteral(".pgn");
    const QString oldZip = outDir + QStringLiteral("/Scene/history_old/") + e.key + QStringLiteral(".zip");
    QString error;
    if (!writeZip(oldZip, {{pgnName, pgnData}}, &error))
        return fail(error);

    // The import runs as the app's import screen does: on an empty documents
    // directory, unpacking the PGN from the archive just written.
    QTemporaryDir docs;
    const zipreader::Result unpacked = zipreader::unpack(oldZip, pgnName, docs.path());
    if (!unpacked.ok)
        return fail(unpacked.error);
    // The database lives in the temporary directory and vanishes with it on return, so its bytes
    // are read into memory before they are packed.
    const QString dbPath = docs.filePath(QStringLiteral("history.db"));
    const QList<ImportedGame> games = importCollection(unpacked.path, dbPath, e.name, e.key, {});

    const GameCount count = countGames(pgnData);
    int refused = 0;
    for (const ImportedGame& g : games) {
        if (g.record.fen.isEmpty() || !g.engineRefused.isEmpty()) {
            ++refused;
            // Names, date and reason are filled in by one arg call, so a percent sign in a
            // player's name is not taken for a placeholder. A game with both faults is counted
            // once and reported as a move that resolved nothing.
            fail(QStringLiteral("game %1 (%2 - %3, %4) refused: %5")
                     .arg(g.record.id)
                     .arg(g.record.whiteName, g.record.blackName, g.record.date,
                          g.record.fen.isEmpty() ? QStringLiteral("a move resolved nothing")
                                                 : QStringLiteral("the engine refused ") + g.engineRefused.join(u' ')));
        }
    }
    if (games.size() != count.withMovetextPair)
        fail(QStringLiteral("%1 games taken, %2 expected").arg(games.size()).arg(count.withMovetextPair));

    QFile db(dbPath);
    if (!db.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the import wrote no database"));
    const QByteArray dbData = db.readAll();
    int rows = 0;
    {
        // Rows left after the repeated positions went.
        const auto all = historydb::listRecords(dbPath, {}, 1 << 30);
        rows = all ? int(all->size()) : 0;
    }
    const QString zipPath = outDir + QStringLiteral("/Scene/history/") + e.key + QStringLiteral(".zip");
    if (!writeZip(zipPath, {{e.key + QStringLiteral(".db"), dbData}, {pgnName, pgnData}}, &error))
        return fail(error);

    // Totals grow only once both archives are written, so a collection that stopped early adds
    // nothing to them.
    report.games += count.games;
    report.taken += int(games.size());
    report.skippedByRule += count.games - count.withMovetextPair;
    // What is neither refused nor left as a row was a repeat: 100 taken, 2 refused and 95 rows
    // give 3. This reckons with no row for a refused game.
    report.repeated += int(games.size()) - refused - rows;
    report.rows += rows;
    if (log)
        log(QStringLiteral("%1: %2 games, %3 taken, %4 rows").arg(e.key).arg(count.games).arg(games.size()).arg(rows));
}

} // namespace

BuildReport buildCollections(const QString& sourceDir, const QList<CollectionEntry>& table, const QString& outDir,
                             const LogFn& log)
{
    BuildReport report;
    // Both directories must exist before the first archive is created in them. mkpath also makes
    // missing parents and accepts a directory that is already there.
    QDir().mkpath(outDir + QStringLiteral("/Scene/history"));
    QDir().mkpath(outDir + QStringLiteral("/Scene/history_old"));
    QByteArray players, titles;
    for (const CollectionEntry& e : table) {
        buildOne(sourceDir, e, outDir, report, log);
        // The player is listed even if his collection failed, because the report already marks the
        // whole build as failed.
        players += jsonLine({{QStringLiteral("username"), e.title}, {QStringLiteral("filename"), e.key}});
        if (e.title != e.name)
            titles += jsonLine({{e.title, e.name}});
    }
    if (!writeFile(outDir + QStringLiteral("/Scene/history/historyPlayers.txt"), players)
        || !writeFile(outDir + QStringLiteral("/Scene/history/historyTitles.txt"), titles)) {
        report.ok = false;
        report.errors.append(QStringLiteral("cannot write the player list or the title map"));
    }
    return report;
}
