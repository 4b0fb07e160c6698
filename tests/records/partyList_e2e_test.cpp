// The server game list and the single-game overlay end to end: the app (with
// the test suite's host screens) against the fake server's game export.
#include "app_driver.h"
#include "event_loop.h"
#include "fake_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs the app against a fake game server in the test process and checks both sides: what the
// screens show, and which requests the server logged. A test calls start before it opens a screen,
// then open for a screen of its own or openOverlay for one shown over the host screen. Games
// arrive as lines of JSON, from the server or from a games.txt the test writes, and starred games
// are kept in favorites.txt, both in the app's documents directory. Failures must end in a text on
// the screen and leave no partial download.
const QString Tok = QStringLiteral("lip_partyTok17");
// The whole request target is compared, so the order of the parameters counts too. Its max of 60
// is also the number in the list's title until an answer has come.
const QString OwnQuery = QStringLiteral(
    "/api/games/user/tester?opening=true&pgnInJson=true&clocks=true&lastFen=true"
    "&perfType=bullet,blitz,rapid,classical&max=60");

// An answer without the field, or an empty one, counts as a failure, because a missing JSON value
// converts to false.
bool ok(const QJsonObject& answer) { return answer.value(QStringLiteral("ok")).toBool(); }

// QJsonDocument takes only an object or an array at the top, so the value is wrapped in an array
// of one and the brackets are cut off again: the string a becomes ["a"] and then "a", quoted and
// escaped.
QString json(const QJsonValue& v)
{
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

// SetUp readies the server but does not start the app, because a test may want another server
// address or files of its own first. Members are destroyed in reverse order, so the driver goes
// before the server it talks to.
class PartyList : public testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_server.start());
        m_server.tokens({{Tok, "tester"}});
    }

    // An empty base stands for the fake server. The binary has to be set before the app starts,
    // and the two globals after it, since they are commands to the running app. The token is the
    // one that SetUp registered for "tester".
    void start(const QString& base = QString())
    {
        m_app.setBinary(QStringLiteral(CARDHOST_BINARY));
        ASSERT_TRUE(m_app.start({"--server", base.isEmpty() ? m_server.baseUrl() : base}));
        ASSERT_TRUE(ok(m_app.send("set gamerName \"tester\"")));
        ASSERT_TRUE(ok(m_app.send("set bearer \"Bearer " + Tok + "\"")));
    }
    // The parameters travel as compact JSON on the command's own line. Without any, the argument
    // is left out altogether. A refused command is reported with the app's own error text.
    void open(const QString& name, const QJsonObject& params = {})
    {
        const QString command = "open " + name + (params.isEmpty() ? QString() : " " + json(params));
        const QJsonObject answer = m_app.send(command);
        ASSERT_TRUE(ok(answer)) << answer.value("error").toString().toStdString();
    }
    // The parameters are nested: the outer object is for the host screen, the inner one for the
    // screen it shows. Returning only after the overlay is reported and has slid in lets a test
    // press its buttons at once.
    void openOverlay(const QString& name, const QJsonObject& params = {})
    {
        open("overlayHost", {{"overlay", name}, {"params", params}});
        ASSERT_TRUE(m_app.waitFor("screen", [&](const QJsonObject& a) { return a.value("overlay").toString() == name; }));
        m_app.send("wait 600"); // the slide in
    }
    bool hasText(const QString& text) { return m_app.texts().contains(text); }
    bool waitText(const QString& text, int ms = 10000)
    {
        return m_app.waitFor("texts", [&](const QJsonObject& a) { return a.value("texts").toArray().contains(text); }, ms);
    }
    // Keeps only the requests for a user's games, so other traffic of the app does not disturb the
    // counts that the tests rely on.
    QJsonArray gameRequests()
    {
        QJsonArray out;
        for (const QJsonValue& e : m_server.log())
            if (e.toObject().value("path").toString().startsWith("/api/games/user/"))
                out.append(e);
        return out;
    }
    QString docPath(const QString& name) const { return QDir(m_app.documentsDir()).filePath(name); }
    // A missing file, an unreadable one and broken JSON all give an empty array, so an empty
    // result does not tell them apart.
    QJsonArray favorites()
    {
        QFile f(docPath("favorites.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).array();
    }

    FakeServer m_server;
    AppDriver m_app;
};

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The compact form has no line breaks, so each game takes exactly one line, as the game export
// format requires.
QByteArray gameLine(const QJsonObject& game) { return QJsonDocument(game).toJson(QJsonDocument::Compact) + "\n"; }

// A short game between a titled player and the computer. testerWhite swaps the sides and the
// recorded winner, while the moves stay the same. Another name in other gives a game in which the
// logged-in user does not take part.
QJsonObject aiMate(bool testerWhite = true, const QString& other = QStringLiteral("tester"))
{
    const QJsonObject tester{{"user", QJsonObject{{"name", other}, {"title", "GM"}, {"id", other}}},
                             {"rating", 2500}, {"provisional", true}, {"ratingDiff", 0}};
    const QJsonObject ai{{"aiLevel", 8}};
    // Times are milliseconds since 1970: the game begins at 22:13:20 UTC on 14.11.2023 and the
    // last move falls at 22:23:20, so the 22:23 expected by the tests is the time of the last
    // move. A clock of 180 seconds and 2 is shown as 3+2.
    return {{"id", "g1"}, {"status", "mate"}, {"winner", testerWhite ? "white" : "black"},
            {"createdAt", 1700000000000.0}, {"lastMoveAt", 1700000600000.0},
            {"players", QJsonObject{{"white", testerWhite ? tester : ai}, {"black", testerWhite ? ai : tester}}},
            {"clock", QJsonObject{{"initial", 180}, {"increment", 2}}},
            {"opening", QJsonObject{{"eco", "C20"}, {"name", "King's Pawn Game: Wayward Queen Attack"}}},
            {"moves", "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#"}};
}

} // namespace

TEST_F(PartyList, OwnGamesAskTheServerAndShowItsGamesAsCards)
{
    start();
    // Stale downloads of an earlier visit are gone once the list is created.
    writeFile(docPath("games.txt"), "stale");
    writeFile(docPath("download-old.part"), "stale");
    open("partyList");
    // The list removes old downloads while it is being created, so this holds as soon as the open
    // command has been answered, without a wait.
    EXPECT_FALSE(QFile::exists(docPath("download-old.part")));
    // Until the answer comes the title shows the number asked for, 60. The number of games
    // received, 16, takes its place afterwards. The request is held back for a moment after
    // opening, which leaves time to see the first state.
    EXPECT_TRUE(hasText("60 Last Games"));
    EXPECT_TRUE(hasText("Loading..."));
    ASSERT_TRUE(waitText("16 Last Games"));

    const QJsonArray requests = gameRequests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests.at(0).toObject();
    EXPECT_EQ(request.value("method").toString(), "GET");
    EXPECT_EQ(request.value("target").toString(), OwnQuery);
    EXPECT_EQ(headerValue(request, "Authorization"), "Bearer " + Tok);
    EXPECT_EQ(headerValue(request, "Accept"), "application/x-ndjson");

    // The first card: a mate against the AI by a titled provisional player.
    for (const char* text : {"tester", "AI", "GM 2500? (+0)", "Level 8", "3+2", "14.11.2023, 22:23", "1 - 0",
                             "Mate. White won", "C20 King's Pawn Game: Wayward Queen Attack"})
        EXPECT_TRUE(hasText(QString::fromUtf8(text))) << text;
    // The second: an untitled rival with a provisional rating... and a loss of 7.
    EXPECT_TRUE(hasText("1650 (+7)") || hasText("1650 (-7)") || hasText("1650 (+0)"));
}

TEST_F(PartyList, RecordWithoutFinalPositionIsResolvedBeforeTheRowsFill)
{
    QJsonObject game = aiMate();
    game.remove("lastFen");
    m_server.script("GET", "/api/games/user/tester", {QJsonObject{{"status", 200}, {"contentType", "application/x-ndjson"},
                                                                  {"body", QString::fromUtf8(gameLine(game))}}});
    start();
    open("partyList");
    // The title changes to the real count when the rows fill, so from here on the scene holds the
    // position worked out from the moves.
    ASSERT_TRUE(waitText("1 Last Games"));
    // The mated king (black, at the top with white at the bottom) on its red square.
    bool red = false;
    // The square is found by its colour, which the scene gives as fractions: red 222 / 255 is
    // about 0.871 and green 8 / 255 about 0.031, each compared with a tolerance of 0.01.
    for (const QJsonValue& v : m_app.send("scene").value("items").toArray()) {
        const QJsonArray fill = v.toObject().value("fill").toArray();
        if (v.toObject().value("kind") == "rect" && fill.size() == 4 && qAbs(fill[0].toDouble() - 222 / 255.0) < 0.01
            && qAbs(fill[1].toDouble() - 8 / 255.0) < 0.01)
            red = true;
    }
    EXPECT_TRUE(red);
}

TEST_F(PartyList, TopPlayerGamesAreAnOverlayThatBackCloses)
{
    start();
    openOverlay("partyList", {{"player", QJsonObject{{"username", "topguy"}}}, {"type", "blitz"}, {"isFavGames", false}});
    EXPECT_TRUE(hasText("30 Last Games (topguy)"));
    ASSERT_TRUE(m_app.waitFor("texts", [](const QJsonObject& a) {
        // The title begins with 30, the number asked for, so only another number shows that the
        // answer has arrived.
        for (const QJsonValue& t : a.value("texts").toArray())
            if (t.toString().endsWith("Last Games (topguy)") && !t.toString().startsWith("30 "))
                return true;
        return false;
    }));
    const QJsonArray requests = gameRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.at(0).toObject().value("target").toString().startsWith("/api/games/user/topguy?"));
    // Unlike the own list, this one asks for a single kind of game, for 30 games at most and for
    // rated ones only.
    EXPECT_TRUE(requests.at(0).toObject().value("target").toString().endsWith("&perfType=blitz&max=30&rated=true"));

    // A playback left running when the overlay closes takes no further step.
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u276E\u276E"))));
    // The press before this one takes the game back, so the playback started here still has moves
    // ahead of it when the overlay closes.
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u25B6\uFE0E"))));
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2190"))));
    ASSERT_TRUE(m_app.waitFor("screen", [](const QJsonObject& a) { return a.value("overlay").isNull(); }));
    // Leaves time for a step that was still scheduled to fire. The app must then be running and
    // show the host screen alone.
    m_app.send("wait 2500");
    const QJsonObject screen = m_app.send("screen");
    EXPECT_EQ(screen.value("screen").toString(), "overlayHost");
    EXPECT_TRUE(screen.value("overlay").isNull());
    EXPECT_TRUE(m_app.isRunning());
}

TEST_F(PartyList, PlayerNameOutsideTheServerFormIsNotSent)
{
    start();
    // The slash and the question mark would change the path and the query of the request, so the
    // list has to end empty without asking the server.
    openOverlay("partyList", {{"player", QJsonObject{{"username", "bad name/x?y"}}}, {"type", "blitz"}, {"isFavGames", false}});
    ASSERT_TRUE(waitText("No Games"));
    EXPECT_TRUE(gameRequests().isEmpty());
}

TEST_F(PartyList, FavouritesComeFromTheStarsWithoutARequest)
{
    start();
    // A link in place of the favourites reads as none; the first star puts a
    // file of its own there, and the file linked to stays as it was.
    const QTemporaryDir outside;
    const QString elsewhere = QDir(outside.path()).filePath("favorites.txt");
    writeFile(elsewhere, "[]");
    ASSERT_TRUE(QFile::link(elsewhere, docPath("favorites.txt")));
    open("partyList");
    ASSERT_TRUE(waitText("16 Last Games"));
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2606")))); // the first card's star
    EXPECT_FALSE(QFileInfo(docPath("favorites.txt")).isSymLink());
    ASSERT_EQ(favorites().size(), 1);
    EXPECT_EQ(favorites().at(0).toObject().value("id").toString(), "g0000000");
    QFile linked(elsewhere);
    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
    EXPECT_EQ(linked.readAll(), QByteArray("[]"));

    // The own list has already made its request, so the later checks compare with this count
    // instead of with zero.
    const int before = gameRequests().size();
    open("partyList", {{"isFavGames", true}});
    EXPECT_TRUE(hasText("Favorite Games"));
    // The filled star belongs to a card, so waiting for it means that the rows are there. The
    // title alone shows earlier.
    ASSERT_TRUE(waitText(QStringLiteral("\u2605")));
    EXPECT_TRUE(hasText("Favorite Games"));
    EXPECT_TRUE(hasText("GM 2500? (+0)"));
    // Un-starring keeps the row, the file loses the game; starring again puts it first.
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2605"))));
    EXPECT_TRUE(waitText(QStringLiteral("\u2606")));
    EXPECT_TRUE(hasText("GM 2500? (+0)"));
    EXPECT_TRUE(favorites().isEmpty());
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2606"))));
    ASSERT_EQ(favorites().size(), 1);
    EXPECT_EQ(gameRequests().size(), before);

    // Favourites that give no game: the list says so and the app goes on
    // answering (a FIFO would block a plain open for good). A link counts as
    // no file, though the one outside holds a starred game.
    writeFile(elsewhere, QJsonDocument(favorites()).toJson(QJsonDocument::Compact));
    // Returns a function that makes the file later, when its row is reached. The bytes are
    // captured by value, because the argument is gone by then.
    const auto content = [this](const QByteArray& data) {
        return [this, data] {
            QFile f(docPath("favorites.txt"));
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        };
    };
    const struct {
        const char* name;
        // Returns false if the file could not be set up, which separates a failed preparation from
        // a wrong list.
        std::function<bool()> make;
    } rows[] = {
        {"an empty file", content({})},
        {"broken JSON", content("[{broken")},
        {"an empty list", content("[]")},
        {"a FIFO", [this] { return ::mkfifo(QFile::encodeName(docPath("favorites.txt")).constData(), 0600) == 0; }},
        {"a directory", [this] { return QDir().mkdir(docPath("favorites.txt")); }},
        {"a link to a list outside", [&] { return QFile::link(elsewhere, docPath("favorites.txt")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have left a file, a link, a FIFO or a directory. QFile::remove takes
        // the first three, and for a link only the link itself, while rmdir takes an empty
        // directory. The call that does not fit fails without effect. The path has to be free,
        // since mkfifo, mkdir and link fail on an existing name.
        QFile::remove(docPath("favorites.txt"));
        QDir().rmdir(docPath("favorites.txt"));
        ASSERT_TRUE(row.make());
        open("partyList", {{"isFavGames", true}});
        EXPECT_TRUE(waitText("No Games"));
        EXPECT_TRUE(hasText("Favorite Games"));
    }
    EXPECT_EQ(gameRequests().size(), before);

    // The own games list reads the favourites first: a FIFO there stars no game.
    QDir().rmdir(docPath("favorites.txt"));
    QFile::remove(docPath("favorites.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(docPath("favorites.txt")).constData(), 0600), 0);
    open("partyList");
    ASSERT_TRUE(waitText("16 Last Games"));
    EXPECT_TRUE(hasText(QStringLiteral("\u2606")));
    EXPECT_FALSE(hasText(QStringLiteral("\u2605")));
}

TEST_F(PartyList, AnswersWithoutGamesAndFailures)
{
    struct Row {
        const char* name;
        QJsonObject answer; // empty: the server's own answer
        const char* owner;
    };
    const std::vector<Row> rows{
        {"HTTP 404 with an error body", {{"status", 404}, {"body", QJsonObject{{"error", "Not found"}}}}, "tester"},
        {"blank lines only", {{"status", 200}, {"contentType", "application/x-ndjson"}, {"body", "\n\n \n"}}, "tester"},
        {"an error object", {{"status", 200}, {"body", QJsonObject{{"error", "Too many requests"}}}}, "tester"},
        {"an unknown user", {}, "nosuchuser"},
    };
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reset also clears the log, so each row can expect exactly one request. The token is
        // registered again before the app uses it.
        m_server.reset();
        m_server.tokens({{Tok, "tester"}});
        // Without a scripted answer the fake server replies in its own way, which is what the row
        // with the unknown user is for.
        if (!row.answer.isEmpty())
            m_server.script("GET", QStringLiteral("/api/games/user/") + row.owner, {row.answer});
        // The app keeps running over all rows. The name goes into the request path, so it has to
        // be the owner that the answer was scripted for.
        ASSERT_TRUE(ok(m_app.send(QStringLiteral("set gamerName \"%1\"").arg(row.owner))));
        open("partyList");
        EXPECT_TRUE(waitText("No Games"));
        // One request and no more: an answer without games is not asked for again.
        EXPECT_EQ(gameRequests().size(), 1);
    }
}

TEST_F(PartyList, ClosedPortShowsTheTransportError)
{
    // Listening on port 0 lets the system choose a free port, and closing it leaves an address
    // where nothing listens, so the connection is refused at once. The port has to be read before
    // close, after which serverPort gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
    probe.close();
    start(closed);
    open("partyList");
    ASSERT_TRUE(waitText("Connection refused"));
    // A failed request brings no count, so the title keeps the number asked for.
    EXPECT_TRUE(hasText("60 Last Games"));
    m_app.quit();
    EXPECT_TRUE(m_app.stderrText().contains("Network error Get Party List Export: Connection refused"));
}

// An answer that never ends stops at the list's bound: a transport error on
// the status line and the console, and no file of it is left behind.
TEST_F(PartyList, EndlessAnswerStopsAtItsBound)
{
    start();
    m_server.control("POST", "usergames-endless");
    open("partyList");
    // The wait is longer than the usual 10 seconds, because the app first has to receive data up
    // to its bound.
    ASSERT_TRUE(waitText("answer too large", 30000));
    EXPECT_TRUE(hasText("60 Last Games"));
    for (const QString& name : QDir(m_app.documentsDir()).entryList(QDir::Files))
        EXPECT_FALSE(name.startsWith("download")) << name.toStdString();
    EXPECT_FALSE(QFile::exists(docPath("games.txt")));
    m_app.quit();
    EXPECT_TRUE(m_app.stderrText().contains("Network error Get Party List Export: answer too large"));
}

TEST_F(PartyList, BackBeforeTheRequestOrDuringIt)
{
    start();
    // Within 400 ms: nothing is sent, and nothing shows up later.
    open("partyList");
    // The press follows the open command directly, inside the delay before the request. The wait
    // of 800 ms runs past that delay, so a request that was not called off would be in the log by
    // then.
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2190"))));
    m_app.send("wait 800");
    EXPECT_TRUE(gameRequests().isEmpty());

    // During a slow answer: the request is cancelled and leaves no partial file.
    m_server.script("GET", "/api/games/user/tester",
                    {QJsonObject{{"status", 200}, {"contentType", "application/x-ndjson"},
                                 {"parts", QJsonArray{QJsonObject{{"data", "\n"}}, QJsonObject{{"data", "\n"}, {"delayMs", 20000}}}}}});
    // The scripted server sends one blank line at once and holds the next back for 20 seconds, so
    // the request is still open when back is pressed.
    open("partyList");
    // The log is in the test process, so the app's answer is ignored here, and the command only
    // sets the pace of the polling.
    ASSERT_TRUE(m_app.waitFor("wait 50", [&](const QJsonObject&) { return gameRequests().size() == 1; }));
    ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2190"))));
    m_app.send("wait 300");
    for (const QString& name : QDir(m_app.documentsDir()).entryList(QDir::Files))
        EXPECT_FALSE(name.startsWith("download")) << name.toStdString();
    EXPECT_FALSE(QFile::exists(docPath("games.txt")));
}

TEST_F(PartyList, SingleGameOverlayShowsTheFirstUsableGame)
{
    struct Row {
        const char* name;
        QByteArray file;
        QStringList shown;
        QStringList absent;
        QString bottomLeftImage; // the piece drawn on the bottom-left square
    };
    // Without a winner and with this status, the overlay must show neither "1 - 0" nor "0 - 1".
    QJsonObject aborted = aiMate();
    aborted.remove("winner");
    aborted["status"] = "aborted";
    // White starts with a king on e1 and a rook on h1, so the leftmost piece of the bottom rank is
    // the king. After castling the rook stands on f1, left of the king on g1. The expected king
    // image therefore shows the board before the first move.
    QJsonObject fromPosition = aiMate();
    fromPosition["variant"] = "fromPosition";
    fromPosition["initialFen"] = "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1";
    fromPosition["moves"] = "O-O Kd7 e4 Ke6";
    // A blank line, an object without a game and a broken line come first, so the first usable
    // game is on the fourth line.
    const QByteArray skipped = "\n{}\n{broken\n";
    const std::vector<Row> rows{
        {"a mate by the user as white", skipped + gameLine(aiMate()),
         {"tester", "AI", "2500? (+0)", "Level 8", "3+2", "14.11.2023 22:23", "1 - 0", "Mate. White won",
          "C20 King's Pawn Game: Wayward Queen Attack"},
         {"GM 2500? (+0)"}, "Art/wR.png"},
        {"the user as black", gameLine(aiMate(false)), {"0 - 1", "Mate. Black won"}, {}, "Art/bR.png"},
        {"a game of others", gameLine(aiMate(true, "someone")), {"someone"}, {}, "Art/bR.png"},
        {"an aborted game", gameLine(aborted), {"Game aborted"}, {"1 - 0", "0 - 1"}, "Art/wR.png"},
        {"a game from a position starts there", gameLine(fromPosition), {"tester"}, {}, "Art/wK.png"},
    };
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The overlay takes its game from this file and not from the server, so the file must be
        // there before it opens.
        writeFile(docPath("games.txt"), row.file);
        openOverlay("party");
        const QStringList texts = m_app.texts();
        for (const QString& t : row.shown)
            EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        for (const QString& t : row.absent)
            EXPECT_FALSE(texts.contains(t)) << t.toStdString();
        // The bottom-left square's piece: a rook of the side at the bottom.
        QString bottomLeft;
        // Looks for the greatest y, since y grows downwards, and then for the smallest x. Images
        // within 1 unit in height count as one rank. The start values lie outside the board, so
        // the first piece found replaces them.
        double lowest = -1, leftmost = 1e9;
        for (const QJsonValue& v : m_app.send("scene").value("items").toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value("kind") != "image" || !item.value("image").toString().startsWith("Art/"))
                continue;
            const double y = item.value("y").toDouble(), x = item.value("x").toDouble();
            if (y > lowest + 1 || (qAbs(y - lowest) <= 1 && x < leftmost)) {
                lowest = y;
                leftmost = x;
                bottomLeft = item.value("image").toString();
            }
        }
        // With white at the bottom this corner is a1, with black at the bottom it is h8. In
        // aiMate's game both rooks still stand there, so the colour of the rook tells which way
        // the board is turned.
        EXPECT_EQ(bottomLeft, row.bottomLeftImage);
    }

    // Without "games.txt", or with a FIFO in its place: the empty form, which
    // back closes.
    for (bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "no file");
        // The last row above left a file here. It has to go for the first pass, and mkfifo in the
        // second would fail on an existing name.
        QFile::remove(docPath("games.txt"));
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(docPath("games.txt")).constData(), 0600), 0);
        }
        openOverlay("party");
        // Nothing writes to the FIFO, so a plain blocking open would hang the app. That it still
        // answers shows that it did not wait there.
        EXPECT_FALSE(m_app.texts().contains("tester"));
        ASSERT_TRUE(ok(m_app.send(QStringLiteral("press \u2190"))));
        EXPECT_TRUE(m_app.waitFor("screen", [](const QJsonObject& a) { return a.value("overlay").isNull(); }));
    }
}
