#pragma once
// The embedded SQL database: SQLite files opened by path, statements with bound
// parameters, result rows as records keyed by column name. Everything runs
// synchronously on the caller's thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace database {

// One result row: its values in column order, reachable by column name.
class Record {
public:
    Record() = default;
    Record(QStringList columns, QVariantList values);
    // The value of a column; an invalid QVariant when the row has no such column.
    QVariant value(const QString& column) const;
    // The value as text ("" for NULL or no such column).
    QString text(const QString& column) const { return value(column).toString(); }
    bool has(const QString& column) const { return m_columns.contains(column); }
    const QStringList& columns() const { return m_columns; }
    const QVariantList& values() const { return m_values; }

private:
    QStringList m_columns;
    QVariantList m_values;
};

enum class Access { ReadOnly, ReadWrite };

// Called for each row in turn; returning false stops the reading there.
using RowVisitor = std::function<bool(const Record&)>;

// One open SQLite file. Not copyable; closes when it goes.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file. Opening never creates a file: a missing
    // path, or one that is not a regular file, fails with the path in `error`,
    // as does a file SQLite cannot read. Read-only access never writes to it.
    // An open database is closed first.
    bool open(const QString& path, Access access, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    // Runs one statement whose "?" placeholders take `params` in order (values
    // are always bound, never pasted into the text) and hands each result row
    // to `onRow`. False, with the statement's error in `error`, when the
    // database is closed or the statement fails; rows already handed over stay.
    bool query(const QString& sql, const QVariantList& params, const RowVisitor& onRow,
               QString* error = nullptr) const;
    // All result rows, or nothing on failure.
    std::optional<QList<Record>> rows(const QString& sql, const QVariantList& params = {},
                                      QString* error = nullptr) const;
    // The first result row; nothing when there is none or the statement fails
    // (`error` stays empty when there simply was no row).
    std::optional<Record> firstRow(const QString& sql, const QVariantList& params = {},
                                   QString* error = nullptr) const;
    // A statement without rows (or whose rows are not wanted). False with the
    // reason in `error` on failure, also for any write on a read-only database.
    bool exec(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

private:
    QString m_connection;
    QString m_path;
};

} // namespace database
