/*
 * Runs SQL on SQLite files through Qt's connection registry, where each Database object owns one
 * uniquely named connection. open registers and probes the connection, and close unregisters it.
 * Handles to it are fetched by name when needed and kept in short scopes, because Qt wants none
 * alive when a connection is removed. rows, firstRow and exec all go through query and differ in
 * the visitor they pass. Errors come back as text through an optional pointer.
 */
#include "database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace database {
namespace {

const QString Driver = QStringLiteral("QSQLITE");
// Counts up and is never lowered, so a connection name is not used twice in the process.
int g_connections = 0;

// Callers that do not want the reason pass null.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

Record::Record(QStringList columns, QVariantList values)
    : m_columns(std::move(columns)), m_values(std::move(values))
{
}

QVariant Record::value(const QString& column) const
{
    // The match is case-sensitive, and with duplicate column names the first one wins. A missing
    // value at that index also gives an invalid QVariant.
    const qsizetype i = m_columns.indexOf(column);
    return i < 0 ? QVariant() : m_values.value(i);
}

// Only chooses the name, such as database-1; nothing is registered with Qt until open.
Database::Database() : m_connection(QStringLiteral("database-%1").arg(++g_connections)) {}

Database::~Database() { close(); }

bool Database::open(const QString& path, Access access, QString* error)
{
    // The old database goes first, so it is closed even when the new path turns out to be
    // unusable.
    close();
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, QStringLiteral("no database file at ") + path);
        return false;
    }
    if (!info.isFile()) {
        setError(error, QStringLiteral("not a regular file: ") + path);
        return false;
    }
    // SQLite creates a missing file unless the open mode says otherwise; the
    // URI's mode keeps a file removed since the check above from coming back.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(access == Access::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    QString reason;
    {
        // db and probe live in this inner block so that they are gone before a failure reaches
        // close, which removes the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_connection);
        // Full encoding keeps characters such as ? or # in a file name from being read as the
        // start of the URI's query or fragment.
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // Without this option SQLite may take the whole URI as a plain file name and ignore its
        // mode.
        QString options = QStringLiteral("QSQLITE_OPEN_URI");
        if (access == Access::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            // SQLite reads the file only at the first statement.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
                reason = probe.lastError().text();
        }
    }
    if (!reason.isEmpty()) {
        setError(error, QStringLiteral("cannot open ") + path + QStringLiteral(": ") + reason);
        close();
        return false;
    }
    // Set on success only, so path() is empty after a failed open.
    m_path = path;
    return true;
}

// May be called repeatedly or before any open; it then just clears the path.
void Database::close()
{
    m_path.clear();
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // false asks for the handle without opening the connection. The block ends the handle's
        // life before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::isOpen() const
{
    // The name is checked first, because Qt would otherwise be asked for a connection it does not
    // know.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

bool Database::query(const QString& sql, const QVariantList& params, const RowVisitor& onRow, QString* error) const
{
    if (!isOpen()) {
        setError(error, QStringLiteral("database not open"));
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Must be set before the statement runs; rows already read then need not be cached.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        setError(error, m_path + QStringLiteral(": ") + q.lastError().text());
        return false;
    }
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        setError(error, m_path + QStringLiteral(": ") + q.lastError().text());
        return false;
    }
    // Statements without a result set end here, and onRow is not called for them.
    if (!q.isSelect())
        return true;
    const QSqlRecord shape = q.record();
    QStringList columns;
    for (int i = 0; i < shape.count(); ++i)
        columns.append(shape.fieldName(i));
    while (q.next()) {
        QVariantList values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values.append(q.value(i));
        // An empty onRow, as exec passes, reads every row and drops it. A visitor that stops early
        // still leads to a true result.
        if (onRow && !onRow(Record(columns, values)))
            break;
    }
    // A row that could not be stepped to ends the loop like the last one.
    if (q.lastError().isValid()) {
        setError(error, m_path + QStringLiteral(": ") + q.lastError().text());
        return false;
    }
    return true;
}

std::optional<QList<Record>> Database::rows(const QString& sql, const QVariantList& params, QString* error) const
{
    QList<Record> all;
    if (!query(sql, params, [&all](const Record& r) { all.append(r); return true; }, error))
        return std::nullopt;
    return all;
}

std::optional<Record> Database::firstRow(const QString& sql, const QVariantList& params, QString* error) const
{
    std::optional<Record> first;
    // Returning false stops after one row. An empty result and a failure both give nothing; error
    // tells them apart.
    if (!query(sql, params, [&first](const Record& r) { first = r; return false; }, error))
        return std::nullopt;
    return first;
}

bool Database::exec(const QString& sql, const QVariantList& params, QString* error)
{
    return query(sql, params, {}, error);
}

} // namespace database
