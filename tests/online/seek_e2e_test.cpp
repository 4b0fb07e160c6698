// The lobby in the app binary against the fake server: the account, the
// search's bodies and timing, the event lines it acts on, one accept per
// search, the end of its event stream, its cancel, its failures, the system
// events and the Replay visit.
#include "online_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// The button labels and request paths that the tests compare as whole strings. A label here has to
// equal what the app draws, character for character, or press and the liveLabels checks do not
// find it.
const QString Human = QStringLiteral("Play with a Human");
const QString Computer = QStringLiteral("Play with the Computer");
// The gear sign is followed by U+FE0E, the variation selector that asks for the plain text form
// instead of an emoji. It is part of the string, so U+2699 alone would not compare equal.
const QString Gear = QStringLiteral("\u2699\uFE0E");
const QString Searching = QStringLiteral("Search for an opponent...");
const QString SeekPath = QStringLiteral("/api/board/seek");
const QString AiPath = QStringLiteral("/api/challenge/ai");
const QString EventPath = QStringLiteral("/api/stream/event");

// Builds an account answer with separate rapid and classical ratings. Only the rapid entry carries
// the provisional flag, which the lobby shows as a question mark: account(1600, 1720, "FM", true)
// is expected on screen as "FM 1600?".
QJsonObject account(int rapid, int classical, const QString& title = {}, bool provisional = false)
{
    QJsonObject a{{"username", "Bobby"},
                  {"perfs", QJsonObject{{"rapid", QJsonObject{{"rating", rapid}, {"prov", provisional}}},
                                        {"classical", QJsonObject{{"rating", classical}}}}}};
    // An untitled player gets no title key at all, rather than an empty string.
    if (!title.isEmpty())
        a.insert("title", title);
    return a;
}

} // namespace

// Adds the steps that the lobby tests share to the signed-in fixture. A typical test runs search,
// looks at the fake's request log and connection counts, then runs pressCancel and endAllGames
// before the next round. A failed ASSERT in one of these helpers returns from the helper only, so
// the calling test goes on with its next line.
class Lobby : public SignedIn {
protected:
    // Presses a search button and waits until the fake holds its seek (or
    // made the AI game).
    void search(const QString& label)
    {
        // Counted before the press, because the log keeps the requests of earlier searches: a
        // second search has to take the sum from 1 to 2. Adding up both paths lets one helper
        // serve both buttons.
        const int seeks = requests("POST", SeekPath).size() + requests("POST", AiPath).size();
        ASSERT_TRUE(e2e::press(app, label));
        ASSERT_TRUE(waitUntil([&] { return requests("POST", SeekPath).size() + requests("POST", AiPath).size() > seeks; }))
            << app.stderrText().toStdString();
    }
    void pressCancel()
    {
        // search returns as soon as the fake has logged the post, which says nothing about what
        // the app has drawn by then. So the button is waited for, up to three seconds, before it
        // is pressed.
        ASSERT_TRUE(app.waitFor("texts", [&](const QJsonObject&) { return e2e::liveLabels(app).contains("Cancel"); }, 3000));
        ASSERT_TRUE(e2e::press(app, "Cancel"));
    }
    // Every game of the fake ends, so that no stream announces it again.
    void endAllGames()
    {
        for (const QJsonValue& g : ctl("game/info")["games"].toArray())
            ctl("game/state", {{"id", g["id"]}, {"status", "aborted"}});
    }
    // The idle lobby: the buttons and, when asked, the gear; no "Cancel".
    void expectIdle(bool gear)
    {
        // One reading of the labels serves the four checks, so they describe the same moment. The
        // gear is compared with the flag instead of merely being looked for, so an unexpected gear
        // fails as well. In these tests it is expected after a cancel or a resume and not after an
        // error.
        const QStringList live = e2e::liveLabels(app);
        EXPECT_TRUE(live.contains(Human));
        EXPECT_TRUE(live.contains(Computer));
        EXPECT_EQ(live.contains(Gear), gear);
        EXPECT_FALSE(live.contains("Cancel"));
    }
};

TEST_F(Lobby, AccountShownAtOnceAndRefreshedOnlyWhenMissing)
{
    // A new visit with the titled account that the start screen checked.
    server.script("GET", "/api/account", {QJsonObject{{"body", account(1600, 1720, "FM", true)}}});
    // The scripted answer has to be in place before this call, since signing in is what fetches
    // the account. It is used up here; a later request gets the fake's own account, the one shown
    // below as 1678.
    signIn();
    // The number of checks made while signing in is taken as a baseline, not assumed. The later
    // expectations are relative to it: unchanged after 2.5 seconds, then one more for each visit
    // without an account.
    const int checks = int(requests("GET", "/api/account").size());
    EXPECT_TRUE(waitText("FM 1600?", 3000)) << app.texts().join(" | ").toStdString();
    EXPECT_TRUE(hasText("Bobby"));
    EXPECT_EQ(app.global("gamerName").toString(), "Bobby");
    EXPECT_EQ(app.global("ClassicalRating").toInt(), 1720);
    app.send("wait 2500");
    EXPECT_EQ(requests("GET", "/api/account").size(), checks) << "no refresh while the account is fresh";

    // Back from a game the account is gone: asked for at once, with A and F.
    set("AccountDecoded", QJsonValue::Null);
    ASSERT_TRUE(e2e::ok(app.send("open seek")));
    ASSERT_TRUE(waitRequests("GET", "/api/account", checks + 1, 3000));
    const QJsonObject refresh = requests("GET", "/api/account").last();
    EXPECT_EQ(headerValue(refresh, "Authorization"), "Bearer " + TestToken);
    EXPECT_EQ(headerValue(refresh, "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(waitText("1678?", 3000)) << "the fake's own account is shown";
    expectIdle(true);

    // A refused token changes nothing and prints nothing.
    server.script("GET", "/api/account", {QJsonObject{{"status", 401}, {"body", QJsonObject{{"error", "No such token"}}}}});
    set("AccountDecoded", QJsonValue::Null);
    ASSERT_TRUE(e2e::ok(app.send("open seek")));
    ASSERT_TRUE(waitRequests("GET", "/api/account", checks + 2, 3000));
    // The request being logged does not mean that its answer has been handled. The pause gives the
    // app time to act on the 401 before the test checks that nothing appeared.
    app.send("wait 300");
    EXPECT_FALSE(hasText("Name:"));
    EXPECT_FALSE(e2e::liveLabels(app).contains(Gear));
    EXPECT_EQ(app.global("gamerName").toString(), "Bobby");
    // A 401 is a complete answer from the server, so it must not be reported as a transport
    // failure. The reset connection below is one, and there the message is expected.
    EXPECT_FALSE(app.stderrText().contains("Network error"));

    // The client tries a reset connection again by itself: every attempt fails.
    server.script("GET", "/api/account", {QJsonObject{{"abort", true}}}, true);
    // AccountDecoded needs no clearing this time: the refused visit left it empty, so opening the
    // lobby asks again.
    ASSERT_TRUE(e2e::ok(app.send("open seek")));
    EXPECT_TRUE(waitStderr("Network error Get Account: \t", 3000));
    EXPECT_FALSE(app.stderrText().contains(TestToken));
}

TEST_F(Lobby, SearchBodiesFollowTheSettingsAndTheAccount)
{
    // Keeps the fake from announcing games by itself, so that the app stays in the lobby and
    // pressCancel still finds its button in each row.
    ctl("lobby/config", {{"announce", false}});
    struct Row {
        const char* name;
        bool ai;
        QJsonObject settings; // over the defaults
        QJsonObject shownAccount;
        QString body;
    };
    // The two ratings differ so that the posted range tells which one was used. For 30 + 5 it is
    // 1620-1820, which is 1720 plus and minus 100; for 15 + 0 it is 1500-1700, around 1600. The
    // time units differ too: HumanTimeSet is in minutes (time=10), AiTimeSet in seconds
    // (clock.limit=600).
    const QJsonObject plain = account(1600, 1720);
    const std::vector<Row> rows{
        {"defaults", false, {}, plain, "rated=true&time=10&increment=0"},
        {"casual never carries a range", false, {{"HumanMode", 0}, {"HumanRatingRange", 1}}, plain,
         "rated=false&time=10&increment=0"},
        {"30 + 5 centres the range on the classical rating", false,
         {{"HumanRatingRange", 1}, {"HumanTimeSet", 30}, {"HumanIncSet", 5}}, plain,
         "rated=true&time=30&increment=5&ratingRange=1620-1820"},
        {"15 minutes centre it on the rapid rating", false, {{"HumanRatingRange", 1}, {"HumanTimeSet", 15}}, plain,
         "rated=true&time=15&increment=0&ratingRange=1500-1700"},
        {"no account shown, no range", false, {{"HumanRatingRange", 1}}, {}, "rated=true&time=10&increment=0"},
        {"the AI's defaults", true, {}, plain, "level=8&clock.limit=600&clock.increment=0&color=random"},
        {"the AI as set", true, {{"AiLevelSet", 3}, {"AiTimeSet", 300}, {"AiIncSet", 2}, {"AiSideSet", "black"}}, plain,
         "level=3&clock.limit=300&clock.increment=2&color=black"},
    };
    const QJsonObject defaults{{"HumanMode", 1}, {"HumanRatingRange", 0}, {"HumanTimeSet", 10}, {"HumanIncSet", 0},
                               {"AiLevelSet", 8}, {"AiTimeSet", 600}, {"AiIncSet", 0}, {"AiSideSet", "random"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one running app, so a setting from an earlier row would still be there.
        // Writing each key anew, with the row's value taking precedence over the default, makes a
        // row independent of its place in the list.
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            set(it.key(), row.settings.contains(it.key()) ? row.settings[it.key()] : it.value());
        if (row.shownAccount.isEmpty()) // the lobby asks at once: refused, so none is shown
            server.script("GET", "/api/account", {QJsonObject{{"status", 401}, {"body", QJsonObject{{"error", "No such token"}}}}});
        set("AccountDecoded", row.shownAccount.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(row.shownAccount));
        set("LikeAppCounter", 2); // no rate-the-app prompt over the lobby
        ASSERT_TRUE(e2e::ok(app.send("open seek")));
        search(row.ai ? Computer : Human);
        // The log also holds the posts of the earlier rows. The last one on this path belongs to
        // this row because search has just waited for the count to grow.
        const QJsonObject posted = requests("POST", row.ai ? AiPath : SeekPath).last();
        EXPECT_EQ(posted["body"].toString(), row.body);
        EXPECT_EQ(headerValue(posted, "Authorization"), "Bearer " + TestToken);
        EXPECT_EQ(headerValue(posted, "Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(app.global("AiGame").toBool(), row.ai);
        pressCancel();
        endAllGames(); // a running game would be announced on the next stream
    }
}

TEST_F(Lobby, ThePostWaitsForTheStreamsFirstBytes)
{
    // The fake accepts the event stream but holds back its first bytes for two seconds. An app
    // that posted its seek as soon as the stream was requested would leave a gap close to zero and
    // fail the check below.
    ctl("lobby/config", {{"firstBytesDelayMs", 2000}});
    search(Human);
    // Both times come from the fake's own log, in seconds, so delays between the test and the app
    // do not enter the difference.
    const double opened = requests("GET", EventPath).last()["time"].toDouble();
    const double posted = requests("POST", SeekPath).last()["time"].toDouble();
    EXPECT_GE(posted - opened, 2.0);
    EXPECT_TRUE(waitStderr("Seek progress: "));
    EXPECT_TRUE(app.stderrText().contains("SEEK\n"));
}

TEST_F(Lobby, ActsOnIncomingChallengesAndTheGameStart)
{
    ctl("lobby/config", {{"announce", false}});
    struct Row {
        const char* name;
        QJsonObject challenge;
        bool accepted;
    };
    const std::vector<Row> rows{
        {"the real shape: speed under challenge", {{"id", "chReal01"}, {"speed", "blitz"}}, true},
        {"the other shape: speed under game", {{"id", "chGame01"}, {"speed", "rapid"}, {"shape", "part"}}, true},
        {"no direction given", {{"id", "chNoDir1"}, {"speed", "classical"}, {"direction", QJsonValue::Null}}, true},
        {"from a position", {{"id", "chFen001"}, {"speed", "rapid"}, {"variant", "fromPosition"}}, true},
        {"bullet", {{"id", "chBull01"}, {"speed", "bullet"}, {"limit", 60}}, false},
        {"no speed", {{"id", "chNone01"}, {"speed", QJsonValue::Null}}, false},
        {"the user's own outgoing challenge", {{"id", "chOut001"}, {"speed", "blitz"}, {"direction", "out"}}, false},
        {"a variant the board does not play", {{"id", "ch960001"}, {"speed", "blitz"}, {"variant", "chess960"}}, false},
    };
    // Numbers the follow-up challenges chNext00, chNext01 and so on. The app's error output and
    // the fake's log both accumulate, so a reused id would be found in the traces of an earlier
    // row.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Its own search each, as a search accepts one challenge: a standard
        // one after the row's is accepted exactly when the row's was not.
        search(Human);
        const QString next = QStringLiteral("chNext%1").arg(n++, 2, 10, QLatin1Char('0'));
        // The answer gives the number of open event streams that received the line. Exactly one
        // means that this search's stream is open and that none is left from the row before.
        ASSERT_EQ(ctl("lobby/challenge", row.challenge)["streams"].toInt(), 1);
        ASSERT_EQ(ctl("lobby/challenge", {{"id", next}, {"speed", "rapid"}})["streams"].toInt(), 1);
        const QString rowPath = QStringLiteral("/api/challenge/%1/accept").arg(row.challenge["id"].toString());
        const QString nextPath = QStringLiteral("/api/challenge/%1/accept").arg(next);
        ASSERT_TRUE(waitStderr(next));
        // One of the two challenges must be accepted, whichever way the row goes, so the test
        // waits for something that happens. A refusal is thus shown by the accept of the
        // follow-up, not by a timeout in which nothing came.
        ASSERT_TRUE(waitUntil([&] { return requests("POST", rowPath).size() + requests("POST", nextPath).size() > 0; }));
        const QList<QJsonObject> accepts = requests("POST", rowPath);
        ASSERT_EQ(accepts.size(), row.accepted ? 1 : 0);
        EXPECT_EQ(requests("POST", nextPath).size(), row.accepted ? 0 : 1);
        if (row.accepted) {
            EXPECT_EQ(accepts[0]["body"].toString(), "");
            EXPECT_EQ(headerValue(accepts[0], "Authorization"), "Bearer " + TestToken);
            EXPECT_EQ(headerValue(accepts[0], "Content-Type"), "application/x-www-form-urlencoded");
        }
        pressCancel();
        endAllGames();
    }

    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    const QJsonObject correspondence{{"id", "corr0001"}, {"fullId", "corr0001priv"}, {"speed", "correspondence"},
                                     {"fen", "8/8/8/8/8/8/8/8 w - - 0 1"}};
    ctl("lobby/push", {{"line", QJsonObject{{"type", "gameStart"}, {"game", correspondence}}}});
    // This challenge serves as a marker behind the correspondence game on the same stream. Lines
    // are read in order, so once its id shows in the error output the game line has been dealt
    // with, and the screen check is meaningful.
    ASSERT_EQ(ctl("lobby/challenge", {{"id", "chAfter1"}, {"speed", "rapid"}})["streams"].toInt(), 1);
    ASSERT_TRUE(waitStderr("chAfter1"));
    EXPECT_EQ(app.screen(), "seek") << "a correspondence game is not opened";

    const QString fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    const QJsonObject game = ctl("game/create", {{"white", QJsonObject{{"id", "mary"}, {"name", "Mary"}, {"rating", 1500}}},
                                                 {"black", QJsonObject{{"id", "bobby"}, {"name", "Bobby"}, {"rating", 1600}}},
                                                 {"clock", QJsonObject{{"initial", 900000}, {"increment", 0}}},
                                                 {"fen", fen}, {"moves", "e2e4"}});
    ASSERT_EQ(ctl("lobby/announce", {{"id", game["id"]}})["streams"].toInt(), 1);
    EXPECT_TRUE(waitWentTo("board"));
    EXPECT_EQ(app.global("numGame").toString(), game["id"].toString());
    EXPECT_EQ(app.global("StartFen").toString(), fen);
    EXPECT_TRUE(waitLobby("eventOpen", 0)) << "the lobby's event stream closes";
    EXPECT_TRUE(waitLobby("seeksOpen", 0)) << "and so does its seek";
    EXPECT_TRUE(waitWentTo("menu")) << "then the game screen (or its refusal until it is built)";
    // Read at the end so that it covers both game starts. The event lines are expected in the
    // output, but without the fullId values of the correspondence game and of the opened one.
    const QString err = app.stderrText();
    EXPECT_TRUE(err.contains("\"type\":\"gameStart\""));
    EXPECT_TRUE(err.contains("chReal01"));
    EXPECT_FALSE(err.contains(game["fullId"].toString())) << "the private game address stays off the console";
    EXPECT_FALSE(err.contains("corr0001priv"));
}

TEST_F(Lobby, ABurstOfChallengesGetsOneAccept)
{
    ctl("lobby/config", {{"announce", false}});
    constexpr int Burst = 30;
    // Makes ids such as bursta00 and burstb29, the letter naming the round. Different letters keep
    // the waits and accept paths of one round from matching those of another.
    auto id = [](char round, int i) { return QStringLiteral("burst%1%2").arg(QLatin1Char(round)).arg(i, 2, 10, QLatin1Char('0')); };
    auto challenge = [&](const QString& cid) { ASSERT_EQ(ctl("lobby/challenge", {{"id", cid}, {"speed", "rapid"}})["streams"].toInt(), 1); };
    // Counts accepts for whatever challenge since the test began, so the expected numbers add up
    // over the rounds: 1 after the first burst, 2 while the held accept runs, 3 after the last
    // round.
    auto acceptsSent = [&] {
        int count = 0;
        for (const QJsonValue& v : server.log())
            count += v["method"].toString() == "POST" && v["path"].toString().endsWith("/accept");
        return count;
    };

    // Each accept is answered at once: the first one goes through.
    search(Human);
    for (int i = 0; i < Burst; ++i)
        challenge(id('a', i));
    // Waiting for the last id of the burst comes before counting. Otherwise a count of 1 could
    // just mean that the remaining lines had not been read yet.
    ASSERT_TRUE(waitStderr(id('a', Burst - 1))) << "every line was read";
    ASSERT_TRUE(waitRequests("POST", "/api/challenge/" + id('a', 0) + "/accept", 1));
    EXPECT_EQ(acceptsSent(), 1);
    pressCancel();
    endAllGames();

    // The first accept of a new search is held, then refused: none of the
    // burst is accepted while it runs, the next challenge after it is.
    const QJsonObject held{{"status", 404}, {"parts", QJsonArray{QJsonObject{{"data", R"({"error":"Not found."})"}}}},
                           {"end", "hold"}, {"channel", "accept"}};
    // Scripted before the search starts, because the accept may follow the first challenge
    // immediately. The answer's body is sent but its end is held on the accept channel, so the
    // request stays unfinished until the test releases it.
    server.script("POST", "/api/challenge/" + id('b', 0) + "/accept", {held});
    search(Human);
    for (int i = 0; i < Burst; ++i)
        challenge(id('b', i));
    ASSERT_TRUE(waitStderr(id('b', Burst - 1)));
    ASSERT_TRUE(waitRequests("POST", "/api/challenge/" + id('b', 0) + "/accept", 1));
    EXPECT_EQ(acceptsSent(), 2) << "none while the first one runs";
    server.end("accept");
    int next = 0;
    // The app handles the refusal at a moment the test cannot see, so new challenges are sent
    // until a third accept is logged. Each attempt takes a fresh id. If c00 still met the running
    // accept and c01 went through, next is 2 and the loop below sends c02 to c06.
    ASSERT_TRUE(waitUntil([&] {
        const QString cid = id('c', next++);
        challenge(cid);
        return waitStderr(cid) && acceptsSent() == 3;
    }));
    for (int i = next; i < next + 5; ++i)
        challenge(id('c', i));
    ASSERT_TRUE(waitStderr(id('c', next + 4)));
    EXPECT_EQ(acceptsSent(), 3) << "none after the one that went through";
}

TEST_F(Lobby, AGameAnnouncedAsItsStreamEndsStillOpens)
{
    struct Row {
        const char* name;
        const char* end;
        bool lineBreak;
    };
    const std::vector<Row> rows{
        {"a clean end right after the line", "clean", true},
        {"a dropped stream right after the line", "drop", true},
        {"a last line without its line break", "clean", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QJsonObject game = ctl("game/create", {{"white", QJsonObject{{"id", "bobby"}, {"name", "Bobby"}, {"rating", 1600}}},
                                                     {"black", QJsonObject{{"aiLevel", 2}}},
                                                     {"clock", QJsonObject{{"initial", 600000}, {"increment", 0}}}});
        const QJsonObject start{{"type", "gameStart"},
                                {"game", QJsonObject{{"id", game["id"]}, {"speed", "rapid"},
                                                     {"fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}}}};
        // The compact form puts the whole object on one line, which a line-based stream needs.
        // Only the appended line break differs between the rows, so the last row ends its stream
        // with an unterminated line.
        const QString line = QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact)) + (row.lineBreak ? "\n" : "");
        // The lone line break comes first as the stream's first bytes, which the app waits for
        // before it posts a seek. The game start follows as a second part, and then the stream
        // ends in the row's way.
        server.script("GET", EventPath, {QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", "\n"}}, QJsonObject{{"data", line}}}},
                                                     {"end", row.end}}});
        set("LikeAppCounter", 2); // no rate-the-app prompt over the lobby
        ASSERT_TRUE(e2e::ok(app.send("open seek")));
        const int streams = int(requests("GET", EventPath).size());
        // Pressed directly and not through search, which insists on a logged seek. The stream here
        // is over almost at once, and what matters is that the board opens.
        ASSERT_TRUE(e2e::press(app, Human));
        ASSERT_TRUE(waitWentTo("board")) << app.stderrText().toStdString();
        EXPECT_EQ(app.global("numGame").toString(), game["id"].toString());
        // The board alone would not prove the point: the game is still running, so a reopened
        // stream could announce it too. Exactly one more stream request rules that out.
        EXPECT_EQ(requests("GET", EventPath).size(), streams + 1) << "taken from the stream that ended, not a new one";
        endAllGames();
    }
}

TEST_F(Lobby, AnEventStreamEndedDuringASearchIsOpenedAgain)
{
    ctl("lobby/config", {{"announce", false}});
    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    // eventOpened counts streams since the start, so it begins at 1 and each clean end must raise
    // it by one, to 4 after the third. Ending it repeatedly shows that the app does not reopen
    // just once.
    for (int ends = 1; ends <= 3; ++ends) {
        ctl("lobby/end", {{"how", "clean"}});
        ASSERT_TRUE(waitLobby("eventOpened", 1 + ends)) << ends;
    }
    EXPECT_TRUE(waitLobby("eventOpen", 1));
    EXPECT_TRUE(waitText(Searching, 3000));
    EXPECT_FALSE(e2e::liveLabels(app).contains(Human));
    EXPECT_EQ(requests("POST", SeekPath).size(), 1) << "the seek stands";
    EXPECT_EQ(lobby("seeksOpen"), 1);

    // The reopened stream brings the game of that seek.
    ASSERT_FALSE(ctl("lobby/pair", {{"user", User}}).contains("error"));
    EXPECT_TRUE(waitWentTo("board"));
}

TEST_F(Lobby, CancelClosesBothAndASecondSearchPostsItsOwnSeek)
{
    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    ASSERT_TRUE(app.waitFor("texts", [&](const QJsonObject&) { return e2e::liveLabels(app).contains("Cancel"); }, 3000));
    EXPECT_TRUE(hasText(Searching));
    ASSERT_TRUE(e2e::press(app, "Cancel"));
    // These counts are the fake's view of its connections. They show that Cancel really closed the
    // stream and the seek, and did not only change the screen.
    EXPECT_TRUE(waitLobby("eventOpen", 0));
    EXPECT_TRUE(waitLobby("seeksOpen", 0));
    expectIdle(true);
    EXPECT_FALSE(hasText(Searching));

    search(Human);
    EXPECT_EQ(requests("GET", EventPath).size(), 2);
    EXPECT_EQ(requests("POST", SeekPath).size(), 2);
    // The second search must again open its stream before posting. Comparing the last entries of
    // both kinds checks that order for the new pair and not for the first one.
    EXPECT_GE(requests("POST", SeekPath).last()["time"].toDouble(), requests("GET", EventPath).last()["time"].toDouble());
    EXPECT_TRUE(waitLobby("seeksOpen", 1));
    EXPECT_EQ(lobby("eventOpen"), 1);
}

TEST_F(Lobby, ADroppedEventStreamEndsTheSearchWithItsError)
{
    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    // A reset is treated differently from the clean end in the test above: the app does not reopen
    // the stream but gives up the search and shows the error.
    ctl("lobby/end", {{"how", "reset"}});
    ASSERT_TRUE(waitStderr("Network error Stream Event: \t"));
    const QString err = app.stderrText();
    // Cuts out the text between the message's tab and the end of its line. The wording of a
    // connection error depends on the system and the network library, so the screen is compared
    // with what the app itself logged.
    const int at = err.indexOf("Network error Stream Event: \t") + int(strlen("Network error Stream Event: \t"));
    const QString errorText = err.mid(at, err.indexOf('\n', at) - at);
    ASSERT_FALSE(errorText.isEmpty());
    EXPECT_TRUE(waitText(errorText, 3000)) << app.texts().join(" | ").toStdString();
    expectIdle(false);
    EXPECT_TRUE(waitLobby("seeksOpen", 0)) << "a search that cannot see its game withdraws its seek";
}

// A flood on the event stream, one line that never ends or short lines of no
// known type, stops at the stream's bound and ends the search with that error;
// a single line over the line bound is dropped and the game after it starts.
TEST_F(Lobby, FloodedEventStreamStopsAtItsBound)
{
    for (const char* kind : {"line", "junk"}) {
        SCOPED_TRACE(kind);
        search(Human);
        ASSERT_TRUE(waitLobby("seeksOpen", 1));
        ASSERT_EQ(ctl("lobby/flood", {{"kind", kind}})["streams"].toInt(), 1);
        EXPECT_TRUE(waitText("answer too large", 30000)) << app.texts().join(" | ").toStdString();
        expectIdle(false);
        EXPECT_TRUE(waitLobby("seeksOpen", 0));
        EXPECT_TRUE(waitLobby("eventOpen", 0));
    }
    // One message for each kind of flood, as the error output accumulates over both rounds.
    EXPECT_EQ(app.stderrText().count("Network error Stream Event: \tanswer too large"), 2);

    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    // 100 * 1024 is 102400 characters, above the line bound of 65536 but far too little to repeat
    // the floods above. The game announced afterwards shows that reading picks up again at the
    // next line.
    ctl("lobby/push", {{"line", QString(100 * 1024, QLatin1Char('x'))}});
    const QJsonObject game = ctl("game/create", {{"white", QJsonObject{{"id", "mary"}, {"name", "Mary"}, {"rating", 1500}}},
                                                 {"black", QJsonObject{{"id", "bobby"}, {"name", "Bobby"}, {"rating", 1600}}},
                                                 {"clock", QJsonObject{{"initial", 900000}, {"increment", 0}}}});
    ASSERT_EQ(ctl("lobby/announce", {{"id", game["id"]}})["streams"].toInt(), 1);
    EXPECT_TRUE(waitWentTo("board"));
    EXPECT_EQ(app.global("numGame").toString(), game["id"].toString());
    EXPECT_TRUE(app.stderrText().contains("Stream line over 65536 bytes dropped"));
}

TEST_F(Lobby, ASeekLostInTransportLeavesTheStreamRunning)
{
    ctl("lobby/config", {{"resetSeeks", true}});
    search(Human);
    ASSERT_TRUE(waitStderr("Network error Board Seek: \t"));
    // Switched off before the next search, whose seek has to stay open. The message has already
    // been seen, so the failing post is over.
    ctl("lobby/config", {{"resetSeeks", false}});
    app.send("wait 200");
    // The buttons are back although the event stream is still open, a state in which Cancel is not
    // offered. The short pause before it gives a wrongly closed stream time to show up in the
    // count below.
    expectIdle(false);
    EXPECT_EQ(lobby("eventOpen"), 1);
    EXPECT_TRUE(waitLobby("seeksOpen", 0));

    // A new search replaces the stream that is still running.
    search(Human);
    // One stream closed, one open and two requested in total: the new search gave up the old
    // stream instead of listening on both.
    EXPECT_TRUE(waitLobby("eventClosed", 1));
    EXPECT_TRUE(waitLobby("seeksOpen", 1));
    EXPECT_EQ(lobby("eventOpen"), 1);
    EXPECT_EQ(requests("GET", EventPath).size(), 2);

    // A game announced on the running stream still opens.
    ctl("lobby/config", {{"resetSeeks", true}});
    pressCancel();
    search(Human);
    // The first failure is still in the output, so the second one has to bring the count to 2.
    // Waiting for the text alone would succeed at once, before this search had failed.
    ASSERT_TRUE(waitUntil([&] { return app.stderrText().count("Network error Board Seek: \t") == 2; }));
    const QJsonObject game = ctl("game/create", {{"white", QJsonObject{{"id", "bobby"}, {"name", "Bobby"}, {"rating", 1600}}},
                                                 {"black", QJsonObject{{"aiLevel", 2}}}});
    ctl("lobby/announce", {{"id", game["id"]}, {"user", "Bobby"}});
    EXPECT_TRUE(waitWentTo("board"));
    EXPECT_EQ(app.global("numGame").toString(), game["id"].toString());
}

TEST_F(Lobby, RefusalsShowTheServersError)
{
    // A refused token on the event stream: an error answer, not a stream.
    server.script("GET", EventPath, {QJsonObject{{"status", 401}, {"body", QJsonObject{{"error", "No such token"}}}}});
    // search is not used, because it waits for a seek to reach the fake and a refused stream
    // promises none.
    ASSERT_TRUE(e2e::press(app, Human));
    EXPECT_TRUE(waitText("No such token", 3000));
    expectIdle(false);
    EXPECT_TRUE(waitLobby("seeksOpen", 0));

    // A seek the server refuses.
    set("HumanTimeSet", 8);
    set("HumanIncSet", 0);
    server.script("POST", SeekPath, {QJsonObject{{"status", 400}, {"body", QJsonObject{{"error", "Invalid time control"}}}}});
    ASSERT_TRUE(e2e::ok(app.send("open seek")));
    search(Human);
    EXPECT_TRUE(waitText("Invalid time control", 3000));
    expectIdle(false);
    // Both refusals arrived as proper HTTP answers. Their text belongs on the screen, while the
    // network error message is for connections that failed.
    EXPECT_FALSE(app.stderrText().contains("Network error"));
}

TEST_F(Lobby, SuspensionAndExitCloseTheSearch)
{
    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    ASSERT_TRUE(e2e::ok(app.send("event suspend")));
    EXPECT_TRUE(waitLobby("eventOpen", 0));
    EXPECT_TRUE(waitLobby("seeksOpen", 0));
    ASSERT_TRUE(e2e::ok(app.send("event resume")));
    // Resuming brings back the idle lobby, not the search that was cut off by the suspension. The
    // player has to start a new one.
    expectIdle(true);
    EXPECT_FALSE(hasText(Searching));

    search(Human);
    ASSERT_TRUE(waitLobby("seeksOpen", 1));
    ASSERT_TRUE(e2e::ok(app.send("event exit")));
    EXPECT_TRUE(waitLobby("eventOpen", 0));
    EXPECT_TRUE(waitLobby("seeksOpen", 0));
    // The exit event is only delivered to the app and does not end the process, so closing the
    // connections is the work of the lobby's own handler and not a side effect of termination.
    EXPECT_TRUE(app.isRunning());
}

TEST_F(Lobby, ReplayStartsTheSearchAtOnce)
{
    ctl("lobby/config", {{"announce", false}});
    set("HumanRatingRange", 1);
    struct Row {
        const char* name;
        bool ai;
        QString path;
    };
    for (const Row& row : {Row{"a person", false, SeekPath}, Row{"the AI", true, AiPath}}) {
        SCOPED_TRACE(row.name);
        const int counter = app.global("LikeAppCounter").toInt();
        // Plants a leftover download that holds a valid game start. Were the lobby to read it as
        // stream data, it could open stale001; the check that the screen is still seek guards
        // against that.
        QFile stale(QDir(app.documentsDir()).filePath("download-0-stale"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("{\"type\":\"gameStart\",\"game\":{\"id\":\"stale001\",\"speed\":\"rapid\"}}\n");
        stale.close();
        set("AccountDecoded", QJsonValue::Null);
        set("Replay", true);
        set("AiGame", row.ai);
        const int posted = requests("POST", row.path).size();
        ASSERT_TRUE(e2e::ok(app.send("open seek")));
        EXPECT_TRUE(hasText(Searching));
        EXPECT_TRUE(e2e::liveLabels(app).contains("Cancel"));
        EXPECT_FALSE(e2e::liveLabels(app).contains(Human));
        // The flag is used up by the visit, so a later visit to the lobby does not start a search
        // by itself. That is why each row sets it again.
        EXPECT_FALSE(app.global("Replay").toBool());
        ASSERT_TRUE(waitRequests("POST", row.path, posted + 1));
        if (!row.ai) {
            // The rating range is switched on, yet the body has none: AccountDecoded was cleared
            // and the search does not wait for an account, so there is no rating to centre a range
            // on.
            EXPECT_EQ(requests("POST", row.path).last()["body"].toString(), "rated=true&time=10&increment=0");
        }
        EXPECT_FALSE(stale.exists()) << "old download files go before the stream opens";
        EXPECT_EQ(app.global("LikeAppCounter").toInt(), counter) << "no rate-the-app step";
        app.send("wait 400");
        EXPECT_EQ(app.screen(), "seek");
        pressCancel();
    }
    EXPECT_EQ(app.stderrText().count("SEEK Replay\n"), 2);
}
