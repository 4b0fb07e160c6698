/*
 * Reads and writes the parties table of a collection database. The group lists and the game list
 * open the file read-only, run one query and shape the rows in a callback, and they return nullopt
 * on failure so that callers can tell it from an empty result. yearValue and openingValue turn a
 * column into a group label, and listRecords has to select by the same rules or a group's count
 * would not match the games it opens. writeHistoryDb rebuilds the whole table from imported games,
 * while removeDoubleRows thins out an existing one.
 */
#include "historyDb.h"

#include "ECO.h"
#include "functions.h"
#include "historyImport.h"

#include "database.h"
#include "storage.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace {

QString yearValue(const QString& date)
{
    const QString v = mtrim(date);
    // Length alone decides: "1990" is kept, while "1990.05.12" and an empty date give no label and
    // fall out of the year list.
    return v.size() == 4 ? v : QString();
}

QString openingValue(const QString& eco)
{
    // Trimming comes before cutting, so a leading blank does not use up one of the three
    // characters. Fewer than three left means no opening.
    const QString v = mtrim(eco).left(3);
    return v.size() == 3 ? ecoToText(v) : QString();
}

// A collection database is a regular file of the documents directory: a
// link (whatever it points to), a FIFO or a device there is none, and SQLite
// would block on a FIFO.
bool openCollection(database::Database& db, const QString& path, database::Access access)
{
    return storage::isRegularFile(path) && db.open(path, access);
}

// Shared body of the year and opening lists. The SQL must select the wanted column first, since
// only value 0 of each row is passed to valueOf, and an empty label leaves the row uncounted.
std::optional<QList<historydb::Group>> groups(const QString& path, const QString& sql,
                                              QString (*valueOf)(const QString&))
{
    database::Database db;
    if (!openCollection(db, path, database::Access::ReadOnly))
        return std::nullopt;
    QList<historydb::Group> out;
    const bool ok = db.query(sql, {}, [&out, valueOf](const database::Record& row) {
        const QString v = valueOf(row.values().value(0).toString());
        if (!v.isEmpty())
            historydb::addToGroup(out, v);
        return true;
    });
    if (!ok)
        return std::nullopt;
    historydb::sortGroups(out);
    return out;
}

} // namespace

namespace historydb {

void addToGroup(QList<Group>& groups, const QString& label)
{
    // The search compares labels and not neighbouring rows, so equal names merge even when their
    // codes are far apart in the query order.
    auto it = std::find_if(groups.begin(), groups.end(), [&label](const Group& g) { return g.label == label; });
    if (it == groups.end())
        groups.append({label, 1});
    else
        ++it->count;
}

void sortGroups(QList<Group>& groups)
{
    // Labels are unique after addToGroup, so it does not matter that std::sort may reorder equal
    // elements.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.label < b.label; });
}

State checkState(const QString& path)
{
    // Checked apart from openCollection, whose false would not tell a missing file from one that
    // cannot be opened as a database.
    if (!storage::isRegularFile(path))
        return State::Missing;
    database::Database db;
    if (!openCollection(db, path, database::Access::ReadOnly))
        return State::Stale;
    const auto row = db.firstRow(QStringLiteral("SELECT * FROM parties"));
    if (!row || row->text(QStringLiteral("fen")).isEmpty())
        return State::Stale;
    return State::Current;
}

std::optional<QList<Group>> yearGroups(const QString& path)
{
    return groups(path, QStringLiteral("SELECT date FROM parties order by date"), yearValue);
}

std::optional<QList<Group>> openingGroups(const QString& path)
{
    return groups(path, QStringLiteral("SELECT eco FROM parties order by eco"), openingValue);
}

Filter filterOf(bool fromHistory, bool isNotECO, const QString& filterDate)
{
    // fromHistory wins over a given filterDate. Without either the filter is Nothing, which
    // listRecords answers with an empty list before it touches the file.
    if (fromHistory)
        return {Filter::Kind::All, {}};
    if (filterDate.isEmpty())
        return {Filter::Kind::Nothing, {}};
    return {isNotECO ? Filter::Kind::Year : Filter::Kind::Opening, filterDate};
}

std::optional<QList<CollectionRecord>> listRecords(const QString& path, const Filter& filter, int budgetMs)
{
    if (filter.kind == Filter::Kind::Nothing)
        return QList<CollectionRecord>();
    database::Database db;
    if (!openCollection(db, path, database::Access::ReadOnly))
        return std::nullopt;
    QString sql = QStringLiteral("SELECT * FROM parties");
    QVariantList params;
    if (filter.kind == Filter::Kind::Year) {
        // The dates that mtrim turns into the year: the year with at most one
        // blank on either side.
        sql += QStringLiteral(" WHERE date IN (?, ?, ?, ?)");
        const QString y = filter.value;
        const QString blank = QStringLiteral(" ");
        // For 1990 these are "1990", "1990 ", " 1990" and " 1990 ".
        params = {y, y + blank, blank + y, blank + y + blank};
    }
    sql += QStringLiteral(" ORDER BY date");
    QElapsedTimer clock;
    // Started before the query, so time SQLite spends sorting by date also counts against the
    // budget.
    clock.start();
    QList<CollectionRecord> out;
    const bool ok = db.query(sql, params, [&](const database::Record& row) {
        if (clock.elapsed() >= budgetMs)
            return false;
        auto col = [&row](const char* name) { return row.text(QLatin1String(name)); };
        // Openings are compared here and not in SQL because the table holds codes, while the
        // filter holds the name openingValue derives from them. Several codes may share one name.
        // Returning true skips this row and goes on reading.
        if (filter.kind == Filter::Kind::Opening && openingValue(col("eco")) != filter.value)
            return true;
        out.append(recordFromRow(col("row_id"), col("site"), col("date"), col("whiteName"), col("blackName"),
                                 col("winner"), col("eco"), col("moves"), col("fen")));
        return true;
    });
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace historydb

int writeHistoryDb(const QString& path, const QList<ImportedGame>& games, const ConsoleFn& console)
{
    int emptyFenCount = 0;
    // A link or a FIFO at the path gives way to a new file, never written through.
    if (!storage::isRegularFile(path) && storage::clearForWrite(path)) {
        // The file has to exist before the open below, because openCollection refuses a path that
        // is not a regular file. NewOnly makes the creation fail if something has appeared there
        // meanwhile, and the handle closes at the end of this block.
        QFile create(path); // an empty file opens as an empty database
        create.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    database::Database db;
    openCollection(db, path, database::Access::ReadWrite);
    // Statement results are ignored on purpose: the drop fails on a new file,
    // and a failed insert loses only its own row.
    db.exec(QStringLiteral("DROP TABLE parties;"));
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS parties (row_id, site, date, whiteName, blackName, winner, eco, moves, fen);"));
    // One transaction around all inserts spares SQLite a separate commit for each row.
    db.exec(QStringLiteral("BEGIN"));
    const QString insert = QStringLiteral("INSERT INTO parties VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A null QString would bind as NULL; every column holds text.
    auto text = [](const QString& v) { return QVariant(v.isNull() ? QStringLiteral("") : v); };
    for (const ImportedGame& g : games) {
        const CollectionRecord& r = g.record;
        // Games without a final position are counted but not stored. They would otherwise all
        // share the empty fen and collapse into one row below, and a first row without fen makes
        // checkState report Stale.
        if (r.fen.isEmpty()) {
            ++emptyFenCount;
            continue;
        }
        // The values are bound by position, so their order must follow the column list of the
        // CREATE statement above.
        db.exec(insert, {text(QString::number(r.id)), text(r.site), text(r.date), text(r.whiteName),
                         text(r.blackName), text(winnerColumn(r)), text(r.eco), text(r.moves), text(r.fen)});
    }
    db.exec(QStringLiteral("COMMIT"));
    // Keeps the earliest row of each final position: of rows 1, 2 and 3 with fens A, B and A, row
    // 3 goes. Rows removed here do not enter the returned count.
    db.exec(QStringLiteral("delete from parties where rowid not in (select min(rowid) from parties group by fen)"));
    if (console)
        console(QStringLiteral("emptyFenCount = \t") + QString::number(emptyFenCount));
    // Must stay after COMMIT, as SQLite refuses to vacuum inside a transaction.
    db.exec(QStringLiteral("vacuum"));
    return emptyFenCount;
}

bool removeDoubleRows(const QString& path)
{
    database::Database db;
    if (!openCollection(db, path, database::Access::ReadWrite))
        return false;
    // row_id is left out of the grouping, so copies of a game stored under different ids still
    // count as doubles. Unlike the cleanup after an import, games that merely end in the same
    // position are kept.
    db.exec(QStringLiteral("DELETE FROM parties WHERE rowid NOT IN (SELECT MIN(rowid) FROM parties GROUP BY site, "
                           "date, whiteName, blackName, winner, eco, moves, fen);"));
    db.exec(QStringLiteral("vacuum"));
    // True says that the database opened, whatever the two statements returned.
    return true;
}
