#include "puzzleDb.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

namespace {

const QString Driver = QStringLiteral("QSQLITE");
int g_connections = 0;

} // namespace

std::optional<PuzzleRow> queryPuzzleRow(const QSqlDatabase& db, int offset)
{
    if (!db.isOpen() || offset < 0)
        return std::nullopt;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT * FROM mates LIMIT 1 OFFSET ?")))
        return std::nullopt;
    q.addBindValue(offset);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    PuzzleRow row{r.value(QStringLiteral("FEN")).toString(), r.value(QStringLiteral("Moves")).toString(),
                  r.value(QStringLiteral("Themes")).toString()};
    if (row.fen.isEmpty() || row.moves.isEmpty())
        return std::nullopt;
    return row;
}

int clampOffset(int offset, int rowCount)
{
    return std::clamp(offset, 0, std::max(0, rowCount - 1));
}

PuzzleDb::PuzzleDb() : m_connection(QStringLiteral("puzzles-%1").arg(++g_connections)) {}

PuzzleDb::~PuzzleDb() { close(); }

bool PuzzleDb::open(const QString& path, QString* error)
{
    close();
    QString reason;
    // SQLite would create a missing file unless told to open read-only; check
    // first anyway so the reason names the file.
    if (!QFileInfo(path).isFile()) {
        reason = QStringLiteral("no puzzle database at ") + path;
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            reason = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM mates")) && q.next())
                m_rows = q.value(0).toInt();
            else
                reason = QStringLiteral("no table mates in ") + path + QStringLiteral(": ") + q.lastError().text();
        }
    }
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    close();
    return false;
}

void PuzzleDb::close()
{
    m_rows = 0;
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool PuzzleDb::isOpen() const { return QSqlDatabase::contains(m_connection) && database().isOpen(); }

QSqlDatabase PuzzleDb::database() const { return QSqlDatabase::database(m_connection, false); }

std::optional<PuzzleRow> PuzzleDb::rowAt(int offset) const
{
    if (m_rows <= 0 || !isOpen())
        return std::nullopt;
    return queryPuzzleRow(database(), clampOffset(offset, m_rows));
}

QStringList PuzzleDb::knightPromotionLines() const
{
    QStringList lines;
    if (!isOpen())
        return lines;
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT ROW_NUMBER() OVER(order by Themes desc) AS NoID, * FROM mates")))
        return lines;
    while (q.next()) {
        const QString moves = q.value(QStringLiteral("Moves")).toString();
        if (moves.contains(QStringLiteral("n ")))
            lines.append(q.value(QStringLiteral("NoID")).toString() + QLatin1Char(' ') + moves);
    }
    return lines;
}
