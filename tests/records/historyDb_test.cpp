// The collection database as the year list and the game list read it, and
// the duplicate-row removal.
#include "ECO.h"
#include "database.h"
#include "historyDb.h"
#include "historyImport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One row of the table as UTF-8 text. Blanks around a date or a code are kept as written, because
// the tests check how the readers treat them.
struct Row {
    const char* rowId;
    const char* date;
    const char* winner;
    const char* eco;
    const char* fen;
};

// A collection database with these rows (other columns filled in).
QString makeDb(const QTemporaryDir& dir, const QString& name, const std::vector<Row>& rows)
{
    const QString path = dir.filePath(name);
    // SQLite takes a file of zero bytes for an empty database, so the table can be created in it.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    database::Database db;
    EXPECT_TRUE(db.open(path, database::Access::ReadWrite));
    // The columns have no type, so SQLite keeps the bound texts as they are and "B90 " does not
    // lose its blank. row_id is an ordinary column, not SQLite's own rowid. The INSERT below names
    // no columns and therefore depends on this order.
    db.exec(QStringLiteral("CREATE TABLE parties (row_id, site, date, whiteName, blackName, winner, eco, moves, fen)"));
    for (const Row& r : rows)
        db.exec(QStringLiteral("INSERT INTO parties VALUES (?, 'Site', ?, 'W', 'B', ?, ?, 'e4', ?)"),
                {QString::fromUtf8(r.rowId), QString::fromUtf8(r.date), QString::fromUtf8(r.winner),
                 QString::fromUtf8(r.eco), QString::fromUtf8(r.fen)});
    return path;
}

class HistoryDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setECO(); }
    // GoogleTest builds a new fixture for each test, so file names need to differ only within one
    // test. The directory goes when the fixture does.
    QTemporaryDir dir;
};

TEST_F(HistoryDb, YearCountsAgreeWithTheRowsTheyOpen)
{
    const QString path = makeDb(dir, QStringLiteral("y.db"),
                                {{"1", "1858", "white", "B20", "f1"},
                                 {"2", " 1858", "black", "B99", "f2"},
                                 {"3", "1858 ", "draw", "B90 ", "f3"},
                                 {"4", "1858  ", "", "B9", "f4"},
                                 {"5", "1858.01.01", "", "Z99", "f5"},
                                 {"6", "1859", "", "C60", "f6"}});
    // Six rows must give just two groups: the full date 1858.01.01 does not get a label of its
    // own.
    const auto years = historydb::yearGroups(path);
    ASSERT_TRUE(years);
    ASSERT_EQ(years->size(), 2);
    EXPECT_EQ(years->at(0).label, QStringLiteral("1858"));
    EXPECT_EQ(years->at(0).count, 3);
    // The first flag asks for the whole collection, the second chooses between year (true) and
    // opening (false), and the last argument is the value. The list must be as long as the count
    // its group showed.
    const auto rows = historydb::listRecords(path, historydb::filterOf(false, true, QStringLiteral("1858")));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 3);

    const auto openings = historydb::openingGroups(path);
    ASSERT_TRUE(openings);
    // Joining label and count lets one comparison check names, counts and order. Five of the six
    // rows are counted (1 + 3 + 1), and a code without a name stands under the code itself.
    QStringList labels;
    for (const historydb::Group& g : *openings)
        labels << g.label + QLatin1Char('=') + QString::number(g.count);
    // B20, B99 and "B90 " share one name; B9 is too short; Z99 has no name.
    EXPECT_EQ(labels, (QStringList{"Ruy Lopez (Spanish opening)=1", "Sicilian defence=3", "Z99=1"}));
    // The filter is given the name, not a code, so it has to find again each code that was counted
    // under that name.
    const auto sicilian =
        historydb::listRecords(path, historydb::filterOf(false, false, QStringLiteral("Sicilian defence")));
    ASSERT_TRUE(sicilian);
    ASSERT_EQ(sicilian->size(), 3);
    // Winner column to the card's winner and status.
    for (const CollectionRecord& r : *sicilian)
        if (r.id == 1) {
            EXPECT_EQ(r.winner, QStringLiteral("white"));
        }
    const auto draws = historydb::listRecords(path, historydb::filterOf(false, true, QStringLiteral("1858")));
    // The checks in the loop would pass unnoticed if no draw came back, so the flag proves that
    // one did. A draw is shown in the status and leaves the winner empty.
    bool sawDraw = false;
    for (const CollectionRecord& r : *draws)
        if (r.status == QLatin1String("draw")) {
            sawDraw = true;
            EXPECT_TRUE(r.winner.isEmpty());
        }
    EXPECT_TRUE(sawDraw);
}

TEST_F(HistoryDb, FiltersAreBoundNeverPasted)
{
    const QString path = makeDb(dir, QStringLiteral("q.db"), {{"1", "1858", "", "C60", "f1"}});
    // Pasted between quotes, the first value would make the condition true for the row, and the
    // second would end the statement and drop the table.
    for (const char* value : {"1858' OR '1'='1", "x'); DROP TABLE parties; --"}) {
        SCOPED_TRACE(value);
        const auto rows = historydb::listRecords(path, historydb::filterOf(false, true, QString::fromUtf8(value)));
        // A result that is present but empty means that the query ran and matched nothing, which
        // differs from a failed read.
        ASSERT_TRUE(rows);
        EXPECT_TRUE(rows->isEmpty());
    }
    // Finding the row here also shows that the table outlived the second value above.
    EXPECT_EQ(historydb::listRecords(path, historydb::filterOf(true, true, {}))->size(), 1);
    // A year or opening filter without a value takes no row.
    EXPECT_TRUE(historydb::listRecords(path, historydb::filterOf(false, true, {}))->isEmpty());
}

TEST_F(HistoryDb, StateOfTheUnpackedFile)
{
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    // The reads come before the check for the file, since SQLite by default creates a database
    // that it is asked to open.
    EXPECT_EQ(historydb::checkState(missing), historydb::State::Missing);
    EXPECT_FALSE(historydb::yearGroups(missing));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "reading created the file";

    // A current database has a row with a position. An empty fen, or a table without rows, makes
    // it stale.
    EXPECT_EQ(historydb::checkState(makeDb(dir, QStringLiteral("ok.db"), {{"1", "1858", "", "C60", "f"}})),
              historydb::State::Current);
    EXPECT_EQ(historydb::checkState(makeDb(dir, QStringLiteral("e.db"), {{"1", "1858", "", "C60", ""}})),
              historydb::State::Stale);
    EXPECT_EQ(historydb::checkState(makeDb(dir, QStringLiteral("n.db"), {})), historydb::State::Stale);
    const QString garbage = dir.filePath(QStringLiteral("g.db"));
    QFile g(garbage);
    g.open(QIODevice::WriteOnly);
    g.write("this is no database at all, just some text");
    g.close();
    EXPECT_EQ(historydb::checkState(garbage), historydb::State::Stale);
    EXPECT_FALSE(historydb::yearGroups(garbage));
    // No table parties: the groups fail rather than show nothing.
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    // The temporary QFile creates the file and closes it again at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_FALSE(historydb::openingGroups(empty));

    // Only a regular file itself is an unpacked database: a link, even to a
    // current one, or a FIFO (which SQLite would wait on) counts as missing.
    const QString link = dir.filePath(QStringLiteral("link.db"));
    // ok.db was found current above, so only its being a link can make this path count as missing.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ok.db")), link));
    const QString fifo = dir.filePath(QStringLiteral("fifo.db"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {link, fifo}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(historydb::checkState(path), historydb::State::Missing);
        EXPECT_FALSE(historydb::yearGroups(path));
        EXPECT_FALSE(historydb::listRecords(path, historydb::filterOf(true, true, {})));
    }
}

TEST_F(HistoryDb, RemoveDoubleRowsKeepsTheFirstOfRowsEqualButForRowId)
{
    const QString path = makeDb(dir, QStringLiteral("Vennick.db"),
                                {{"1", "1858", "", "C60", "f"}, {"2", "1858", "", "C60", "f"},
                                 {"3", "1858", "", "C60", "g"}});
    ASSERT_TRUE(removeDoubleRows(path));
    const auto rows = historydb::listRecords(path, historydb::filterOf(true, true, {}));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // The ids 1 and 3 show that the first of the equal rows survives and that the rest are not
    // renumbered.
    EXPECT_EQ(rows->at(0).id, 1);
    EXPECT_EQ(rows->at(1).id, 3);
    const QString missing = dir.filePath(QStringLiteral("none.db"));
    EXPECT_FALSE(removeDoubleRows(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
