/*
 * Builds the database and resource tree that the tests start the app from. A fixed table supplies
 * the rows, and a writer puts them into a new SQLite file through a connection named after the
 * path. The resource tree links to the built resources but has a Scene directory of its own. That
 * directory must exist before the database is written into it, so the full build runs the step
 * without a database first.
 */
#include "puzzle_fixture.h"

#include "event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace puzzlefixture {

// Tests pick rows by index through enum Offset, so inserting or moving a row changes which puzzle
// they get.
const std::vector<Row>& rows()
{
    // Each line checked by playing it out: the setup move, then the user's
    // and the opponent's moves, the last one mate.
    static const std::vector<Row> table{
        {"1r1rk3/5R1p/p2bpp1Q/8/8/4P1N1/P4PKP/5R2 b - - 0 29", "d6g3 h6f8", "mateIn1"},
        // After Ke3 Qg4 Kd3 the queen mates on f3, e2 or d4; Qf4 and Rhe2 stalemate.
        {"8/P7/6Q1/5P2/5k2/1KP5/P6R/8 b - - 0 59", "f4e3 g6g4 e3d3 g4f3", "mateIn2"},
        {"4k3/2r1b2Q/p3R3/5N2/8/4P3/P2r1PKP/5R2 b - - 0 33", "e8f8 h7g7 f8e8 e6e7 c7e7 g7e7", "mateIn3"},
        {"1nb1k2r/1pp2ppp/6q1/p3p3/P7/3P1Pn1/1PP2N1R/RNB1bB1K w k - 5 18", "h1g1 g3e2 g1h1 g6g1", "mateIn2"},
        {"3r3k/p5pp/5q2/2Q5/2N1P3/5P2/PPP3PP/3R1RK1 b - - 2 24", "f6c6 d1d8 c6e8 d8e8", "adv"},
        {"8/8/4pk2/7P/8/p5p1/r7/5K2 w - - 0 62", "f1e1 g3g2 h5h6 g2g1q", "mateIn2"},
    };
    return table;
}

bool writeDatabase(const QString& path, const std::vector<Row>& dbRows, QString* error)
{
    ensureTestApp(); // QtSql wants an application object before it loads its drivers
    // A file left from an earlier run would make CREATE TABLE fail.
    QFile::remove(path);
    const QString connection = QStringLiteral("fixture-") + path;
    bool ok = true;
    {
        // The block ends the lives of db and q before removeDatabase(), which QtSql requires of a
        // connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("CREATE TABLE mates (FEN TEXT, Moves TEXT, Themes TEXT)"));
        for (const Row& r : dbRows) {
            if (!ok)
                break;
            ok = q.prepare(QStringLiteral("INSERT INTO mates VALUES (?, ?, ?)"));
            q.addBindValue(r.fen);
            q.addBindValue(r.moves);
            q.addBindValue(r.themes);
            ok = ok && q.exec();
        }
        // A failed open() skips the CREATE, so its reason is in the connection's error; a failed
        // statement leaves it in the query's.
        if (!ok && error)
            *error = q.lastError().text() + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QString Resources::databasePath() const { return QDir(path()).filePath(QStringLiteral("Scene/puzzles.db")); }

void Resources::buildWithoutDatabase()
{
    const QDir real(QStringLiteral(QUENNET_RESOURCES_DIR));
    const QDir mine(path());
    for (const QFileInfo& entry : real.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // Linking Scene whole would make the test database land in the real directory.
        if (entry.fileName() != QLatin1String("Scene"))
            QFile::link(entry.absoluteFilePath(), mine.filePath(entry.fileName()));
    }
    mine.mkpath(QStringLiteral("Scene"));
    const QDir realScene(real.filePath(QStringLiteral("Scene")));
    for (const QFileInfo& entry : realScene.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() != QLatin1String("puzzles.db"))
            QFile::link(entry.absoluteFilePath(), mine.filePath(QStringLiteral("Scene/") + entry.fileName()));
    }
}

bool Resources::build(const std::vector<Row>& dbRows, QString* error)
{
    buildWithoutDatabase();
    return writeDatabase(databasePath(), dbRows, error);
}

} // namespace puzzlefixture
