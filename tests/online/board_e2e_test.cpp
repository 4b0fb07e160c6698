// The game-start step in the app binary against the fake server: the players
// and clock it reads from "gameFull", the lines it passes over, the abort of
// a game without a clock, a dropped stream, an error answer and suspension.
#include "online_fixture.h"

#include <QRegularExpression>

namespace {

// Builds a player as the server describes one. Without a title the field is there and null, while
// "provisional" is left out altogether unless it is true, so the app gets to read both an absent
// and a null field.
QJsonObject person(const QString& name, int rating, const QJsonValue& title = QJsonValue::Null, bool provisional = false)
{
    QJsonObject p{{"id", name.toLower()}, {"name", name}, {"title", title}, {"rating", rating}};
    if (provisional)
        p.insert("provisional", true);
    return p;
}

// A computer opponent has a level only, without name, id or rating; the app has to make up the
// texts it shows for it.
QJsonObject aiPlayer(int level) { return {{"aiLevel", level}}; }

} // namespace

// Each test creates a game on the fake server, scripts its stream if needed, and only then opens
// the step, because the stream request goes out as soon as the step runs.
class GameStart : public SignedIn {
protected:
    void SetUp() override
    {
        SignedIn::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so without this
        // check the code would go on with an app that may not be running.
        if (HasFatalFailure())
            return;
        // The step reads only globals: the lobby's part is done by hand.
        set("gamerName", User);
    }
    // Returns the server's answer, whose "id" the other helpers use. The default clock's 300000 is
    // the value the first test waits for in initClock; passing a null clock makes a game without
    // one.
    QJsonObject makeGame(const QJsonObject& white, const QJsonObject& black,
                         const QJsonValue& clock = QJsonObject{{"initial", 300000}, {"increment", 3000}})
    {
        return ctl("game/create", {{"white", white}, {"black", black}, {"clock", clock}});
    }
    // The game id has to be in the global before the step opens, since the step takes it from
    // there. The function is void because ASSERT_TRUE needs a plain return.
    void openStep(const QString& gameId)
    {
        set("numGame", gameId);
        ASSERT_TRUE(e2e::ok(app.send("open board")));
    }
    QString streamPath(const QJsonObject& game) { return "/api/board/game/stream/" + game["id"].toString(); }
    // The step sent `count` stream requests; the game screen it opens sends one of its own.
    bool stepSent(const QJsonObject& game, int count)
    {
        // The "screen" answer itself is ignored; waitFor() serves to repeat the check. The number
        // must match exactly: with `count` 2 and the game screen open, three requests are expected
        // in all, and a further resend would make the wait fail.
        return app.waitFor("screen", [&](const QJsonObject&) {
            const int screens = app.stderrText().contains("\nGAME") ? 1 : 0;
            return requests("GET", streamPath(game)).size() == count + screens;
        });
    }
    // A key that the answer lacks reads as 0, so waiting for a positive number simply goes on
    // until the server reports it.
    int gameInfo(const QJsonObject& game, const QString& key)
    {
        return ctl("game/info", {{"id", game["id"]}})[key].toInt();
    }
};

TEST_F(GameStart, PlayersAndClockFromTheGameFull)
{
    struct Row {
        const char* name;
        QJsonObject white, black;
        bool youWhite;
        QString whiteName, whiteRating, blackName, blackRating;
    };
    // The rating text is put together from the title, the number and a question mark for a
    // provisional rating: "FM", 1800 and provisional give "FM 1800?". For the computer the name is
    // "AI" and the level takes the rating's place.
    const std::vector<Row> rows{
        {"the user plays black against the AI", aiPlayer(8), person("Bobby", 1500), false, "AI", "Level 8", "Bobby", "1500"},
        {"the user plays white against the AI", person("Bobby", 1500), aiPlayer(3), true, "Bobby", "1500", "AI", "Level 3"},
        {"a titled provisional player and an established one", person("Bobby", 1800, "FM", true), person("Mary", 1800),
         true, "Bobby", "FM 1800?", "Mary", "1800"},
        {"two strangers: the user is not white", person("Anna", 1700), person("Bea", 1650, QJsonValue::Null, true), false,
         "Anna", "1700", "Bea", "1650?"},
        {"the name is compared exactly", person("bobby", 1500), person("Mary", 1500), false, "bobby", "1500", "Mary", "1500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set("initClock", 1);
        set("whiteName", "?");
        // One app runs through all rows, so initClock and whiteName were set to other values
        // above. Otherwise the wait below would be met at once by what the previous row left.
        const QJsonObject game = makeGame(row.white, row.black);
        openStep(game["id"].toString());
        ASSERT_TRUE(app.waitFor("global initClock", [](const QJsonObject& a) { return a["value"].toInt() == 300000; }))
            << app.stderrText().toStdString();
        // The globals are read once without waiting, so they have to be set by the time initClock
        // changes.
        EXPECT_EQ(app.global("youWhite").toBool(), row.youWhite);
        EXPECT_EQ(app.global("whiteName").toString(), row.whiteName);
        EXPECT_EQ(app.global("whiteRating").toString(), row.whiteRating);
        EXPECT_EQ(app.global("blackName").toString(), row.blackName);
        EXPECT_EQ(app.global("blackRating").toString(), row.blackRating);
        EXPECT_TRUE(waitWentTo("menu"));
        // The game screen opens a stream of its own; the step's one is closed.
        EXPECT_TRUE(waitUntil([&] { return gameInfo(game, "streamsClosed") >= 1; })) << "the step's stream is closed";
    }
    // One line for each row: the step opened once per game and did not start over.
    EXPECT_EQ(app.stderrText().count("BOARD\n"), int(rows.size()));
    EXPECT_TRUE(app.stderrText().contains("Board progress: "));
}

TEST_F(GameStart, LinesBeforeTheGameFullAreDroppedAndASplitOneIsTakenOnce)
{
    const QJsonObject game = makeGame(person("Bobby", 1500), aiPlayer(5));
    // A chat line, a line that is not JSON and a game state come before the "gameFull". The step
    // must pass over all three and still start the game.
    ctl("game/script", {{"id", game["id"]},
                        {"before", QJsonArray{QJsonObject{{"type", "chatLine"}, {"text", "hi"}}, "not json",
                                              QJsonObject{{"type", "gameState"}, {"moves", ""}}}},
                        {"splitMs", 400}});
    openStep(game["id"].toString());
    ASSERT_TRUE(app.waitFor("global blackName", [](const QJsonObject& a) { return a["value"].toString() == "AI"; }));
    // Leaves time for a second copy of the line or a late warning to be printed before the output
    // is read.
    app.send("wait 300");
    const QString err = app.stderrText();
    EXPECT_EQ(err.count("\"type\":\"gameFull\""), 1);
    EXPECT_FALSE(err.contains("chatLine"));
    EXPECT_FALSE(err.contains("WARNING:"));
}

TEST_F(GameStart, AGameWithoutAClockIsAbortedAndTheLobbyOpens)
{
    const QJsonObject game = makeGame(person("Bobby", 1500), aiPlayer(2), QJsonValue::Null);
    openStep(game["id"].toString());
    // The step leaves for the lobby instead of the game screen, so this wait covers the whole way
    // from the stream's first answer to the change of screen.
    ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return app.screen() == "seek"; }));
    const QString abortPath = "/api/board/game/" + game["id"].toString() + "/abort";
    ASSERT_TRUE(waitRequests("POST", abortPath, 1));
    // The wait above ends with the first abort; this pause lets a second one show up, which the
    // exact count below would catch.
    app.send("wait 300");
    const QList<QJsonObject> aborts = requests("POST", abortPath);
    ASSERT_EQ(aborts.size(), 1);
    EXPECT_EQ(aborts[0]["body"].toString(), "");
    EXPECT_EQ(headerValue(aborts[0], "Authorization"), "Bearer " + TestToken);
    EXPECT_TRUE(ctl("game/info", {{"id", game["id"]}})["aborted"].toBool());
    // Anchored to a whole line, so other output that merely contains the word does not match.
    EXPECT_FALSE(app.stderrText().contains(QRegularExpression("^GAME$", QRegularExpression::MultilineOption)))
        << "the game screen never opened";
}

TEST_F(GameStart, ADroppedStreamIsSentAgain)
{
    const QJsonObject game = makeGame(person("Mary", 1500), person("Bobby", 1600));
    // Only the first request gets this answer: an empty line and then a reset. The second one
    // reaches the real game, from which "Mary" comes.
    server.script("GET", streamPath(game), {QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", "\n"}}}}, {"end", "reset"}}});
    openStep(game["id"].toString());
    ASSERT_TRUE(app.waitFor("global whiteName", [](const QJsonObject& a) { return a["value"].toString() == "Mary"; }))
        << app.stderrText().toStdString();
    EXPECT_TRUE(app.stderrText().contains("Network error Stream Game: \t"));
    // Two requests by the step, the broken one and its repeat, besides the one of the game screen
    // if that is open already.
    EXPECT_TRUE(stepSent(game, 2));
    EXPECT_FALSE(app.global("youWhite").toBool());
}

// An endless line before the "gameFull" stops at the stream's bound and the
// stream is sent again; a single line over the line bound is dropped.
TEST_F(GameStart, OverLongLinesBeforeTheGameFullStopAtTheirBounds)
{
    struct Row {
        const char* name;
        bool endless; // else one long line before the "gameFull"
        const char* console;
        int sent;
    };
    // The long line has 100 * 1024 = 102400 characters, over the 65536 of the line bound. It is
    // dropped while the stream goes on, hence one request; the endless line ends the whole stream,
    // hence two.
    const Row rows[] = {
        {"an endless line", true, "Network error Stream Game: \tanswer too large", 2},
        {"one line over the line bound", false, "Stream line over 65536 bytes dropped", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set("whiteName", "?");
        // Both rows expect "Mary", so whiteName was reset above to keep the second wait from
        // ending on the first row's value.
        const QJsonObject game = makeGame(person("Mary", 1500), person("Bobby", 1600));
        if (row.endless)
            ctl("game/script", {{"id", game["id"]}, {"flood", "line"}});
        else
            ctl("game/script", {{"id", game["id"]}, {"before", QJsonArray{QString(100 * 1024, QLatin1Char('x'))}}});
        openStep(game["id"].toString());
        ASSERT_TRUE(app.waitFor("global whiteName", [](const QJsonObject& a) { return a["value"].toString() == "Mary"; }, 30000))
            << app.stderrText().toStdString();
        EXPECT_TRUE(app.stderrText().contains(row.console));
        EXPECT_TRUE(stepSent(game, row.sent));
        EXPECT_TRUE(waitWentTo("menu"));
    }
}

TEST_F(GameStart, AnErrorAnswerShowsItsTextAndTheWayBack)
{
    // No game was created under this id, so the server answers with an error instead of a stream.
    openStep("unknown1");
    ASSERT_TRUE(waitText("Not found.")) << app.texts().join(" | ").toStdString();
    // The step stays open with the error text; the lobby comes only when the button is pressed.
    EXPECT_EQ(app.screen(), "board");
    EXPECT_EQ(requests("GET", "/api/board/game/stream/unknown1").size(), 1) << "an answer is not resent";
    ASSERT_TRUE(e2e::press(app, "Main screen"));
    EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return app.screen() == "seek"; }));
}

TEST_F(GameStart, SuspensionClosesTheStreamAndResumptionSendsItAgain)
{
    const QJsonObject game = makeGame(person("Bobby", 1500), aiPlayer(4));
    // The first stream holds back its gameFull long enough to suspend.
    ctl("game/script", {{"id", game["id"]}, {"before", QJsonArray{QJsonObject{{"data", "\n"}, {"delayMs", 20000}}}}});
    openStep(game["id"].toString());
    // Suspending before the server has the stream open would test nothing: there would be no
    // stream to close.
    ASSERT_TRUE(waitUntil([&] { return gameInfo(game, "streamsOpen") == 1; }));
    ASSERT_TRUE(e2e::ok(app.send("event suspend")));
    EXPECT_TRUE(waitUntil([&] { return gameInfo(game, "streamsClosed") == 1; })) << "the server sees the stream close";
    // Gives a wrong resend the time to reach the server, so that the count of 1 means something.
    app.send("wait 300");
    EXPECT_EQ(requests("GET", streamPath(game)).size(), 1) << "nothing is sent while suspended";
    ASSERT_TRUE(e2e::ok(app.send("event resume")));
    ASSERT_TRUE(app.waitFor("global blackName", [](const QJsonObject& a) { return a["value"].toString() == "AI"; }));
    EXPECT_TRUE(stepSent(game, 2));
    // A stream closed by the app itself is not reported as a network failure.
    EXPECT_FALSE(app.stderrText().contains("Network error"));
}
