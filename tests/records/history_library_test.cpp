// The library and its year lists end to end through the app binary, on the
// collections the build made.
#include "ECO.h"
#include "history_e2e.h"
#include "zip_damage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace historye2e;

namespace {

// Drives the historical games library through the app binary and compares what its screens show
// with two other sources: the import tool's table of collections, and SQL run on the databases the
// app unpacks into its documents directory. Each test starts the app and quits it afterwards. A
// screen is reached by a command or a tap, then a text or screen name is waited for, and only then
// are rows read. The later tests spoil a database or an archive to check that the app recovers or
// leaves nothing behind.
const int ExpectedPlayers = 29;

// Reads one JSON object per line and keeps the order of the file, which is the order the library
// must number its rows in. The empty piece that split gives after a final newline is skipped, so
// it adds no blank title.
QStringList tableTitles()
{
    QStringList titles;
    QFile f(QStringLiteral(QUENNET_SOURCE_DIR "/tools/history-import/collections.jsonl"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            titles.append(QJsonDocument::fromJson(line).object().value(QStringLiteral("title")).toString());
    return titles;
}

class Library : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setECO(); }
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.quit(); }
    bool open(const QString& screen, const QString& json = QString()) { return openScreen(app, screen, json); }
    AppDriver app;
};

TEST_F(Library, StartScreenOpensTheNumberedPlayersAndBackReturnsThere)
{
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Historical Games"), 10000));
    ASSERT_TRUE(e2e::press(app, QStringLiteral("Historical Games")));
    ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyList"), NoOverlay));
    // The flag is read while the library is up. The back press at the end of the test must then
    // lead to the start screen again.
    EXPECT_EQ(app.global(QStringLiteral("FromLoading")).toBool(), true);
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Famous Chess Players"), 5000));
    const QList<ListRow> rows = readAllRows(app, false);
    const QStringList titles = tableTitles();
    ASSERT_EQ(titles.size(), ExpectedPlayers);
    ASSERT_EQ(rows.size(), ExpectedPlayers);
    // Rows are numbered from 1 and titles indexed from 0, so titles[0] must be row 1 and
    // titles[28] row 29.
    for (int i = 0; i < ExpectedPlayers; ++i)
        EXPECT_EQ(rows[i], (ListRow{i + 1, titles[i], -1}));
    ASSERT_TRUE(e2e::press(app, QStringLiteral("←")));
    EXPECT_TRUE(waitForScreenUnder(app, QStringLiteral("loading"), NoOverlay));
}

// For every player the groups of both modes equal SQL on his unpacked database.
TEST_F(Library, EveryYearListShowsTheGroupsOfItsDatabase)
{
    const QStringList titles = tableTitles();
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        // Each pass opens the library anew, since the one before ended on a year list.
        ASSERT_TRUE(open(QStringLiteral("historyList")));
        ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Famous Chess Players"), 5000));
        // Scroll until the player's row shows, then tap it.
        ASSERT_TRUE(scrollToText(app, titles[i]));
        ASSERT_TRUE(tapText(app, titles[i]));
        ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyYearList"), NoOverlay));
        ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Years"), 10000));
        // The one database unpacked by this visit is the newest.
        const QFileInfoList dbs =
            QDir(app.documentsDir()).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Time);
        ASSERT_FALSE(dbs.isEmpty());
        // QDir::Time sorts the most recently modified file first, so databases of players visited
        // earlier do not get in the way.
        const QString path = dbs.first().absoluteFilePath();
        EXPECT_EQ(readAllRows(app, true), yearRowsBySql(path));
        // The button switches the same screen from years to openings. Waiting for the new heading
        // keeps readAllRows from reading the year rows a second time.
        ASSERT_TRUE(e2e::press(app, QStringLiteral("ECO")));
        ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Encyclopedia of Chess Openings"), 5000));
        EXPECT_EQ(readAllRows(app, true), openingRowsBySql(path));
    }
}

// Each place that opens the library is where its back button returns.
TEST_F(Library, BackReturnsToWhereTheLibraryWasEntered)
{
    struct Row {
        const char* name;
        const char* from;   // the screen the library is opened from
        const char* before; // a button pressed there first ("" for none)
    } rows[] = {
        {"the puzzle trainer", "puzzles", ""},
        {"the game against the computer", "offlineChoice", "Play with the Computer"},
        {"the two-player game", "offlineChoice", "Play with a Human"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(open(QString::fromUtf8(r.from)));
        if (*r.before) {
            ASSERT_TRUE(e2e::waitForText(app, QString::fromUtf8(r.before), 5000));
            ASSERT_TRUE(e2e::press(app, QString::fromUtf8(r.before)));
        }
        app.send(QStringLiteral("wait 300"));
        // The name is read only now, after the button press and a pause, because back must return
        // to the screen that the press led to, which need not be r.from.
        const QString game = app.screen();
        // The menu opens once the screen has set up its game.
        ASSERT_TRUE(app.waitFor(QStringLiteral("texts"), [this](const QJsonObject&) {
            // This predicate acts as well as checks: while the entry is not showing, each poll
            // presses Menu again, so a press that came before the screen was ready is simply
            // repeated.
            if (!e2e::liveLabels(app).contains(QStringLiteral("Menu")))
                return false;
            e2e::press(app, QStringLiteral("Menu"));
            return e2e::liveLabels(app).contains(QStringLiteral("Historical Games"));
        }, 20000, 300));
        ASSERT_TRUE(e2e::press(app, QStringLiteral("Historical Games")));
        ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyList"), NoOverlay));
        ASSERT_TRUE(e2e::press(app, QStringLiteral("←")));
        EXPECT_TRUE(waitForScreenUnder(app, game, NoOverlay));
    }
    // From the lobby (fromMain), also after a visit to a year list and back,
    // whatever the flags say.
    ASSERT_TRUE(e2e::ok(app.send(QStringLiteral("set FromPuzzles true"))));
    // fromMain is given on this open only. The library is entered the second time by the year
    // list's back button, so the last back press shows that the origin was kept over the visit.
    ASSERT_TRUE(open(QStringLiteral("historyList"), QStringLiteral(R"({"fromMain":true})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Morphy, Paul"), 5000));
    ASSERT_TRUE(tapText(app, QStringLiteral("Morphy, Paul")));
    ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyYearList"), NoOverlay));
    ASSERT_TRUE(e2e::press(app, QStringLiteral("←")));
    ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyList"), NoOverlay));
    app.send(QStringLiteral("wait 500"));
    ASSERT_TRUE(e2e::press(app, QStringLiteral("←")));
    // The lobby is the target (a build without it names it on the console).
    EXPECT_TRUE(app.waitFor(QStringLiteral("screen"), [this](const QJsonObject& a) {
        return a.value(QStringLiteral("screen")).toString() == QLatin1String("seek")
            || app.stderrText().contains(QStringLiteral("\"seek\""));
    }));
}

TEST_F(Library, ASecondVisitKeepsTheDatabaseAndABrokenOneIsUnpackedAgain)
{
    const QString morphy = QStringLiteral(R"({"player":{"username":"Morphy, Paul","filename":"Morphy"}})");
    const QString db = QDir(app.documentsDir()).filePath(QStringLiteral("Morphy.db"));
    const QString pgn = QDir(app.documentsDir()).filePath(QStringLiteral("Morphy.pgn"));
    {
        // The inner scope closes the file, so its bytes are on disk before the app is told to open
        // the screen.
        QFile f(pgn);
        f.open(QIODevice::WriteOnly);
        f.write("left by an earlier screen");
    }
    ASSERT_TRUE(open(QStringLiteral("historyYearList"), morphy));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Years"), 10000));
    EXPECT_FALSE(QFileInfo::exists(pgn)) << "the year list deletes the PGN";
    // The modification time is the evidence of reuse: a second unpack would write the file again
    // and move it.
    const QDateTime first = QFileInfo(db).lastModified();
    const QList<ListRow> years = readAllRows(app, true);
    ASSERT_FALSE(years.isEmpty());

    ASSERT_TRUE(open(QStringLiteral("historyYearList"), morphy));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Years"), 10000));
    EXPECT_EQ(QFileInfo(db).lastModified(), first) << "unpacked again";

    {
        // Truncating removes all of the old content, and the text written lacks the header an
        // SQLite file begins with, so no query can succeed on what is left.
        QFile f(db);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("garbage, not a database");
    }
    ASSERT_TRUE(open(QStringLiteral("historyYearList"), morphy));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Years"), 10000));
    // Equal rows prove that the database was really unpacked again, which the heading alone would
    // not show.
    EXPECT_EQ(readAllRows(app, true), years);
}

TEST_F(Library, AMissingArchiveGivesErrorAndNoGames)
{
    ASSERT_TRUE(open(QStringLiteral("historyYearList"),
                     QStringLiteral(R"({"player":{"username":"Nobody","filename":"Nobody"}})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("No Games"), 10000));
    EXPECT_TRUE(app.stderrText().contains(QStringLiteral("Error")));
    EXPECT_FALSE(QFileInfo::exists(QDir(app.documentsDir()).filePath(QStringLiteral("Nobody.db"))));
    // An unsafe key names no file at all.
    ASSERT_TRUE(open(QStringLiteral("historyYearList"),
                     QStringLiteral(R"({"player":{"username":"x","filename":"../x"}})")));
    EXPECT_TRUE(e2e::waitForText(app, QStringLiteral("No Games"), 10000));
}

// Two bytes flipped in the compressed database of an archive, where the data
// still inflates to a clean end two bytes short: the unpack fails, and no
// file of it stays for the year list or the game list.
TEST_F(Library, ADamagedArchiveEntryGivesErrorAndNoGamesAndLeavesNoFile)
{
    // The app's own archive is only read. The damage is done to the bytes in memory and reaches
    // the app through a separate resource directory.
    QFile f(QDir(AppDriver::resourcesPath()).filePath(QStringLiteral("Scene/history/Philidor.zip")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray zip = f.readAll();
    const auto entry = zipdamage::firstEntry(zip);
    const std::optional<qsizetype> at = zipdamage::firstShortDamage(zip);
    // Both values are dereferenced below, so the test stops here if the archive has no first entry
    // or no place where such damage is possible.
    ASSERT_TRUE(entry && at);
    QTemporaryDir resources;
    ASSERT_TRUE(resourcesWithFile(resources.path(), QStringLiteral("Scene/history/Philidor.zip"),
                                  zipdamage::flipTwo(zip, *entry, *at)));
    // SetUp has already started the app on its usual resources, so it has to be quit and started
    // again to use the directory with the damaged archive.
    app.quit();
    ASSERT_TRUE(app.start({QStringLiteral("--resources"), resources.path()}));
    const struct {
        const char* screen;
        const char* params;
    } rows[] = {
        {"historyYearList", R"({"player":{"username":"Philidor","filename":"Philidor"}})"},
        {"historyPartyList", R"({"username":"Philidor","filename":"Philidor","fromHistory":true})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen);
        // The console text grows over the whole run, so the errors are counted before each visit.
        // A plain search would let the second screen pass on the message of the first.
        const qsizetype errors = app.stderrText().count(QStringLiteral("Error"));
        ASSERT_TRUE(open(QString::fromLatin1(row.screen), QString::fromLatin1(row.params)));
        ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("No Games"), 10000));
        EXPECT_TRUE(app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) {
            return app.stderrText().count(QStringLiteral("Error")) > errors;
        }));
        // The pattern also catches side files that SQLite puts next to a database, such as
        // Philidor.db-journal.
        EXPECT_EQ(QDir(app.documentsDir()).entryList({QStringLiteral("Philidor.db*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

} // namespace
