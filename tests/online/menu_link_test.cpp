// The game stream's link: a drop, a clean end while the game runs, a stall,
// suspension and resumption, a stream that the server refuses, and one that
// ends as soon as it is open. Each time the game goes on with every move on
// the board once.
#include "menu_e2e.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace menue2e;

namespace {

double wallSeconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

const QJsonArray Green = rgba(0, 1, 0);
const QJsonArray Red = rgba(1, 0, 0);

// Plays one own move with its answer, and checks board and engine after.
void moveAndCheck(OnlineGame& g, const QString& own, const QString& reply)
{
    const int before = int(g.moves().size());
    g.replies(QJsonArray{reply});
    ASSERT_TRUE(g.play(own));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == before + 2; }));
    ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
    EXPECT_TRUE(g.engineFollows());
}

} // namespace

TEST(MenuLink, DroppedAndCleanlyEndedStreamsAreOpenedAgain)
{
    struct Row {
        const char* how;
    };
    for (const Row& row : {Row{"drop"}, Row{"clean"}}) {
        SCOPED_TRACE(row.how);
        OnlineGame g;
        ASSERT_TRUE(g.open(GameSetup{}));
        moveAndCheck(g, "e2e4", "e7e5");
        // The link goes; the opponent moves while it is away.
        g.ctl("game/end", QJsonObject{{"how", row.how}});
        ASSERT_TRUE(waitUntil([&] { return g.streamsOpened() >= 2 && g.streamsOpen() == 1; }, 10000));
        moveAndCheck(g, "g1f3", "b8c6");
        // Again, with the opponent's answer arriving while the link is down.
        g.replies(QJsonArray{QJsonObject{{"move", "g8f6"}, {"delayMs", 150}}});
        ASSERT_TRUE(g.play("f1c4"));
        g.ctl("game/end", QJsonObject{{"how", row.how}});
        ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 6; }));
        ASSERT_TRUE(waitUntil([&] { return g.streamsOpened() >= 3 && g.streamsOpen() == 1; }, 10000));
        ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
        EXPECT_TRUE(g.engineFollows());
        EXPECT_FALSE(g.hasTextContaining("Game Over"));
        moveAndCheck(g, "d2d3", "f8c5");
        EXPECT_EQ(g.moves().size(), 8);
        EXPECT_EQ(g.app.quit(), 0);
    }
}

TEST(MenuLink, StalledStreamIsResetAfterTwentySeconds)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    moveAndCheck(g, "e2e4", "e7e5");
    g.ctl("game/stall", QJsonObject{{"seconds", 25}});
    const double stalledAt = wallSeconds();
    // The opponent plays during the gap; nothing of it comes through.
    g.replies(QJsonArray{"b8c6"});
    ASSERT_TRUE(g.play("g1f3"));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 4; }));
    // Red from 10 s of silence.
    EXPECT_TRUE(g.app.waitFor("scene", [&](const QJsonObject&) { return sameColour(g.dotColour(true), Red); }, 15000,
                              250));
    EXPECT_GE(wallSeconds() - stalledAt, 9.5);
    // Reset after 20 s: a new stream, the missed move on the board once.
    ASSERT_TRUE(waitUntil([&] { return g.streamsOpened() >= 2; }, 20000));
    EXPECT_GE(wallSeconds() - stalledAt, 19.5);
    ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
    EXPECT_TRUE(g.engineFollows());
    EXPECT_TRUE(g.app.waitFor("scene", [&](const QJsonObject&) { return sameColour(g.dotColour(true), Green); }, 5000));
    EXPECT_TRUE(g.app.stderrText().contains("Network error: \tNo data for 20 s"));
    moveAndCheck(g, "f1c4", "g8f6");
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuLink, SuspensionClosesTheStreamAndResumptionCatchesUp)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    moveAndCheck(g, "e2e4", "e7e5");
    ASSERT_TRUE(ok(g.app.send("event suspend")));
    ASSERT_TRUE(waitUntil([&] { return g.streamsOpen() == 0; }, 5000));
    g.replies(QJsonArray{"b8c6"});
    ASSERT_TRUE(tapMove(g.app, "g1f3", true));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 4; }));
    g.app.send("wait 500");
    EXPECT_EQ(g.streamsOpen(), 0);
    ASSERT_TRUE(ok(g.app.send("event resume")));
    ASSERT_TRUE(waitUntil([&] { return g.streamsOpen() == 1; }, 5000));
    ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
    EXPECT_TRUE(g.engineFollows());
    moveAndCheck(g, "f1c4", "g8f6");
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuLink, RefusedStreamEndsTheGameAsAbortedWithTheErrorText)
{
    OnlineGame g;
    GameSetup s;
    ASSERT_TRUE(g.open(s));
    ASSERT_TRUE(g.waitForServerPosition());
    // The game disappears on the server; the next stream is answered 404.
    const QString path = "/api/board/game/stream/" + g.id;
    g.server.script("GET", path, QJsonArray{QJsonObject{{"status", 404}, {"body", QJsonObject{{"error", "Not found."}}}}},
                    true);
    g.ctl("game/end", QJsonObject{{"how", "drop"}});
    ASSERT_TRUE(waitForText(g.app, "Game aborted", 10000));
    EXPECT_TRUE(waitForText(g.app, "Not found.", 5000));
    const int asked = int(g.requests("GET", path).size());
    g.app.send("wait 1500");
    EXPECT_EQ(g.requests("GET", path).size(), asked); // not asked again
    ASSERT_TRUE(press(g.app, "Menu"));
    EXPECT_TRUE(g.liveLabels().contains("Main screen"));
    EXPECT_EQ(g.app.quit(), 0);
}

// A stream that floods the app, with one line that never ends or with short
// lines of no known type, stops at its bound as a transport error and is opened
// again; one line over the line bound is dropped and the same stream goes on.
// Either way the game goes on with every move on the board once.
TEST(MenuLink, FloodedStreamStopsAtItsBoundAndTheGameGoesOn)
{
    struct Row {
        const char* name;
        const char* flood; // nullptr: one long line instead
        const char* console;
    };
    const Row rows[] = {
        {"an endless line", "line", "Network error: \tanswer too large"},
        {"short lines of no known type", "junk", "Network error: \tanswer too large"},
        {"one line over the line bound", nullptr, "Stream line over 65536 bytes dropped"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OnlineGame g;
        ASSERT_TRUE(g.open(GameSetup{}));
        moveAndCheck(g, "e2e4", "e7e5");
        if (row.flood) {
            g.ctl("game/flood", QJsonObject{{"kind", row.flood}});
            ASSERT_TRUE(waitUntil([&] { return g.streamsOpened() >= 2 && g.streamsOpen() == 1; }, 30000));
        } else {
            g.ctl("game/push", QJsonObject{{"line", QString(100 * 1024, QLatin1Char('x'))}});
        }
        moveAndCheck(g, "g1f3", "b8c6");
        EXPECT_EQ(g.streamsOpened(), row.flood ? 2 : 1);
        EXPECT_EQ(g.app.quit(), 0);
        EXPECT_TRUE(g.app.stderrText().contains(row.console));
    }
}

TEST(MenuLink, StreamThatEndsAtOnceIsReopenedOnTheBackOff)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    ASSERT_TRUE(g.waitForServerPosition());
    // From now on every stream brings a gameFull without moves, then a state
    // with three, and ends cleanly: the same game each time.
    const QJsonObject state{{"type", "gameState"}, {"moves", ""}, {"wtime", 600000}, {"btime", 600000},
                            {"winc", 0}, {"binc", 0}, {"status", "started"}};
    QJsonObject moved = state;
    moved["moves"] = "e2e4 e7e5 g1f3";
    const QJsonObject full{{"type", "gameFull"}, {"id", g.id}, {"white", person(User, 1500)}, {"black", ai(3)},
                           {"initialFen", "startpos"}, {"clock", QJsonObject{{"initial", 600000}, {"increment", 0}}},
                           {"state", state}};
    auto line = [](const QJsonObject& o) {
        return QJsonObject{{"data", QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + "\n"}};
    };
    const QString path = "/api/board/game/stream/" + g.id;
    g.server.script("GET", path,
                    QJsonArray{QJsonObject{{"contentType", "application/x-ndjson"},
                                           {"parts", QJsonArray{line(full), line(moved)}},
                                           {"end", "clean"}}},
                    true);
    const qsizetype before = g.requests("GET", path).size();
    g.ctl("game/end", QJsonObject{{"how", "clean"}});
    g.app.send("wait 4000");
    // Reopened at once twice, then after 0.25, 0.5, 1 and 2 s: at most six in
    // these 4 s, however fast the machine (a board that moved on would have
    // started the count again at every stream).
    const qsizetype opened = g.requests("GET", path).size() - before;
    EXPECT_GE(opened, 2);
    EXPECT_LE(opened, 8);
    const QString want = g.placementAfter("e2e4 e7e5 g1f3");
    EXPECT_TRUE(g.app.waitFor("scene", [&](const QJsonObject&) {
        return g.drawnPlacement() == want && g.enginePlacement() == want;
    }, 5000, 100)) << g.drawnPlacement().toStdString();
    EXPECT_EQ(g.app.quit(), 0);
}
