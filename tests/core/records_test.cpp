// The sign-in record: token in secure storage, never on disk, expiry rule.
#include "event_loop.h"
#include "functions.h"
#include "globals.h"
#include "securestore.h"
#include "startup.h"
#include "storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives each test an empty documents directory and no stored token. The directory goes away with
// the fixture object, but the secure storage outlives the process, so its entry is removed by hand
// both before and after a test.
class SignInRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        // The process id keeps test programs running at the same time from sharing one entry.
        securestore::setService(QStringLiteral("quennet-test-%1").arg(QCoreApplication::applicationPid()));
        storage::setDocumentsDir(m_dir.path());
        securestore::remove(tokenKey());
    }
    void TearDown() override { securestore::remove(tokenKey()); }

    // A file that can't be opened and an empty one both come back as an empty array.
    QByteArray savesFile() const
    {
        QFile f(storage::pathFor(QStringLiteral("saves.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(SignInRecord, TokenGoesToSecureStorageOnly)
{
    // The slots are the token, its lifetime in seconds and the time it was saved in Unix seconds.
    // 31536000 is 365 days of 86400 seconds.
    TableSaves = QJsonArray{QStringLiteral("lip_secretToken1"), 31536000, 1700000000};
    ASSERT_TRUE(saveSaves());
    EXPECT_EQ(savesFile(), QByteArray(R"(["",31536000,1700000000])"));
    EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), QStringLiteral("lip_secretToken1"));

    // The global is emptied so that what follows must come from loading: the token from the store,
    // the numbers from the file.
    TableSaves = QJsonArray();
    loadSaves();
    EXPECT_EQ(TableSaves.at(0).toString(), QStringLiteral("lip_secretToken1"));
    EXPECT_EQ(TableSaves.at(1).toInt(), 31536000);
}

TEST_F(SignInRecord, OlderFileWithTokenIsMovedOffTheDisk)
{
    QFile f(storage::pathFor(QStringLiteral("saves.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SetUp left the store empty, so this token in the first slot is the only one loadSaves can
    // find.
    f.write(R"(["lip_oldToken1",5000000,1700000000])");
    // Closing flushes the text; loadSaves opens the same path on its own and could otherwise see
    // an empty file.
    f.close();

    loadSaves();
    EXPECT_EQ(TableSaves.at(0).toString(), QStringLiteral("lip_oldToken1"));
    EXPECT_FALSE(savesFile().contains("lip_oldToken"));
    EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), QStringLiteral("lip_oldToken1"));
}

// A record that rules its token out leaves the store unasked, but an older
// file's own token is still moved into the store.
TEST_F(SignInRecord, RuledOutRecordSkipsTheStoreButStillMovesAFileToken)
{
    // Answers no for whatever record it is given, so the lifetime and time used below play no part
    // in the outcome.
    const auto ruledOut = [](const QJsonArray&) { return false; };
    TableSaves = QJsonArray{QStringLiteral("lip_storedToken1"), 100, 1};
    ASSERT_TRUE(saveSaves());
    loadSaves(ruledOut);
    // The first slot stays empty although the store still holds the token; the next check shows
    // that skipping the store doesn't delete its entry.
    EXPECT_EQ(TableSaves, (QJsonArray{QString(), 100, 1}));
    EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), QStringLiteral("lip_storedToken1"));

    // Without this removal the token from the first half would still be in the store and would win
    // over the one in the file.
    securestore::remove(tokenKey());
    QFile f(storage::pathFor(QStringLiteral("saves.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(["lip_oldToken1",100,1])");
    f.close();
    loadSaves(ruledOut);
    EXPECT_EQ(TableSaves.at(0).toString(), QStringLiteral("lip_oldToken1"));
    EXPECT_FALSE(savesFile().contains("lip_oldToken"));
    EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), QStringLiteral("lip_oldToken1"));
}

TEST_F(SignInRecord, MissingOrBrokenFileGivesEmptyRecord)
{
    // An empty file, text that doesn't parse and a valid array without slots all end as the same
    // three-slot record. Its zero lifetime also fails the expiry rule.
    for (const QByteArray& content : {QByteArray(), QByteArray("not json"), QByteArray("[]")}) {
        QFile f(storage::pathFor(QStringLiteral("saves.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        loadSaves();
        EXPECT_EQ(TableSaves, (QJsonArray{QString(), 0, 0}));
    }
}

// Whatever secure storage holds, the file's first slot ends as "", and only a
// plausible token (printable ASCII, no blanks, bounded) is ever used.
TEST_F(SignInRecord, FileTokenNeverStaysAndOnlyPlausibleTokensAreUsed)
{
    // The limit is inclusive: exactly MaxTokenLength characters are kept, as the last row shows,
    // and one more makes the token unusable.
    const QString tooLong = QString(MaxTokenLength + 1, QLatin1Char('a'));
    const struct {
        const char* name;
        QString inStore; // "" for none
        QString inFile;
        QString used;
        // What the store holds after loading, "" for no entry. In the first overlong row it is "",
        // so loading also clears an unusable token out of the store.
        QString storedAfter;
    } rows[] = {
        {"the store's token wins and the file's is cleared", "abc1", "xyz1", "abc1", "abc1"},
        {"an older file's token moves into the store", "", "xyz1", "xyz1", "xyz1"},
        {"a token with CR/LF is no token", "", "lip_a\r\nX-Injected: 1", "", ""},
        {"a token with NUL is no token", "", QStringLiteral("lip_a") + QChar(0) + "b1", "", ""},
        {"a token with a blank is no token", "", "lip a1", "", ""},
        {"an overlong token in the store is no token", tooLong, "", "", ""},
        {"an overlong store token gives way to the file's", tooLong, "xyz1", "xyz1", "xyz1"},
        {"the longest plausible token is kept", QString(MaxTokenLength, QLatin1Char('b')), "",
         QString(MaxTokenLength, QLatin1Char('b')), QString(MaxTokenLength, QLatin1Char('b'))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows run in one fixture, so the token left by the row before has to go first.
        securestore::remove(tokenKey());
        // Skipping the write makes "" mean no entry at all, not an entry with empty text.
        if (!row.inStore.isEmpty()) {
            ASSERT_TRUE(securestore::write(tokenKey(), row.inStore));
        }
        QFile f(storage::pathFor(QStringLiteral("saves.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Building the text through QJsonDocument escapes CR, LF and NUL, so the file is valid
        // JSON and the token check, not the parser, has to reject them.
        f.write(QJsonDocument(QJsonArray{row.inFile, 200000, 1700000000}).toJson(QJsonDocument::Compact));
        f.close();

        TableSaves = QJsonArray();
        loadSaves();
        EXPECT_EQ(TableSaves.at(0).toString(), row.used);
        EXPECT_EQ(TableSaves.at(1).toInt(), 200000);
        const QJsonArray onDisk = QJsonDocument::fromJson(savesFile()).array();
        EXPECT_EQ(onDisk.at(0).toString(), QString());
        EXPECT_EQ(onDisk.at(1).toInt(), 200000) << "the rest of the record stays";
        EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), row.storedAfter);
    }
}

TEST_F(SignInRecord, ImplausibleTokenIsStoredAsNoToken)
{
    // A good token is stored first, so the empty store at the end shows that saving an unusable
    // token removes the earlier one. The save still reports success.
    ASSERT_TRUE(securestore::write(tokenKey(), QStringLiteral("lip_before1")));
    TableSaves = QJsonArray{QStringLiteral("lip_x\nAuthorization: y1"), 31536000, 1700000000};
    EXPECT_TRUE(saveSaves());
    EXPECT_EQ(TableSaves.at(0).toString(), QString());
    EXPECT_FALSE(securestore::read(tokenKey()).has_value());
    EXPECT_EQ(savesFile(), QByteArray(R"(["",31536000,1700000000])"));
}

// A FIFO never answers and a device never ends: records come only from
// regular files of a bounded size, anything else (a link too) reads as missing.
TEST_F(SignInRecord, OnlyBoundedRegularFilesAreRead)
{
    const QString path = storage::pathFor(QStringLiteral("saves.json"));
    const struct {
        const char* name;
        std::function<bool()> make;
    } rows[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"a link to an endless device", [&] { return QFile::link(QStringLiteral("/dev/zero"), path); }},
        {"a link to a record outside", [&] {
             // The target is a valid record on purpose: if the link were followed, 5 and 6 would
             // appear in place of the zeros.
             QFile f(QDir(m_dir.path()).filePath(QStringLiteral("outside.json")));
             return f.open(QIODevice::WriteOnly) && f.write(R"(["",5,6])") > 0 && QFile::link(f.fileName(), path);
         }},
        {"a directory", [&] { return QDir().mkdir(path); }},
        {"a file over the record limit", [&] {
             QFile f(path);
             // Resizing sets the length to 17825792 bytes without writing them one by one.
             return f.open(QIODevice::WriteOnly) && f.resize(17 * 1024 * 1024);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.make());
        TableSaves = QJsonArray();
        loadSaves();
        EXPECT_EQ(TableSaves, (QJsonArray{QString(), 0, 0}));
        // The path must be free for the next row. QFile::remove takes the FIFO, the file or the
        // link itself, not its target; rmdir takes the directory and simply fails for the other
        // rows.
        QFile::remove(path);
        QDir().rmdir(path);
    }
}

// A record write through a link replaces the link, never what it points to:
// a device, a FIFO, or a regular file outside the documents directory.
TEST_F(SignInRecord, RecordWriteReplacesALinkWhateverItPointsTo)
{
    const QString fifo = QDir(m_dir.path()).filePath(QStringLiteral("elsewhere.fifo"));
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("elsewhere.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString path = storage::pathFor(QStringLiteral("saves.json"));
    for (const QString& target : {fifo, file}) {
        SCOPED_TRACE(target.toStdString());
        {
            // The inner scope closes the file before saveSaves runs, and each round starts again
            // from the same known content.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(R"(["",1,2])");
        }
        // After the first round a regular file stands here, and QFile::link doesn't overwrite an
        // existing name.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        TableSaves = QJsonArray{QString(), 7, 8};
        EXPECT_TRUE(saveSaves());
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(savesFile(), QByteArray(R"(["",7,8])"));
        // Looks at the FIFO by its own path, in both rounds, so a target replaced by a regular
        // file would show up.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the link's target is left alone";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(R"(["",1,2])")) << "the file outside is left alone";
    }
}

TEST(TokenExpiry, DropsTokensWithLessThanADayLeft)
{
    const double t0 = 1700000000;
    const struct {
        const char* name;
        // Seconds, with elapsed counted from the moment of saving to the moment of the check.
        double lifetime, elapsed;
        bool valid;
    } rows[] = {{"a year-long token a day old", 31536000, 86400, true},
                {"at the last allowed second", 200000, 200000 - 86400, true},
                {"one second past", 200000, 200000 - 86400 + 1, false},
                {"lifetime under a day", 86399, 0, false},
                {"exactly a day, same second", 86400, 0, true},
                {"exactly a day, next second", 86400, 1, false},
                {"empty record", 0, t0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty record has 0 as its saved time too, so the check happens at 0 + t0 and the
        // token is long expired. For the other rows, 200000 - 86400 = 113600 elapsed seconds leave
        // exactly one day, which still counts; one more second leaves 86399, which doesn't.
        const double saved = row.lifetime == 0 ? 0 : t0;
        EXPECT_EQ(tokenStillValid(row.lifetime, saved, saved + row.elapsed), row.valid);
    }
}

TEST(VersionLine, EndsWithTheNoticeYears)
{
    // A later year is joined to NoticeFirstYear as a range, and the year comes from the argument,
    // so the result doesn't depend on the clock.
    EXPECT_TRUE(versionLine(2026).endsWith(QStringLiteral("%1-2026").arg(NoticeFirstYear)));
    EXPECT_TRUE(versionLine(NoticeFirstYear).endsWith(QString::number(NoticeFirstYear)));
    EXPECT_TRUE(versionLine(2030).contains(QStringLiteral("1.41")));
}

} // namespace
