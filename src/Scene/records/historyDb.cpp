#include "historyDb.h"

#include "ECO.h"
#include "functions.h"
#include "historyImport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

namespace {

const QString Driver = QStringLiteral("QSQLITE");

// One named connection for the life of a scope; removed when it ends.
class Connection {
public:
    Connection(const QString& path, bool readOnly)
    {
        static int counter = 0;
        m_name = QStringLiteral("collection-%1").arg(++counter);
        // SQLite creates a missing file even for a reader unless it is opened
        // read-only; check first so that opening never leaves an empty file.
        if (readOnly && !QFileInfo(path).isFile())
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~Connection()
    {
        if (!QSqlDatabase::contains(m_name))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

QString yearValue(const QString& date)
{
    const QString v = mtrim(date);
    return v.size() == 4 ? v : QString();
}

QString openingValue(const QString& eco)
{
    const QString v = mtrim(eco).left(3);
    return v.size() == 3 ? ecoToText(v) : QString();
}

std::optional<QList<historydb::Group>> groups(const QString& path, const QString& sql,
                                              QString (*valueOf)(const QString&))
{
    Connection c(path, true);
    if (!c.isOpen())
        return std::nullopt;
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return std::nullopt;
    QList<historydb::Group> out;
    while (q.next()) {
        const QString v = valueOf(q.value(0).toString());
        if (v.isEmpty())
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&v](const historydb::Group& g) { return g.label == v; });
        if (it == out.end())
            out.append({v, 1});
        else
            ++it->count;
    }
    std::sort(out.begin(), out.end(),
              [](const historydb::Group& a, const historydb::Group& b) { return a.label < b.label; });
    return out;
}

} // namespace

namespace historydb {

State checkState(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return State::Missing;
    Connection c(path, true);
    if (!c.isOpen())
        return State::Stale;
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("SELECT * FROM parties LIMIT 1")) || !q.next())
        return State::Stale;
    const int fen = q.record().indexOf(QStringLiteral("fen"));
    if (fen < 0 || q.value(fen).toString().isEmpty())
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
    Connection c(path, true);
    if (!c.isOpen())
        return std::nullopt;
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT * FROM parties");
    if (filter.kind == Filter::Kind::Year)
        // The dates that mtrim turns into the year: the year with at most one
        // blank on either side.
        sql += QStringLiteral(" WHERE date IN (?, ?, ?, ?)");
    sql += QStringLiteral(" ORDER BY date");
    if (!q.prepare(sql))
        return std::nullopt;
    if (filter.kind == Filter::Kind::Year) {
        const QString y = filter.value;
        const QString blank = QStringLiteral(" ");
        for (const QString& v : {y, y + blank, blank + y, blank + y + blank})
            q.addBindValue(v);
    }
    if (!q.exec())
        return std::nullopt;
    const QSqlRecord rec = q.record();
    const int cols[9] = {rec.indexOf(QStringLiteral("row_id")),    rec.indexOf(QStringLiteral("site")),
                         rec.indexOf(QStringLiteral("date")),      rec.indexOf(QStringLiteral("whiteName")),
                         rec.indexOf(QStringLiteral("blackName")), rec.indexOf(QStringLiteral("winner")),
                         rec.indexOf(QStringLiteral("eco")),       rec.indexOf(QStringLiteral("moves")),
                         rec.indexOf(QStringLiteral("fen"))};
    auto col = [&q, &cols](int i) { return cols[i] < 0 ? QString() : q.value(cols[i]).toString(); };
    QElapsedTimer clock;
    clock.start();
    QList<CollectionRecord> out;
    while (q.next()) {
        if (clock.elapsed() >= budgetMs)
            break;
        if (filter.kind == Filter::Kind::Opening && openingValue(col(6)) != filter.value)
            continue;
        out.append(recordFromRow(col(0), col(1), col(2), col(3), col(4), col(5), col(6), col(7), col(8)));
    }
    return out;
}

} // namespace historydb

int writeHistoryDb(const QString& path, const QList<ImportedGame>& games, const ConsoleFn& console)
{
    int emptyFenCount = 0;
    {
        Connection c(path, false);
        QSqlDatabase db = c.db();
        QSqlQuery q(db);
        // Statement results are ignored on purpose: the drop fails on a new
        // file, and a failed insert loses only its own row.
        q.exec(QStringLiteral("DROP TABLE parties;"));
        q.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS parties (row_id, site, date, whiteName, blackName, winner, eco, moves, fen);"));
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO parties VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const ImportedGame& g : games) {
            const CollectionRecord& r = g.record;
            if (r.fen.isEmpty()) {
                ++emptyFenCount;
                continue;
            }
            const QString values[9] = {QString::number(r.id), r.site,  r.date,  r.whiteName, r.blackName,
                                       winnerColumn(r),       r.eco,   r.moves, r.fen};
            for (int i = 0; i < 9; ++i)
                // An empty QString would bind as NULL; every column holds text.
                insert.bindValue(i, values[i].isNull() ? QStringLiteral("") : values[i]);
            insert.exec();
        }
        db.commit();
        q.exec(QStringLiteral("delete from parties where rowid not in (select min(rowid) from parties group by fen)"));
        if (console)
            console(QStringLiteral("emptyFenCount = \t") + QString::number(emptyFenCount));
        q.exec(QStringLiteral("vacuum"));
    }
    return emptyFenCount;
}

bool removeDoubleRows(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    Connection c(path, false);
    if (!c.isOpen())
        return false;
    QSqlQuery q(c.db());
    q.exec(QStringLiteral("DELETE FROM parties WHERE rowid NOT IN (SELECT MIN(rowid) FROM parties GROUP BY site, "
                          "date, whiteName, blackName, winner, eco, moves, fen);"));
    q.exec(QStringLiteral("vacuum"));
    return true;
}
