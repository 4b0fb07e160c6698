// The server's move list wins: two moves in one state, a refused own move, a
// dropped move request, a move whose answer was lost, a rejoined game; and the
// user's connection dot while a move waits for its answer. The engine has the
// last word on what the server sends: a move it refuses is never drawn.
#include "menu_e2e.h"

using namespace menue2e;

namespace {

const QJsonArray Green = rgba(0, 1, 0);
const QJsonArray Yellow = rgba(1, 1, 0);
const QJsonArray Red = rgba(1, 0, 0);
const QJsonArray Grey = rgba(0.5, 0.5, 0.5);

bool waitForDot(OnlineGame& g, bool top, const QJsonArray& colour, int timeoutMs)
{
    return g.app.waitFor("scene", [&](const QJsonObject&) { return sameColour(g.dotColour(top), colour); },
                         timeoutMs, 100);
}

} // namespace

TEST(MenuSync, TwoMovesInOneStateAndARefusedMove)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    // The user's move and the answer arrive in one state: both are on the board.
    g.replies(QJsonArray{QJsonObject{{"move", "e7e5"}, {"delayMs", 200}, {"together", true}}});
    ASSERT_TRUE(g.play("e2e4"));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 2; }));
    ASSERT_TRUE(g.waitForServerPosition());
    EXPECT_TRUE(g.engineFollows());

    // A refused move is taken back; the user is to move again, and the next move counts.
    g.faults(QJsonArray{"refuse"});
    ASSERT_TRUE(tapMove(g.app, "g1f3", true));
    ASSERT_TRUE(g.waitForRequests("POST", "/api/board/game/" + g.id + "/move/g1f3", 1));
    // The refusal opens the stream again; its "gameFull" takes the move back.
    ASSERT_TRUE(waitUntil([&] { return g.streamsOpened() >= 2; }));
    ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
    EXPECT_TRUE(g.engineFollows());
    g.replies(QJsonArray{"b8c6"});
    // A tap that comes before the take-back is a premove; tap again until the
    // board takes the move (a busy machine may lag behind the server).
    bool played = false;
    for (int attempt = 0; attempt < 5 && !played; ++attempt) {
        ASSERT_TRUE(tapMove(g.app, "b1c3", true));
        played = waitUntil([&] { return g.moves().size() >= 3; }, 2000);
    }
    ASSERT_TRUE(played);
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 4; }));
    ASSERT_TRUE(g.waitForServerPosition());
    EXPECT_TRUE(g.engineFollows());
    EXPECT_EQ(g.moves(), (QStringList{"e2e4", "e7e5", "b1c3", "b8c6"}));
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuSync, DroppedAndLostMoveRequestsAreAppliedOnce)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    // The first attempt never reaches the game: the resend plays it.
    g.faults(QJsonArray{"drop"});
    g.replies(QJsonArray{"e7e5"});
    ASSERT_TRUE(g.play("e2e4"));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 2; }));
    EXPECT_EQ(g.movePosts("e2e4").size(), 2);
    ASSERT_TRUE(g.waitForServerPosition());

    // The first attempt is played but its answer is lost: the resend's 400
    // leaves the move where it is, and the game goes on.
    g.faults(QJsonArray{"lose"});
    g.replies(QJsonArray{QJsonObject{{"move", "b8c6"}, {"delayMs", 1500}}});
    ASSERT_TRUE(g.play("g1f3"));
    ASSERT_TRUE(waitUntil([&] { return g.movePosts("g1f3").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 4; }));
    ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
    EXPECT_TRUE(g.engineFollows());
    g.replies(QJsonArray{"g8f6"});
    ASSERT_TRUE(g.play("f1c4"));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 6; }));
    ASSERT_TRUE(g.waitForServerPosition());
    EXPECT_EQ(g.moves(), (QStringList{"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}));
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuSync, RejoinedGameIsPlacedAtOnceWithTheEngineOnTheServersPosition)
{
    for (bool userWhite : {false, true}) {
        SCOPED_TRACE(userWhite ? "white" : "black");
        OnlineGame g;
        GameSetup s;
        s.userWhite = userWhite;
        // Five moves: black to move. The user as white also gets a sixth.
        s.moves = userWhite ? "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6" : "e2e4 e7e5 g1f3 b8c6 f1b5";
        ASSERT_TRUE(g.open(s));
        // No animation: the first placement that differs from the start is the server's.
        const QString start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
        QString seen;
        ASSERT_TRUE(waitUntil([&] { return (seen = g.drawnPlacement()) != start; }, 5000));
        EXPECT_EQ(seen, g.fen().section(' ', 0, 0));
        EXPECT_TRUE(g.engineFollows());
        const double first = g.app.global("timeRemainder").toDouble();
        g.app.send("wait 1500");
        const double later = g.app.global("timeRemainder").toDouble();
        // The user's clock runs: the user is to move.
        EXPECT_LT(later, first - 1000);
        // And the game goes on from there.
        g.replies(QJsonArray{userWhite ? "d7d6" : "b5a4"});
        ASSERT_TRUE(g.play(userWhite ? "b5a4" : "a7a6"));
        ASSERT_TRUE(waitUntil([&] { return g.moves().size() == (userWhite ? 8 : 7); }));
        ASSERT_TRUE(g.waitForServerPosition());
        EXPECT_TRUE(g.engineFollows());
        EXPECT_EQ(g.app.quit(), 0);
    }
}

TEST(MenuSync, UserDotWhileTheMoveAnswerIsHeldThenGreyAfterTheEnd)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    EXPECT_TRUE(sameColour(g.dotColour(false), Green));
    g.faults(QJsonArray{QJsonObject{{"holdMs", 5000}}});
    ASSERT_TRUE(tapMove(g.app, "e2e4", true));
    // Yellow after 1 s, red after 3 s, green once the answer comes.
    EXPECT_TRUE(waitForDot(g, false, Yellow, 3000));
    EXPECT_TRUE(waitForDot(g, false, Red, 3000));
    EXPECT_TRUE(waitForDot(g, false, Green, 5000));
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == 1; }));
    g.state(QJsonObject{{"status", "resign"}, {"winner", "white"}});
    EXPECT_TRUE(waitForDot(g, false, Grey, 5000));
    EXPECT_TRUE(sameColour(g.dotColour(true), Grey));
    EXPECT_EQ(g.app.quit(), 0);
}

// States whose lists hold a move the engine refuses: the board shows, and the
// engine holds, the moves before it, and the next good state goes on from
// there (a board that had kept the refused move would take back too much).
TEST(MenuSync, ServerMovesTheEngineRefusesAreNeitherDrawnNorKept)
{
    struct Row {
        const char* sent;
        const char* accepted;
        const char* refused; // the move the console names; nullptr for none
    };
    const Row rows[] = {
        {"e2e5", "", "e2e5"},
        {"e2e4 e7e5", "e2e4 e7e5", nullptr},
        {"e2e4 e7e5 e1e8", "e2e4 e7e5", "e1e8"},
        {"e2e4 e7e5 a9a9", "e2e4 e7e5", "a9a9"},
        {"e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3", nullptr},
        {"e2e4 e7e5 g1f3 zz b8c6", "e2e4 e7e5 g1f3", "zz"},
        {"e2e4 e7e5 g1f3 b8c6", "e2e4 e7e5 g1f3 b8c6", nullptr},
    };
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    ASSERT_TRUE(g.waitForServerPosition());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sent);
        const QString refusal = QStringLiteral("Server move refused: %1\n").arg(QLatin1String(row.refused));
        const qsizetype refusalsBefore = row.refused ? g.app.stderrText().count(refusal) : 0;
        const QJsonObject state{{"type", "gameState"}, {"moves", row.sent}, {"wtime", 600000}, {"btime", 600000},
                                {"winc", 0}, {"binc", 0}, {"status", "started"}};
        g.ctl("game/push", QJsonObject{{"line", state}});
        const QString want = g.placementAfter(QString::fromLatin1(row.accepted));
        EXPECT_TRUE(g.app.waitFor("scene", [&](const QJsonObject&) {
            const bool refusedNow = !row.refused || g.app.stderrText().count(refusal) > refusalsBefore;
            return refusedNow && g.drawnPlacement() == want && g.enginePlacement() == want;
        }, 10000, 100)) << "drawn " << g.drawnPlacement().toStdString() << ", engine "
                        << g.enginePlacement().toStdString() << ", want " << want.toStdString();
    }
    EXPECT_EQ(g.app.quit(), 0);
}
