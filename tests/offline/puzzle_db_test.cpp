// The puzzle database module over a fixture written by the test.
#include "event_loop.h"
#include "puzzleDb.h"
#include "puzzle_fixture.h"
#include "qstring_print.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace puzzlefixture;

namespace {

// Hashes the file's whole content, so two equal digests mean that the bytes did not change between
// the calls.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(PuzzleDb, RowsByOffsetClampedToTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("puzzles.db"));
    ASSERT_TRUE(writeDatabase(path, rows()));
    // Taken before the database is opened, to be compared after it is closed.
    const QByteArray before = digest(path);

    PuzzleDb db;
    QString error;
    ASSERT_TRUE(db.open(path, &error)) << error.toStdString();
    EXPECT_EQ(db.rowCount(), int(rows().size()));
    const struct {
        const char* name;
        int offset;
        // The index expected in rows(). Offsets count from zero and are clamped to 0 and size - 1:
        // 22833 gives the last row, -4 gives row 0.
        int row;
    } cases[] = {
        {"offset 1 is the second row", 1, 1},
        {"the last offset", int(rows().size()) - 1, int(rows().size()) - 1},
        {"beyond the table: its last row", 22833, int(rows().size()) - 1},
        {"below the table: its first row", -4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PuzzleRow> row = db.rowAt(c.offset);
        // An ASSERT, because the checks below dereference the optional.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->fen, rows()[size_t(c.row)].fen);
        EXPECT_EQ(row->moves, rows()[size_t(c.row)].moves);
        EXPECT_EQ(row->themes, rows()[size_t(c.row)].themes);
    }
    db.close();
    EXPECT_FALSE(db.isOpen());
    // Offset 1 was valid a moment ago; once closed, the module returns no row rather than a
    // clamped one.
    EXPECT_FALSE(db.rowAt(1));
    EXPECT_EQ(digest(path), before); // read-only: nothing was written
}

TEST(PuzzleDb, MissingEmptyAndForeignDatabases)
{
    QTemporaryDir dir;
    ensureTestApp();
    PuzzleDb db;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("none.db"));
    EXPECT_FALSE(db.open(missing, &error));
    // The message has to name the path that could not be opened.
    EXPECT_TRUE(error.contains(missing.toStdString().c_str()));
    EXPECT_FALSE(QFileInfo::exists(missing)); // never created

    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    ASSERT_TRUE(writeDatabase(empty, {}));
    // An empty table is a valid database: it opens and counts 0 rows. Clamping has no row to fall
    // back on, so rowAt gives nothing. The error pointer may be left out.
    ASSERT_TRUE(db.open(empty));
    EXPECT_EQ(db.rowCount(), 0);
    EXPECT_FALSE(db.rowAt(1));

    const QString text = dir.filePath(QStringLiteral("text.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    // The empty database is still open here. The failed open must leave the module closed, not
    // holding on to the earlier file.
    EXPECT_FALSE(db.open(text, &error));
    EXPECT_FALSE(db.isOpen());
}

TEST(PuzzleDb, KnightPromotionListingNumbersByThemeDescending)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("puzzles.db"));
    // All four rows share one position, so only the themes decide the order. The first has a
    // knight promotion with a move after it, the second promotes to a queen, the third ends on its
    // knight promotion, and the fourth promotes to a knight on its very first move. Only the first
    // and fourth are listed. Their numbers are places in the whole sorted table, hence 3 and 4 and
    // not 1 and 2.
    ASSERT_TRUE(writeDatabase(path, {
                                        {QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"), QStringLiteral("a1a2 b7b8n c1c2"), QStringLiteral("mateIn2")},
                                        {QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"), QStringLiteral("a1a2 b7b8q c1c2"), QStringLiteral("mateIn3")},
                                        {QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"), QStringLiteral("a1a2 b7b8n"), QStringLiteral("mateIn4")},
                                        {QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1"), QStringLiteral("a2a1n b1b2"), QStringLiteral("adv")},
                                    }));
    PuzzleDb db;
    ASSERT_TRUE(db.open(path));
    // Themes descending: mateIn4 1, mateIn3 2, mateIn2 3, adv 4; a knight
    // promotion as the last move is not followed by a move.
    EXPECT_EQ(db.knightPromotionLines(),
              QStringList({QStringLiteral("3 a1a2 b7b8n c1c2"), QStringLiteral("4 a2a1n b1b2")}));
}
