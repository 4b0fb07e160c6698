// The collection build's own steps: the table, the spellings, the game
// count of its check, and its archives as the app's zip reader opens them.
#include "collections.h"
#include "zip_damage.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds hand-made PGN text, table rows and archives to the steps of the collection build and
// compares what comes back, byte for byte or count for count. The text tests stay in memory, while
// the table and archive tests work in a temporary directory that goes away with the test. An
// archive test makes its zip with writeZip, unpacks one entry into a docs directory, then checks
// both the returned result and what lies on disk. No state passes from one test to the next.
TEST(Collections, SpellingsBecomeOneNameInWhiteAndBlackTagsOnly)
{
    const CollectionEntry e{"Morphy", "Morphy, Paul", "Morphy, Paul", {"Morphy, Paul ", "Morphy,P"}};
    // The event holds one spelling with its trailing space and the movetext comment holds the
    // other, so a plain replace over the whole text would change both. Line endings are mixed, and
    // the exact comparison below makes the step keep them.
    const QByteArray in = "[Event \"Morphy, Paul  match\"]\r\n[White \"Morphy, Paul \"]\r\n[Black \"Morphy,P\"]\r\n"
                          "[White \"Morphy, Alonzo\"]\n{Morphy,P}\n";
    const QByteArray want = "[Event \"Morphy, Paul  match\"]\r\n[White \"Morphy, Paul\"]\r\n[Black \"Morphy, Paul\"]\r\n"
                            "[White \"Morphy, Alonzo\"]\n{Morphy,P}\n";
    EXPECT_EQ(normaliseSpellings(in, e), want);
}

TEST(Collections, CountsGamesAndThoseWithAMovetextPair)
{
    // Three cases of movetext: full moves, a lone white move, and a bare result. The digits and
    // dots in the dates must not pass for move numbers.
    const QByteArray pgn = "[Event \"a\"]\n[Date \"1858.??.??\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
                           "[Event \"b\"]\n[Date \"1858.??.??\"]\n\n1. e4 1-0\n\n"
                           "[Event \"c\"]\n[Date \"1921.02.??\"]\n\n1-0\n";
    const GameCount c = countGames(pgn);
    EXPECT_EQ(c.games, 3);
    // The second game counts although black never replied, the third does not: 2 of 3.
    EXPECT_EQ(c.withMovetextPair, 2);
}

TEST(Collections, TableNeedsSafeKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.jsonl"));
    // WriteOnly truncates, so each call replaces the table, and the file closes with the lambda's
    // end, before the table is read.
    auto write = [&path](const QByteArray& text) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    // Title and name differ by one letter, so reading one for the other would show.
    write("{\"key\":\"Tal\",\"title\":\"Tal, Mikhail\",\"name\":\"Tal, Mihail\",\"spellings\":[\"Tal, Mihail\"]}\n");
    QString error;
    const auto ok = readCollectionTable(path, &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->first().name, QStringLiteral("Tal, Mihail"));
    write("{\"key\":\"../Tal\",\"title\":\"T\",\"name\":\"T\",\"spellings\":[\"T\"]}\n");
    EXPECT_FALSE(readCollectionTable(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral(":1:")));
}

TEST(Collections, ArchivesUnpackOnlyTheNamedEntryWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("Tal.zip"));
    QString error;
    ASSERT_TRUE(writeZip(zip, {{"Tal.db", QByteArray(100000, 'x')}, {"Tal.pgn", "pgn"}}, &error)) << error.toStdString();
    const QString docs = dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(docs);
    const zipreader::Result r = zipreader::unpack(zip, QStringLiteral("Tal.db"), docs);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).size(), 100000);
    struct Row {
        const char* name;
        const char* entry;
    } refused[] = {{"an entry the archive lacks", "Karpov.db"},
                   {"a path instead of a name", "../Tal.db"},
                   {"a name with a directory", "sub/Tal.db"}};
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        const zipreader::Result bad = zipreader::unpack(zip, QString::fromUtf8(row.entry), docs);
        EXPECT_FALSE(bad.ok);
        EXPECT_FALSE(bad.error.isEmpty());
    }
    // A damaged archive leaves no file under the entry's name.
    QFile f(zip);
    f.open(QIODevice::ReadWrite);
    QByteArray data = f.readAll();
    // Inside the first entry's compressed data, after its local header.
    for (int i = 40; i < 60; ++i)
        data[i] = char(data[i] ^ 0x5a);
    // readAll left the position at the end; without the seek the damaged bytes would be appended
    // and the good archive would stay in front of them.
    f.seek(0);
    f.write(data);
    f.close();
    // The copy from the good unpack has to go first, or the empty listing below would fail because
    // of it.
    QFile::remove(QDir(docs).filePath(QStringLiteral("Tal.db")));
    EXPECT_FALSE(zipreader::unpack(zip, QStringLiteral("Tal.db"), docs).ok);
    EXPECT_EQ(QDir(docs).entryList(QDir::Files), QStringList());
}

// Two bytes flipped anywhere in an entry's compressed data: the entry is
// unpacked as it was or not at all, never short. Some of these places
// inflate to a clean end before the entry's size, where the library's own
// checksum test never runs.
TEST(Collections, ADamagedEntryIsNeverKept)
{
    QTemporaryDir dir;
    QByteArray content;
    // Numbered rows keep the data from collapsing into one long run. Row 8, for example, begins
    // "8|1808|" and has the code C13, from 8 % 7 * 13.
    for (int i = 0; content.size() < 8192; ++i)
        content += QStringLiteral("%1|18%2|Morphy, Paul|Anderssen, Adolf|C%3|e4 e5 Nf3 Nc6 Bc4 Bc5 b4 Bxb4\n")
                       .arg(i)
                       .arg(i % 100, 2, 10, QLatin1Char('0'))
                       .arg(i % 7 * 13 % 100, 2, 10, QLatin1Char('0'))
                       .toLatin1();
    // The loop stops only after passing 8192, so the last row is cut to give an exact size.
    content.truncate(8192);
    const QString good = dir.filePath(QStringLiteral("good.zip"));
    QString error;
    ASSERT_TRUE(writeZip(good, {{"Tal.db", content}, {"Tal.pgn", "pgn"}}, &error)) << error.toStdString();
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray zip = f.readAll();
    const auto entry = zipdamage::firstEntry(zip);
    ASSERT_TRUE(entry);
    // Shows that the entry found is the database and not the three-byte one beside it.
    ASSERT_EQ(entry->uncompressedSize, content.size());

    const QString docs = dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(docs);
    const QString damaged = dir.filePath(QStringLiteral("Tal.zip"));
    int endingShort = 0;
    // The bound keeps at + 1 inside the entry: with 10 bytes, at runs from 0 to 8. Each pass
    // damages the intact bytes in memory, so damage never adds up.
    for (qsizetype at = 0; at + 1 < entry->size; ++at) {
        SCOPED_TRACE(at);
        endingShort += zipdamage::endsShort(zip, *entry, at);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(zipdamage::flipTwo(zip, *entry, at));
        out.close();
        const zipreader::Result r = zipreader::unpack(damaged, QStringLiteral("Tal.db"), docs);
        if (r.ok) {
            QFile unpacked(r.path);
            ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
            EXPECT_EQ(unpacked.readAll(), content) << "a damage that changes nothing unpacked";
            // A good unpack is removed so that the listing below must be empty after either
            // outcome.
            unpacked.remove();
        } else {
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("damaged entry"))) << r.error.toStdString();
        }
        // Hidden also catches a leftover under a dot name. The assert ends the test, since a
        // leftover would spoil each later pass.
        ASSERT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // Without one such place the loop could pass without having met the case it is there for.
    EXPECT_GT(endingShort, 0) << "no place of the data gave the short clean end";
}

// An unpack replaces a link at the entry's name, never writing through it.
TEST(Collections, AnUnpackReplacesALinkAtItsTarget)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("Tal.zip"));
    QString error;
    ASSERT_TRUE(writeZip(zip, {{"Tal.db", "database"}}, &error)) << error.toStdString();
    const QString outside = dir.filePath(QStringLiteral("outside.db"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QString docs = dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(docs);
    // The link lies inside docs and points out of it, to a file with other content.
    ASSERT_TRUE(QFile::link(outside, QDir(docs).filePath(QStringLiteral("Tal.db"))));
    const zipreader::Result r = zipreader::unpack(zip, QStringLiteral("Tal.db"), docs);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Reading r.path alone would not tell the two outcomes apart, as a write through the link
    // gives the same bytes there. So the link must be gone and the outside file must still hold
    // its own text.
    EXPECT_FALSE(QFileInfo(r.path).isSymLink());
    QFile unpacked(r.path);
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), QByteArray("database"));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}

} // namespace
