// The embedded database over files the test writes, and image sheets cut out
// of a small image.
#include "database.h"
#include "display.h"
#include "platform_support.h"
#include "storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using database::Access;
using database::Database;

// An empty file is an empty SQLite database.
QString emptyFile(const QTemporaryDir& dir, const QString& name)
{
    // Opening for writing is what puts the file on disk, with no bytes in it. It has to exist
    // beforehand, because Database::open() refuses a missing path even for read-write.
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    return f.fileName();
}

// Hashes the whole content, so equal digests before and after mean that no byte changed, not just
// that the size stayed the same.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(Database, OpeningNeverCreatesAndNamesWhatFailed)
{
    ensureApp();
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("text.db")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file needs content to be refused: with no bytes at all it would pass as an empty
    // database. 4096 times 'x' lacks the header SQLite looks for.
    text.write(QByteArray(4096, 'x'));
    text.close();
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a missing file", dir.filePath(QStringLiteral("none.db"))},
        {"a directory", dir.path()},
        {"a file that is no database", text.fileName()},
    };
    for (const auto& c : cases) {
        // Both modes run on each path, six failed opens in all, each on a fresh Database with its
        // own error text.
        for (Access access : {Access::ReadOnly, Access::ReadWrite}) {
            SCOPED_TRACE(std::string(c.name) + (access == Access::ReadOnly ? " read-only" : " read-write"));
            Database db;
            QString error;
            EXPECT_FALSE(db.open(c.path, access, &error));
            EXPECT_FALSE(db.isOpen());
            EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        }
    }
    // The read-write attempt is the one that could have left a file here, since SQLite by default
    // creates what it cannot find.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.db"))));
    Database closed;
    QString error;
    // A Database that was never opened gives an empty result with an error text, so callers need
    // no isOpen() check before asking.
    EXPECT_FALSE(closed.rows(QStringLiteral("SELECT 1"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Database, BoundValuesStayDataAndRowsComeAsRecords)
{
    ensureApp();
    QTemporaryDir dir;
    const QString path = emptyFile(dir, QStringLiteral("games.db"));
    Database db;
    QString error;
    ASSERT_TRUE(db.open(path, Access::ReadWrite, &error)) << error.toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE parties (date, eco)"), {}, &error)) << error.toStdString();
    // Pasted between quotes into the statement, this would end the literal and the value list and
    // then drop the table. Bound to a ? it is stored as plain text.
    const QString hostile = QStringLiteral("1900'); DROP TABLE parties; --");
    for (const QString& date : {QStringLiteral("1851"), hostile, QStringLiteral("1934")})
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO parties VALUES (?, ?)"), {date, QStringLiteral("C50")}));

    // The columns are asked for in the opposite order to the table's, so the columns() check below
    // shows that a record follows the query. ORDER BY rowid keeps insertion order, which puts the
    // hostile date at index 1.
    const auto all = db.rows(QStringLiteral("SELECT eco, date FROM parties WHERE eco = ? ORDER BY rowid"),
                             {QStringLiteral("C50")});
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3);
    EXPECT_EQ(all->at(1).text(QStringLiteral("date")), hostile);
    EXPECT_EQ(all->at(0).columns(), QStringList({QStringLiteral("eco"), QStringLiteral("date")}));
    // An unknown column is no failure: has() says false and value() gives an invalid QVariant.
    EXPECT_FALSE(all->at(0).has(QStringLiteral("moves")));
    EXPECT_FALSE(all->at(0).value(QStringLiteral("moves")).isValid());

    int seen = 0; // the reader stops where the visitor says
    EXPECT_TRUE(db.query(QStringLiteral("SELECT * FROM parties"), {}, [&seen](const database::Record&) {
        // True asks for the next row. The first call compares 1 < 2 and goes on, the second
        // compares 2 < 2 and stops, so the third row is not visited. Stopping early still counts
        // as success for query().
        return ++seen < 2;
    }));
    EXPECT_EQ(seen, 2);

    // firstRow() returns empty both for no match and for a failed query, and only the error text
    // tells them apart. It must therefore start out empty here.
    error.clear();
    EXPECT_FALSE(db.firstRow(QStringLiteral("SELECT * FROM parties WHERE date = ?"), {QStringLiteral("2000")}, &error));
    EXPECT_TRUE(error.isEmpty()) << "no row is no error";
    EXPECT_FALSE(db.rows(QStringLiteral("SELECT * FROM nothing"), {}, &error));
    EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("nothing"))) << error.toStdString();
}

TEST(Database, ReadOnlyRefusesWritesAndLeavesTheFileAsItWas)
{
    ensureApp();
    QTemporaryDir dir;
    const QString path = emptyFile(dir, QStringLiteral("mates.db"));
    {
        // The inner scope destroys the writer before the file is hashed and opened again.
        Database writer;
        ASSERT_TRUE(writer.open(path, Access::ReadWrite));
        ASSERT_TRUE(writer.exec(QStringLiteral("CREATE TABLE mates (FEN)")));
        ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO mates VALUES (?)"), {QStringLiteral("8/8 w")}));
    }
    const QByteArray before = digest(path);
    Database db;
    ASSERT_TRUE(db.open(path, Access::ReadOnly));
    QString error;
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO mates VALUES (?)"), {QStringLiteral("x")}, &error));
    EXPECT_FALSE(error.isEmpty());
    const auto row = db.firstRow(QStringLiteral("SELECT FEN FROM mates"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("FEN")), QStringLiteral("8/8 w"));
    // Closing comes before the second digest, so anything written on close would show up in the
    // comparison too.
    db.close();
    EXPECT_EQ(digest(path), before);
}

TEST(ImageSheet, FramesAreCutOutOfTheImage)
{
    ensureApp();
    QTemporaryDir dir;
    // The resource directory is a setting shared with other tests, so the old value is kept and
    // put back at the end.
    const QString resources = storage::resourceDir();
    storage::setResourceDir(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Art"));
    QImage image(70, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("Art/sheet.png"))));
    const QString path = QStringLiteral("Art/sheet.png");

    // Seven frames share the width of 70 evenly: 70 / 7 = 10, so frame i starts at 10 * i and the
    // last covers x from 60 up to 70.
    const auto row = display::imageSheetOfRow(path, 7);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->path, path);
    ASSERT_EQ(row->frames.size(), 7);
    EXPECT_EQ(row->frames[0], QRect(0, 0, 10, 10));
    EXPECT_EQ(row->frames[6], QRect(60, 0, 10, 10));

    // Given frames may differ in width and leave gaps. The second ends at 66 + 4 = 70, exactly on
    // the image's right edge, and is still accepted.
    const auto framed = display::imageSheetOfFrames(path, {QRect(0, 0, 40, 10), QRect(66, 0, 4, 10)});
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->frames[1], QRect(66, 0, 4, 10));

    // 60 + 20 = 80 runs past the width of 70, and one such frame is enough to refuse the sheet.
    EXPECT_FALSE(display::imageSheetOfFrames(path, {QRect(60, 0, 20, 10)})) << "a frame outside the image";
    EXPECT_FALSE(display::imageSheetOfRow(QStringLiteral("Art/none.png"), 7)) << "no image";
    // A count of zero leaves nothing to divide the width by and gives an empty result.
    EXPECT_FALSE(display::imageSheetOfRow(path, 0));
    storage::setResourceDir(resources);
}

} // namespace
