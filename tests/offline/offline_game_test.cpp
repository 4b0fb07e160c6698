// The game against the computer through the real app, with the real board
// and position engine and a fake UCI engine that logs what it is asked.
#include "offline_e2e.h"

#include <QDateTime>
#include <QThread>

using namespace offlinee2e;

namespace {

// With six fields it is the exact text the engine should receive when the move list is empty.
const QString StartPosition = QStringLiteral("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
const QString Thinking = QStringLiteral("Estimate..."); // English texts of the keys
const QString YourMove = QStringLiteral("Your turn");
const QString GameOver = QStringLiteral("Game Over");
// White is mated after four half-moves, so the same list serves as a loss for the user or for the
// computer, depending on the stored side.
const QString FoolsMate = QStringLiteral("f2f3 e7e5 g2g4 d8h4");
// Black to move and stalemated after the nineteenth half-move.
const QString Stalemate = QStringLiteral(
    "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6");

// Seconds with a fraction, the same unit as the times in the engine's log, so that the two can be
// subtracted.
double now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// Starts the app with a stored game and opens the game against the computer.
void openGame(AppDriver& app, FakeEngine& engine, const QString& side, int skill, const QString& moves)
{
    ASSERT_TRUE(app.start(engine.args()));
    // The side, skill and moves are set before the screen opens, because opening it restores the
    // game from these slots. The ASSERTs leave only this helper when they fail.
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), side));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSkill"), skill));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineMoves"), moves));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
}

// Polls the log file, which the engine process writes on its own, so a sleeping test loses
// nothing. More than n searches also count as success.
bool waitForSearches(FakeEngine& engine, int n, int timeoutMs = 10000)
{
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (QDateTime::currentMSecsSinceEpoch() < end) {
        if (engine.searches().size() >= n)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The order matters for the brace lists in the tests. {true, false, false, false, false} means
// that the status text shows, "Your turn" does not, and neither "?", "<" nor "Menu" can be
// pressed.
struct Shown {
    bool status, yourMove, hint, takeBack, menu;
};

void expectControls(AppDriver& app, const QString& status, const Shown& s)
{
    const QStringList texts = app.texts();
    const QStringList live = liveLabels(app);
    // Each flag is compared both ways, so false demands that the text or button is absent.
    EXPECT_EQ(texts.contains(status), s.status) << status.toStdString();
    EXPECT_EQ(texts.contains(YourMove), s.yourMove);
    EXPECT_EQ(live.contains("?"), s.hint);
    EXPECT_EQ(live.contains("<"), s.takeBack);
    EXPECT_EQ(live.contains("Menu"), s.menu);
}

} // namespace

TEST(OfflineGame, TheComputerIsAskedWithTheLevelsSkillOneSecondAfterARestoreAndThreeAfterAMove)
{
    FakeEngine engine;
    // The user has black, so the first answer opens the game for the computer and the second
    // replies to e7e5.
    engine.script({"e2e4", "g1f3"});
    AppDriver app;
    const double opened = now();
    openGame(app, engine, "black", 6, "");
    // The slot changes once the answer has been played, so the search is in the log by then and
    // can be read by index.
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, "e2e4"));
    ASSERT_EQ(engine.searches().size(), 1);
    const FakeEngine::Search restore = engine.searches().at(0);
    EXPECT_EQ(restore.skill, "6");
    EXPECT_EQ(restore.position, StartPosition);
    EXPECT_EQ(restore.go, "go movetime 1000");
    EXPECT_GE(restore.time - opened, 0.3) << "100 ms to the restore, then 200 ms";
    expectControls(app, Thinking, {false, true, true, false, true});

    // Taken before the tap, so the measured delay can only come out longer than the real one,
    // never shorter.
    const double moved = now();
    ASSERT_TRUE(tapMove(app, "e7e5", false));
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "e2e4 e7e5") << "stored at once";
    // The first check reads the value in memory, this one the stored value; both must hold the
    // user's move before the computer replies.
    EXPECT_EQ(savedSlot(app, Slot::OfflineMoves).toString(), "e2e4 e7e5");
    expectControls(app, Thinking, {true, false, false, false, false});
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, "e2e4 e7e5 g1f3"));
    const FakeEngine::Search reply = engine.searches().at(1);
    EXPECT_EQ(reply.skill, "6");
    // No white pawn stands on d5 or f5 to take on e6, so the en-passant field is "-". The counters
    // stay at 0 1 although a full move has been played.
    EXPECT_EQ(reply.position, "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(reply.go, "go movetime 3000");
    EXPECT_GE(reply.time - moved, 0.2);
    expectControls(app, Thinking, {false, true, true, true, true});
    // imageOn accepts a piece only near the centre of its square, so the board gets time to settle
    // first.
    app.send(QStringLiteral("wait 400"));
    EXPECT_EQ(imageOn(app, "f3", false), "Art/wN.png");
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, AStoredListEndingWithTheUsersMoveAsksAgainWithOneSecondAndTheEnPassantSquare)
{
    FakeEngine engine;
    engine.script({"e5d6"});
    AppDriver app;
    // Four half-moves leave white, the computer, to move, so the restore itself has to trigger the
    // search.
    openGame(app, engine, "black", 20, "e2e4 a7a6 e4e5 d7d5");
    ASSERT_TRUE(waitForSearches(engine, 1));
    const FakeEngine::Search s = engine.searches().at(0);
    EXPECT_EQ(s.skill, "20");
    // The white pawn on e5 can take the pawn that just went d7d5, hence d6 as the en-passant
    // square.
    EXPECT_EQ(s.position, "position fen rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1");
    EXPECT_EQ(s.go, "go movetime 1000");
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, "e2e4 a7a6 e4e5 d7d5 e5d6"));
    app.send(QStringLiteral("wait 400"));
    EXPECT_EQ(imageOn(app, "d6", false), "Art/wP.png");
    // In this capture the taken pawn stands beside the target square, so an empty d5 shows that
    // the board treated it as en passant.
    EXPECT_EQ(imageOn(app, "d5", false), "") << "taken en passant";
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, AnIllegalAnswerIsNeverPlayedNorStored)
{
    FakeEngine engine;
    // A pawn cannot go three squares, so the move must be refused although it is well-formed.
    engine.script({"e2e5"});
    AppDriver app;
    openGame(app, engine, "black", 15, "");
    ASSERT_TRUE(waitForSearches(engine, 1));
    // The search being logged does not mean that its answer has been handled; the pause gives a
    // wrongly accepted move time to show.
    app.send(QStringLiteral("wait 800"));
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "");
    EXPECT_TRUE(app.stderrText().contains("not a legal move")) << app.stderrText().toStdString();
    // The refusal does not hand the turn to the user: the computer's move is still owed.
    expectControls(app, Thinking, {true, false, false, false, false});
    EXPECT_EQ(imageOn(app, "e2", false), "Art/wP.png");
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, ALateAnswerToAnEarlierRequestIsNeverPlayedEvenWhenLegal)
{
    FakeEngine engine;
    // The hint's answer comes late, after the next visit has asked for its move.
    engine.script({"late 1200 e2e4", "d2d4"});
    AppDriver app;
    openGame(app, engine, "white", 15, "");
    ASSERT_TRUE(waitForText(app, YourMove));
    ASSERT_TRUE(press(app, "?"));
    // The tap plays a legal move for white, so only the pending hint can be what blocks it.
    ASSERT_TRUE(tapMove(app, "e2e4", true));
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "") << "no move on the board while the hint is pending";

    // Changing sides and opening the screen again makes the computer ask for white's first move
    // from the same position. The late e2e4 is legal there, so a legality check alone would let it
    // through.
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), "black"));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
    // Each search takes the next script line, so d2d4 belongs to the second request and e2e4 to
    // the abandoned hint.
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, "d2d4"));
    EXPECT_TRUE(app.stderrText().contains("not asked for")) << app.stderrText().toStdString();
    app.send(QStringLiteral("wait 400"));
    EXPECT_EQ(imageOn(app, "e2", false), "Art/wP.png");
    EXPECT_EQ(imageOn(app, "d4", false), "Art/wP.png");
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, HintDrawsTheArrowWithoutPlayingItAndAMoveRemovesIt)
{
    FakeEngine engine;
    // Two hints and one reply to the user's move, in that order.
    engine.script({"e2e4", "e2e4", "d7d5"});
    AppDriver app;
    openGame(app, engine, "white", 15, "");
    ASSERT_TRUE(waitForText(app, YourMove));
    ASSERT_TRUE(press(app, "?"));
    // The predicate ignores the scene it is given, because arrowShown fetches its own.
    ASSERT_TRUE(app.waitFor("scene", [&](const QJsonObject&) { return arrowShown(app); }));
    const FakeEngine::Search s = engine.searches().at(0);
    // A hint is searched at skill 20 although the game is stored with 15.
    EXPECT_EQ(s.skill, "20");
    EXPECT_EQ(s.go, "go movetime 1000");
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "");
    // "<" stays dead because a hint adds nothing to the still empty move list.
    expectControls(app, Thinking, {false, true, true, false, true});
    app.send(QStringLiteral("shot " QUENNET_BINARY_DIR "/offline_hint.png"));

    // The menu hides the arrow and it does not come back.
    ASSERT_TRUE(press(app, "Menu"));
    EXPECT_FALSE(arrowShown(app));
    // This tap closes the menu again, as the controls checked next show.
    ASSERT_TRUE(app.send(QStringLiteral("tap 384 40")).value("ok").toBool());
    expectControls(app, Thinking, {false, true, true, false, true});
    EXPECT_FALSE(arrowShown(app));

    ASSERT_TRUE(press(app, "?"));
    ASSERT_TRUE(app.waitFor("scene", [&](const QJsonObject&) { return arrowShown(app); }));
    // The user plays something other than the hinted e2e4, so the arrow has to go with any move,
    // not just the suggested one.
    ASSERT_TRUE(tapMove(app, "d2d4", true));
    EXPECT_FALSE(arrowShown(app));
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, "d2d4 d7d5"));
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, TakeBackRemovesTheComputersMoveAndTheUsersPromotion)
{
    // Eight half-moves that bring a white pawn to b7 beside the black rook on a8, so that b7a8
    // both captures and promotes.
    const QString before = QStringLiteral("a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6");
    FakeEngine engine;
    engine.script({"c6d4"});
    AppDriver app;
    openGame(app, engine, "white", 15, before);
    ASSERT_TRUE(waitForText(app, YourMove));
    expectControls(app, Thinking, {false, true, true, true, true});
    ASSERT_TRUE(tapMove(app, "b7a8", true));
    // The tap names only two squares; the stored move gains the "q" by itself.
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), before + " b7a8q");
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, before + " b7a8q c6d4"));
    app.send(QStringLiteral("wait 400"));
    EXPECT_EQ(imageOn(app, "a8", true), "Art/wQ.png");

    ASSERT_TRUE(press(app, "<"));
    // One press drops both the computer's c6d4 and the user's b7a8q, going from ten half-moves
    // back to eight.
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), before);
    EXPECT_EQ(savedSlot(app, Slot::OfflineMoves).toString(), before);
    app.send(QStringLiteral("wait 400"));
    // Undoing the promotion must bring back the captured rook on a8 and put a pawn, not a queen,
    // on b7.
    EXPECT_EQ(imageOn(app, "a8", true), "Art/bR.png");
    EXPECT_EQ(imageOn(app, "b7", true), "Art/wP.png");
    EXPECT_EQ(imageOn(app, "c6", true), "Art/bN.png");
    expectControls(app, Thinking, {false, true, true, true, true});

    // Two more take-backs empty the list; "<" goes with the second move.
    ASSERT_TRUE(press(app, "<"));
    // Each press removes two half-moves, so the list shrinks from 8 to 6, 4 and 2 here, and the
    // next press empties it.
    ASSERT_TRUE(press(app, "<"));
    ASSERT_TRUE(press(app, "<"));
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "a2a4 b7b5");
    ASSERT_TRUE(press(app, "<"));
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "");
    expectControls(app, Thinking, {false, true, true, false, true});
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, NewGameCancelKeepsTheSettingsAndPlayStoresLevelAndColour)
{
    FakeEngine engine;
    engine.script({"g1f3"});
    AppDriver app;
    openGame(app, engine, "white", 15, "e2e4 e7e5");
    ASSERT_TRUE(waitForText(app, YourMove));
    ASSERT_TRUE(press(app, "Menu"));
    // While the menu is open the turn text remains, but none of the three buttons is live.
    expectControls(app, Thinking, {false, true, false, false, false});
    ASSERT_TRUE(press(app, "New Game"));
    ASSERT_TRUE(press(app, "3"));
    ASSERT_TRUE(press(app, "Black"));
    app.send(QStringLiteral("shot " QUENNET_BINARY_DIR "/offline_panel.png"));
    ASSERT_TRUE(press(app, "Cancel"));
    EXPECT_EQ(slot(app, Slot::OfflineAiSide).toString(), "white");
    // Skill 15 is shown as level 6, and level 3 is stored as skill 6, so the label and the slot
    // hold different numbers.
    EXPECT_EQ(slot(app, Slot::OfflineAiSkill).toInt(), 15);
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "e2e4 e7e5");
    expectControls(app, Thinking, {false, true, true, true, true});
    EXPECT_TRUE(app.texts().contains("Level 6"));

    ASSERT_TRUE(press(app, "Menu"));
    ASSERT_TRUE(press(app, "New Game"));
    ASSERT_TRUE(press(app, "Play")); // the choices made before Cancel stay
    EXPECT_EQ(savedSlot(app, Slot::OfflineAiSide).toString(), "black");
    EXPECT_EQ(savedSlot(app, Slot::OfflineAiSkill).toInt(), 6);
    EXPECT_EQ(savedSlot(app, Slot::OfflineMoves).toString(), "");
    EXPECT_TRUE(app.texts().contains("Level 3"));
    expectControls(app, Thinking, {true, false, false, false, false});
    ASSERT_TRUE(waitForSlot(app, Slot::OfflineMoves, "g1f3"));
    // With black chosen, the computer opens as white, and this first request uses the new skill
    // with one second of thinking.
    const FakeEngine::Search s = engine.searches().at(0);
    EXPECT_EQ(s.skill, "6");
    EXPECT_EQ(s.position, StartPosition);
    EXPECT_EQ(s.go, "go movetime 1000");
    app.send(QStringLiteral("wait 400"));
    EXPECT_EQ(imageOn(app, "f3", false), "Art/wN.png");
    EXPECT_EQ(app.quit(), 0);
}

TEST(OfflineGame, AStoredGameIsFoundAgainAfterARestartWithTheControlsOfItsState)
{
    // "<" is live when the computer made the last move, as in both lost and drawn rows for the
    // user, but not when the user's own move gave mate. In the last row the king's e1e3 is
    // illegal, so that move and the d2d4 after it are dropped.
    const struct {
        const char* name;
        QString side;
        QString moves;
        QString status;
        Shown shown;
        QString kept; // the list after the restore
    } rows[] = {
        {"in progress", "white", "e2e4 e7e5", Thinking, {false, true, true, true, true}, "e2e4 e7e5"},
        {"user mated", "white", FoolsMate, GameOver, {true, false, false, true, true}, FoolsMate},
        {"computer mated", "black", FoolsMate, GameOver, {true, false, false, false, true}, FoolsMate},
        {"user stalemated", "black", Stalemate, GameOver, {true, false, false, true, true}, Stalemate},
        {"a move the engine refuses cuts the list", "white", "e2e4 e7e5 e1e3 d2d4", Thinking,
         {false, true, true, true, true}, "e2e4 e7e5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeEngine engine;
        AppDriver app;
        ASSERT_TRUE(app.start(engine.args()));
        ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), row.side));
        ASSERT_TRUE(set(app, QStringLiteral("OfflineMoves"), row.moves));
        // The first run only stores the game and ends. The second start then has nothing but the
        // saved slots to restore from.
        EXPECT_EQ(app.quit(), 0);

        ASSERT_TRUE(app.start(engine.args()));
        ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
        ASSERT_TRUE(app.waitFor("texts", [](const QJsonObject& a) {
            const QJsonArray t = a.value("texts").toArray();
            return t.contains(YourMove) || t.contains(GameOver);
        }));
        expectControls(app, row.status, row.shown);
        EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), row.kept);
        EXPECT_EQ(savedSlot(app, Slot::OfflineMoves).toString(), row.kept);
        // In every row it is the user's turn or the game is over, so a restore must not ask the
        // engine.
        EXPECT_TRUE(engine.searches().isEmpty());
        if (row.shown.takeBack) {
            ASSERT_TRUE(press(app, "<"));
            // Two half-moves take 9 characters with the space and one takes 4, so a size above 8
            // means a whole pair is left. "e2e4 e7e5" becomes empty and "<" goes dead; the mate
            // list shrinks to "f2f3 e7e5" and it stays live.
            expectControls(app, Thinking, {false, true, true, slot(app, Slot::OfflineMoves).toString().size() > 8, true});
        }
        EXPECT_EQ(app.quit(), 0);
    }
}

namespace {

const QString Unavailable = QStringLiteral("Engine not available");

} // namespace

// An engine that cannot run: the module gives up, and the screen says so and
// lets the user leave, both for the computer's move and for a hint, on every
// visit; the stored game stays as it was.
TEST(OfflineGame, AnEngineThatCannotRunSaysSoAndLeavesTheMenuLive)
{
    AppDriver app;
    ASSERT_TRUE(app.start({QStringLiteral("--stockfish"), app.documentsDir() + QStringLiteral("/no-such-engine")}));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), "black"));
    // With the user as black, white is to move after two half-moves, so opening the screen asks
    // the missing engine at once.
    ASSERT_TRUE(set(app, QStringLiteral("OfflineMoves"), "e2e4 e7e5"));
    // The second visit shows that the failure is reported afresh and that the first one left no
    // state that blocks the screen.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
        // The limit is above the default because the message appears only once the module has
        // given up on starting the engine.
        ASSERT_TRUE(waitForText(app, Unavailable, 15000)) << app.texts().join(u'|').toStdString();
        expectControls(app, Unavailable, {true, false, false, false, true});
        EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "e2e4 e7e5");
    }
    ASSERT_TRUE(press(app, QStringLiteral("Menu")));
    ASSERT_TRUE(press(app, QStringLiteral("Main screen")));
    EXPECT_TRUE(waitForScreen(app, QStringLiteral("loading")));

    // The hint ends the same way, with the user still to move.
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), "white"));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
    ASSERT_TRUE(waitForText(app, YourMove));
    ASSERT_TRUE(press(app, QStringLiteral("?")));
    ASSERT_TRUE(waitForText(app, Unavailable, 15000));
    // Unlike a failed computer move, a failed hint leaves the turn with the user, so the message
    // appears beside "Your turn" and all three buttons stay live.
    expectControls(app, Unavailable, {true, true, true, true, true});
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), "e2e4 e7e5");
    EXPECT_EQ(app.quit(), 0);
}
