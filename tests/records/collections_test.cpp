// The collection build's own steps: the table, the spellings, the game
// count of its check, and its archives as the app's zip reader opens them.
#include "collections.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Collections, SpellingsBecomeOneNameInWhiteAndBlackTagsOnly)
{
    const CollectionEntry e{"Morphy", "Morphy, Paul", "Morphy, Paul", {"Morphy, Paul ", "Morphy,P"}};
    // The wrong spelling also stands in the Event tag and in a brace comment, and a different
    // Morphy has a White tag; all three must come through untouched. The mix of CRLF and LF line
    // ends must survive too, so only the two player values may differ between in and want.
    const QByteArray in = "[Event \"Morphy, Paul  match\"]\r\n[White \"Morphy, Paul \"]\r\n[Black \"Morphy,P\"]\r\n"
                          "[White \"Morphy, Alonzo\"]\n{Morphy,P}\n";
    const QByteArray want = "[Event \"Morphy, Paul  match\"]\r\n[White \"Morphy, Paul\"]\r\n[Black \"Morphy, Paul\"]\r\n"
                            "[White \"Morphy, Alonzo\"]\n{Morphy,P}\n";
    EXPECT_EQ(normaliseSpellings(in, e), want);
}

TEST(Collections, CountsGamesAndThoseWithAMovetextPair)
{
    // The second game has a single ply and still counts as having movetext; the third has nothing
    // but its result. That gives three games, two of them with the pair.
    const QByteArray pgn = "[Event \"a\"]\n[Date \"1858.??.??\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
                           "[Event \"b\"]\n[Date \"1858.??.??\"]\n\n1. e4 1-0\n\n"
                           "[Event \"c\"]\n[Date \"1921.02.??\"]\n\n1-0\n";
    const GameCount c = countGames(pgn);
    EXPECT_EQ(c.games, 3);
    EXPECT_EQ(c.withMovetextPair, 2);
}

TEST(Collections, TableNeedsSafeKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.jsonl"));
    // Each call truncates the file, so a table replaces the one before it. The QFile closes when
    // the lambda returns, which puts the text on disk before the table is read.
    auto write = [&path](const QByteArray& text) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    write("{\"key\":\"Tal\",\"title\":\"Tal, Mikhail\",\"name\":\"Tal, Mihail\",\"spellings\":[\"Tal, Mihail\"]}\n");
    QString error;
    const auto ok = readCollectionTable(path, &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->first().name, QStringLiteral("Tal, Mihail"));
    // The key holds a path step, so the whole read fails, and the error must carry the number of
    // the offending row as ":1:".
    write("{\"key\":\"../Tal\",\"title\":\"T\",\"name\":\"T\",\"spellings\":[\"T\"]}\n");
    EXPECT_FALSE(readCollectionTable(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral(":1:")));
}

TEST(Collections, ArchivesUnpackOnlyTheNamedEntryWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("Tal.zip"));
    QString error;
    // Tal.db goes in first because the damage done further down aims at the first entry's data.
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
    // readAll left the position at the end, so without the seek the data would be appended. The
    // XOR keeps the length, so the write covers the old bytes exactly.
    f.seek(0);
    f.write(data);
    f.close();
    // The good copy from the first unpack must go, or the folder listing below would find it and
    // say nothing about the damaged archive.
    QFile::remove(QDir(docs).filePath(QStringLiteral("Tal.db")));
    EXPECT_FALSE(zipreader::unpack(zip, QStringLiteral("Tal.db"), docs).ok);
    EXPECT_EQ(QDir(docs).entryList(QDir::Files), QStringList());
}

} // namespace
