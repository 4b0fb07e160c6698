// A game against Debian's stockfish at level 1, played by taps to its end or
// to a cap on its length, then found again after a restart. The user's moves
// come from the app's own engine at a fixed depth, so they are the same on
// every run; stockfish's weak play is its own (UCI offers no seed), and the cap
// keeps the run short whatever it plays.
#include "offline_e2e.h"

#include "chessengine_brask.h"

#include <QFile>

using namespace offlinee2e;

namespace {

constexpr int MaxHalfMoves = 30;
constexpr int SearchDepth = 3;
const QString GameOver = QStringLiteral("Game Over");
const QString YourMove = QStringLiteral("Your turn");

// The test's own engine picks the user's moves: a mate when there is one,
// else its search's best move (queen promotions only, as taps make them).
QString chooseMove(const QString& moves)
{
    StartFen = QString::fromLatin1(kStartFen);
    UnmakeEngineMoves.clear();
    InitializeEval();
    ResetBraskGame();
    InitializeFromFen(StartFen);
    for (const QString& m : moves.split(' ', Qt::SkipEmptyParts))
        MakeEngineMove(m);
    const QStringList legal = EngineLegalMoveTexts();
    for (const QString& m : legal) {
        if (m.size() == 5 && !m.endsWith('q'))
            continue;
        MakeEngineMove(m);
        const bool mate = ValidMoves.isEmpty() && EngineInCheck();
        UnmakeEngineMove();
        if (mate)
            return m;
    }
    QString best;
    setEngineConsole([&](const QString& line) {
        if (line.startsWith(QLatin1String("best move: ")))
            best = line.mid(11).trimmed();
    });
    SearchEngineMove(SearchDepth);
    setEngineConsole({});
    if (best.size() == 5)
        best = best.left(4) + 'q';
    return legal.contains(best) ? best : legal.value(0);
}

} // namespace

int halfMoves(const QString& moves) { return moves.isEmpty() ? 0 : int(moves.count(' ')) + 1; }

TEST(OfflineRealEngine, AGameAtLevelOneIsStoredAfterEveryHalfMoveAndFoundAgain)
{
    if (!QFile::exists(QStringLiteral("/usr/games/stockfish")))
        GTEST_SKIP() << "stockfish is not installed";
    AppDriver app;
    const QStringList args{QStringLiteral("--stockfish"), QStringLiteral("/usr/games/stockfish")};
    ASSERT_TRUE(app.start(args));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), "white"));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSkill"), 1));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineMoves"), ""));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineAiThinkSeconds"), 1));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
    ASSERT_TRUE(waitForText(app, YourMove));
    EXPECT_TRUE(app.texts().contains("Level 1"));

    QString moves;
    bool shot = false;
    while (!app.texts().contains(GameOver) && halfMoves(moves) < MaxHalfMoves) {
        const QString mine = chooseMove(moves);
        ASSERT_FALSE(mine.isEmpty());
        ASSERT_TRUE(tapMove(app, mine, true));
        moves = moves.isEmpty() ? mine : moves + ' ' + mine;
        ASSERT_EQ(slot(app, Slot::OfflineMoves).toString(), moves) << "the user's move is stored at once";
        ASSERT_EQ(savedSlot(app, Slot::OfflineMoves).toString(), moves);
        if (app.texts().contains(GameOver))
            break;
        // The computer's reply: stored, and the user to move, or the game over.
        ASSERT_TRUE(app.waitFor("settings", [&](const QJsonObject& a) {
            return a.value("value").toArray().at(14).toString().size() > moves.size();
        }, 20000)) << moves.toStdString();
        moves = slot(app, Slot::OfflineMoves).toString();
        ASSERT_EQ(savedSlot(app, Slot::OfflineMoves).toString(), moves);
        ASSERT_TRUE(app.waitFor("texts", [](const QJsonObject& a) {
            const QJsonArray t = a.value("texts").toArray();
            return t.contains(YourMove) || t.contains(GameOver);
        }));
        if (!shot && moves.count(' ') >= 9) {
            app.send(QStringLiteral("wait 300"));
            app.send(QStringLiteral("shot " QUENNET_BINARY_DIR "/offline_game.png"));
            shot = true;
        }
    }
    app.send(QStringLiteral("wait 400"));
    app.send(QStringLiteral("shot " QUENNET_BINARY_DIR "/offline_over.png"));
    // Over: no hint, and a take-back only when the user was mated. At the cap:
    // the user to move with every control.
    const bool over = app.texts().contains(GameOver);
    ASSERT_TRUE(over || halfMoves(moves) == MaxHalfMoves) << moves.toStdString();
    const bool userMoveLast = halfMoves(moves) % 2 == 1; // white made the last move
    const auto expectControls = [&] {
        const QStringList live = liveLabels(app);
        EXPECT_EQ(live.contains("?"), !over);
        EXPECT_TRUE(live.contains("Menu"));
        EXPECT_EQ(live.contains("<"), !userMoveLast);
    };
    expectControls();
    EXPECT_EQ(app.quit(), 0);

    ASSERT_TRUE(app.start(args));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
    ASSERT_TRUE(waitForText(app, over ? GameOver : YourMove));
    EXPECT_EQ(slot(app, Slot::OfflineMoves).toString(), moves);
    expectControls();
    EXPECT_EQ(app.quit(), 0);
}
