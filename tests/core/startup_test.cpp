// Start-up as the user meets it: the real binary, its files and the keyring.
#include "app_driver.h"
#include "fake_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// Compared as exact text in several tests, so spacing and number format count too. Slots are
// numbered from 1: index 21 is slot 22, the run counter.
const QString FirstStartRecord = QStringLiteral(
    R"([8,600,0,"random",10,0,"random","en",0,1,false,0,"black",15,"",1,1,"","white",0,0,1,1,0])");

// A file that cannot be opened reads as empty. Parsed, that gives an empty array, so a check on
// the size or on a stored value tells it from a real record.
QByteArray readDoc(const QString& dir, const QString& name)
{
    QFile f(QDir(dir).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed assert leaves only this helper, and the
// calling test goes on. The file is closed on return, so its content is complete before the app
// starts.
void writeDoc(const QString& dir, const QString& name, const QByteArray& data)
{
    QFile f(QDir(dir).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// One start and a clean quit; the settings file as it was left.
QByteArray startOnce(AppDriver& app, const QStringList& args = {})
{
    // EXPECT and not ASSERT, because the function returns a value. The file is read only after
    // quit, when the app can no longer write to it.
    EXPECT_TRUE(app.start(args));
    EXPECT_TRUE(app.send(QStringLiteral("screen")).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(app.quit(), 0);
    return readDoc(app.documentsDir(), QStringLiteral("settings.json"));
}

TEST(Startup, FirstStartWritesTheDefaultsAndLaterStartsOnlyCount)
{
    // One driver for both starts, so the second finds the documents of the first. Neither "nl-BE"
    // nor "nl" is a language the app takes, which leaves "en" in slot 8.
    AppDriver app;
    const QStringList device{QStringLiteral("--device-language"), QStringLiteral("nl-BE"),
                             QStringLiteral("--device-locale"), QStringLiteral("nl")};
    EXPECT_EQ(QString::fromUtf8(startOnce(app, device)), FirstStartRecord);

    // Only the run counter may move, from 1 to 2. The counter in slot 10 stays at 1, as it counts
    // starts only while the rated flag is set.
    QJsonArray second = QJsonDocument::fromJson(startOnce(app, device)).array();
    QJsonArray expected = QJsonDocument::fromJson(FirstStartRecord.toUtf8()).array();
    expected[21] = 2;
    EXPECT_EQ(second, expected);
}

TEST(Startup, LanguageComesFromEitherDeviceText)
{
    // The rows cover the locale deciding against the interface language (de), the region part
    // deciding in "en-PT" (pt), no match at all (en), and an empty locale with an underscore in
    // the other text (ja).
    const struct {
        const char* ui;
        const char* locale;
        const char* lang;
    } rows[] = {{"fr-CA", "de", "de"}, {"en-PT", "en", "pt"}, {"nl-BE", "nl", "en"}, {"ja_JP", "", "ja"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ui);
        // A fresh driver for each row, because a language stored by an earlier start would be kept
        // and the device texts would no longer decide.
        AppDriver app;
        const QByteArray file = startOnce(app, {QStringLiteral("--device-language"), QString::fromLatin1(row.ui),
                                                QStringLiteral("--device-locale"), QString::fromLatin1(row.locale)});
        EXPECT_EQ(QJsonDocument::fromJson(file).array().at(7).toString(), QString::fromLatin1(row.lang));
    }
}

TEST(Startup, StoredValuesAndTheirRules)
{
    AppDriver app;
    // Slot 5 of 20 reads as 15 but stays in the file; a rated app counts starts;
    // a wrong type in slot 14 counts as missing.
    writeDoc(app.documentsDir(), QStringLiteral("settings.json"),
             R"([1,300,2,"white",20,5,"random","ru",1,98,true,0,"white","x","e2e4",0,2,"","black",3,4,7,0,1])");
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.global(QStringLiteral("HumanTimeSet")).toInt(), 15);
    // The record holds 98 with the rated flag true, so this start makes it 99.
    EXPECT_EQ(app.global(QStringLiteral("LikeAppCounter")).toInt(), 99);
    EXPECT_TRUE(app.global(QStringLiteral("AppRated")).toBool());
    // Slot 14 held the text "x". The default 15 takes its place in the global and, as checked
    // after the quit, in the file as well.
    EXPECT_EQ(app.global(QStringLiteral("OfflineAiSkill")).toInt(), 15);
    EXPECT_EQ(app.global(QStringLiteral("Lang")).toString(), QStringLiteral("ru"));
    EXPECT_EQ(app.quit(), 0);
    QJsonArray record = QJsonDocument::fromJson(readDoc(app.documentsDir(), QStringLiteral("settings.json"))).array();
    // The 15 that slot 5 reads as is not written back over the stored 20. The run counter goes
    // from 7 to 8.
    EXPECT_EQ(record.at(4).toInt(), 20);
    EXPECT_EQ(record.at(13).toInt(), 15);
    EXPECT_EQ(record.at(21).toInt(), 8);

    // The second start brings the rated counter from 99 to 100, the limit at which the flag is
    // cleared and the counter begins again at 1.
    ASSERT_TRUE(app.start());
    EXPECT_FALSE(app.global(QStringLiteral("AppRated")).toBool());
    EXPECT_EQ(app.global(QStringLiteral("LikeAppCounter")).toInt(), 1);
    EXPECT_EQ(app.quit(), 0);
}

TEST(Startup, CorruptSettingsFileGivesDefaults)
{
    // Four ways to be no record: valid JSON that is not an array, an array cut off in the middle,
    // an empty array, and bytes that are no JSON. Each has to end in the same text as a first
    // start, run counter 1 included.
    for (const QByteArray& bad : {QByteArray("{\"a\":1}"), QByteArray("[8,600,"), QByteArray("[]"), QByteArray("\xff\xfe")}) {
        SCOPED_TRACE(bad.toStdString());
        AppDriver app;
        writeDoc(app.documentsDir(), QStringLiteral("settings.json"), bad);
        EXPECT_EQ(QString::fromUtf8(startOnce(app, {QStringLiteral("--device-language"), QStringLiteral("en")})),
                  FirstStartRecord);
    }
}

TEST(Startup, SecretsAreNeverAnswered)
{
    AppDriver app;
    ASSERT_TRUE(app.start());
    // Both names must be refused with ok false, just as the unknown name after the loop is. The
    // spelling differs in case on purpose: each name is sent exactly as written.
    for (const char* name : {"Token", "bearer"}) {
        const QJsonObject answer = app.send(QStringLiteral("global ") + QString::fromLatin1(name));
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool()) << name;
    }
    EXPECT_FALSE(app.send(QStringLiteral("global NoSuchGlobal")).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(app.quit(), 0);
}

TEST(Startup, TokenIsStoredNowhereOnDisk)
{
    AppDriver app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.send(QStringLiteral("set Token \"lip_diskCheckToken1\"")).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(app.quit(), 0);
    // Searches for the beginning of the token and not the whole, so a copy that lost its end would
    // be found too.
    for (const QString& name : QDir(app.documentsDir()).entryList(QDir::Files))
        EXPECT_FALSE(readDoc(app.documentsDir(), name).contains("lip_diskCheck")) << name.toStdString();
    // The record is still written, with an empty text in its first slot where a token would stand.
    EXPECT_TRUE(readDoc(app.documentsDir(), QStringLiteral("saves.json")).startsWith("[\"\","));

    // The next start finds it again in the secure storage and shows it to
    // the server, and to nobody else.
    FakeServer server;
    ASSERT_TRUE(server.start());
    // The same driver starts again, and since the files were just shown to hold no token, the one
    // sent below must come from the secure storage.
    ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
    // The screen command only serves as something to repeat: the condition ignores its answer and
    // looks at the server's log. Waiting is needed because first() below requires an entry.
    ASSERT_TRUE(app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) { return !server.log().isEmpty(); }));
    const QJsonObject request = server.log().first().toObject();
    EXPECT_EQ(request.value(QStringLiteral("target")).toString(), QStringLiteral("/api/account"));
    EXPECT_TRUE(QJsonDocument(request).toJson().contains("Bearer lip_diskCheckToken"));
    EXPECT_EQ(app.quit(), 0);
    // The app's error output must not show the token either, and it is read after the quit so that
    // messages from shutting down are included.
    EXPECT_FALSE(app.stderrText().contains(QStringLiteral("lip_diskCheck")));
}

// A token with less than a day left is not used at start-up, and the record
// itself stays as it was.
TEST(Startup, TokenWithLessThanADayLeftIsDropped)
{
    AppDriver app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.send(QStringLiteral("set Token \"lip_shortLivedToken1\"")).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(app.quit(), 0);
    // 86399 seconds counted from now is one second short of a day (86400), so the token is already
    // below the limit when the app reads the record.
    const QByteArray shortLived =
        QStringLiteral("[\"\",86399,%1]").arg(QDateTime::currentSecsSinceEpoch()).toUtf8();
    writeDoc(app.documentsDir(), QStringLiteral("saves.json"), shortLived);

    FakeServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
    ASSERT_TRUE(app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) { return !server.log().isEmpty(); }));
    // The request is still sent, only without the token. The whole request is searched, not just
    // one header.
    EXPECT_FALSE(QJsonDocument(server.log().first().toObject()).toJson().contains("lip_shortLived"));
    EXPECT_EQ(app.quit(), 0);
    // Byte for byte the same: dropping the token at start-up must not rewrite the record.
    EXPECT_EQ(readDoc(app.documentsDir(), QStringLiteral("saves.json")), shortLived);
}

// The token used is the one in secure storage; whatever the file's first slot
// holds is cleared, and what is no plausible token never reaches a header.
TEST(Startup, SignInFileNeverKeepsOrInjectsAToken)
{
    const struct {
        const char* name;
        const char* inStore; // set before the start; "" for none
        const char* inFile;
        const char* sent;    // the bearer value seen by the server; "" for none
    } rows[] = {
        {"the store's token is used and the file's cleared", "abc1", "xyz1", "Bearer abc"},
        {"a token with CR/LF is never sent", "", "lip_a\r\nX-Injected: 1", ""},
    };
    FakeServer server;
    ASSERT_TRUE(server.start());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppDriver app;
        // An empty inStore skips the extra start, so that row offers a token through the file
        // alone.
        if (*row.inStore) {
            ASSERT_TRUE(app.start());
            ASSERT_TRUE(app.send(QStringLiteral("set Token \"%1\"").arg(QLatin1String(row.inStore)))["ok"].toBool());
            EXPECT_EQ(app.quit(), 0);
        }
        // Built with QJsonDocument so that the CR and LF are escaped in the file and become real
        // characters again when the app parses it. The 200000 seconds are well over a day, so the
        // time left cannot be why a token is not sent.
        writeDoc(app.documentsDir(), QStringLiteral("saves.json"),
                 QJsonDocument(QJsonArray{QString::fromLatin1(row.inFile), 200000,
                                          double(QDateTime::currentSecsSinceEpoch())})
                     .toJson(QJsonDocument::Compact));
        // One server serves both rows. With the previous row's request still in the log, the wait
        // below would end at once and the wrong request would be checked.
        server.reset();
        ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
        ASSERT_TRUE(app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) { return !server.log().isEmpty(); }));
        const QJsonObject request = server.log().first().toObject();
        // The token set as "abc1" goes out as "abc", without its last character. For the second
        // row the value must be empty, and the text after the line break must not turn up as a
        // header of its own.
        EXPECT_EQ(headerValue(request, QStringLiteral("Authorization")), QString::fromLatin1(row.sent));
        EXPECT_FALSE(headerNames(request).contains(QStringLiteral("X-Injected"), Qt::CaseInsensitive));
        EXPECT_EQ(app.quit(), 0);
        // The first slot ends empty in both rows, whether the file's token was plausible or not.
        EXPECT_EQ(QJsonDocument::fromJson(readDoc(app.documentsDir(), QStringLiteral("saves.json"))).array().at(0),
                  QJsonValue(QString()));
    }
}

// set Token says what went wrong: a token that is no plausible token, or a
// secure storage that refuses the write (here: no session bus at all).
TEST(Startup, SetTokenAnswersWhatHappened)
{
    const struct {
        const char* name;
        const char* bus; // DBUS_SESSION_BUS_ADDRESS for the app; nullptr: the test's
        const char* token;
        const char* error;
    } rows[] = {
        {"a token with a blank", nullptr, "lip_a b1", "Token: not a usable token; no token is stored now"},
        {"the secure storage refuses", "unix:path=/nonexistent/bus", "lip_fine1",
         "Token: the secure storage refused the token"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (row.bus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", row.bus);
        AppDriver app;
        const bool started = app.start();
        qputenv("DBUS_SESSION_BUS_ADDRESS", before);
        ASSERT_TRUE(started);
        const QJsonObject answer = app.send(QStringLiteral("set Token \"%1\"").arg(QLatin1String(row.token)));
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(answer.value(QStringLiteral("error")).toString(), QString::fromLatin1(row.error));
        // The console says what it means for the user and the store's own reason.
        static const QRegularExpression why(QStringLiteral("Secret Service\\) refused the token, so the sign-in "
                                                           "will not survive a restart: \\S"));
        EXPECT_EQ(app.stderrText().contains(why), row.bus != nullptr);
        EXPECT_EQ(app.quit(), 0);
        EXPECT_FALSE(readDoc(app.documentsDir(), QStringLiteral("saves.json")).contains("lip_"));
    }
}

// What a kill or a strange file leaves in the documents directory does not
// stop the start: counters saturate, negative scores count as 0, leftover
// temporary files of the app's own writes go (names that only look like
// them stay), and a FIFO or a link in place of a record reads as missing.
TEST(Startup, DamagedDocumentsStillStart)
{
    AppDriver app;
    const QString docs = app.documentsDir();
    constexpr int Max = std::numeric_limits<int>::max();
    writeDoc(docs, QStringLiteral("settings.json"),
             QStringLiteral(R"([8,600,0,"random",10,0,"random","en",0,%1,true,0,"black",15,"",1,1,"","white",-5,-2,%1,1,0])")
                 .arg(Max)
                 .toUtf8());
    // The temporary copies of every file the app writes whole, and partial downloads.
    const QStringList leftovers{QStringLiteral("settings.json.Ab3dE9"), QStringLiteral("saves.json.x1Y2z3"),
                                QStringLiteral("favorites.txt.Qw3rT5"), QStringLiteral("Philidor.db.aB3dE9"),
                                QStringLiteral("Philidor.pgn.Zx9y8W"), QStringLiteral("download-000003-lichess.txt")};
    const QStringList others{QStringLiteral("settings.json.bak"), QStringLiteral("notes.txt.Ab3dE9"),
                             QStringLiteral("settings.json.Ab3dE9x"), QStringLiteral("favorites.txt.Qw3r"),
                             QStringLiteral("Nobody.db.aB3dE9"), QStringLiteral("Philidor.zip.aB3dE9"),
                             QStringLiteral("download-12-lichess.txt"), QStringLiteral("downloads.txt")};
    for (const QString& name : leftovers + others)
        writeDoc(docs, name, "[1]");
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(docs).filePath(QStringLiteral("saves.json"))).constData(), 0600), 0);

    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.screen(), QStringLiteral("loading"));
    EXPECT_EQ(app.global(QStringLiteral("AppRunCounter")).toInt(), Max) << "saturates instead of wrapping";
    EXPECT_EQ(app.global(QStringLiteral("LikeAppCounter")).toInt(), 1) << "the rated flag resets at 100 and above";
    EXPECT_FALSE(app.global(QStringLiteral("AppRated")).toBool());
    EXPECT_EQ(app.global(QStringLiteral("PuzzlesSuccess")).toInt(), 0);
    EXPECT_EQ(app.global(QStringLiteral("PuzzlesFail")).toInt(), 0);
    ASSERT_TRUE(app.send(QStringLiteral("open puzzles"))["ok"].toBool());
    EXPECT_TRUE(app.waitFor(QStringLiteral("texts"), [&](const QJsonObject&) { return app.texts().contains("0 : 0"); }))
        << app.texts().join(u'|').toStdString();
    EXPECT_EQ(app.quit(), 0);

    const QJsonArray record = QJsonDocument::fromJson(readDoc(docs, QStringLiteral("settings.json"))).array();
    EXPECT_EQ(record.at(19).toInt(), -5) << "the slot keeps its value until the next write";
    EXPECT_EQ(record.at(21).toInt(), Max);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFile::exists(QDir(docs).filePath(name))) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(QDir(docs).filePath(name))) << name.toStdString();

    // A FIFO or a link in place of the settings record: defaults, the start
    // goes on, and the record becomes a regular file of its own; a file the
    // link pointed to is left as it was.
    const QTemporaryDir outside;
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("settings.json"));
    writeDoc(outside.path(), QStringLiteral("settings.json"), "[5]");
    const struct {
        const char* name;
        std::function<bool(const QString& path)> make;
    } rows[] = {
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link to a regular file outside", [&](const QString& p) { return QFile::link(elsewhere, p); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppDriver second;
        const QString path = QDir(second.documentsDir()).filePath(QStringLiteral("settings.json"));
        ASSERT_TRUE(row.make(path));
        ASSERT_TRUE(second.start({QStringLiteral("--device-language"), QStringLiteral("en")}));
        EXPECT_EQ(second.global(QStringLiteral("AppRunCounter")).toInt(), 1);
        EXPECT_EQ(second.quit(), 0);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QString::fromUtf8(readDoc(second.documentsDir(), QStringLiteral("settings.json"))), FirstStartRecord);
        EXPECT_EQ(readDoc(outside.path(), QStringLiteral("settings.json")), QByteArray("[5]"));
    }
}

// A kill at any moment of a burst of settings changes leaves a whole record.
TEST(Startup, KilledDuringSettingsBurstKeepsAWholeRecord)
{
    AppDriver app;
    // A fixed seed gives the same series of pauses, 5 to 119 ms, on each run. The exact point of
    // the kill still depends on scheduling.
    QRandomGenerator rng(20261227);
    constexpr int Rounds = 25;
    for (int round = 0; round < Rounds; ++round) {
        ASSERT_TRUE(app.start());
        QByteArray burst;
        // The text grows from 0 to 49 letters and starts over, so the record keeps changing length
        // and a partly overwritten one would not parse or would lack slots.
        for (int i = 0; i < 400; ++i)
            burst += QStringLiteral("set PuzzlesSuccess %1\nset OfflineMoves \"%2\"\n")
                         .arg(i)
                         .arg(QString(i % 50, QLatin1Char('e')))
                         .toUtf8();
        app.process().write(burst);
        QThread::msleep(rng.bounded(5, 120));
        // kill() ends the process at once, with no chance to finish a write. The wait after it
        // makes sure that it is gone before the file is read.
        app.process().kill();
        app.process().waitForFinished(5000);

        // The directory is kept between rounds, so each start also has to cope with what the
        // previous kill left behind.
        const QJsonDocument doc = QJsonDocument::fromJson(readDoc(app.documentsDir(), QStringLiteral("settings.json")));
        ASSERT_TRUE(doc.isArray()) << "round " << round;
        ASSERT_EQ(doc.array().size(), 24) << "round " << round;
    }
}

} // namespace
