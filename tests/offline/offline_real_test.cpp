// One whole game against Debian's stockfish at level 1, played by taps to its
// end, then found again after a restart.
#include "offline_e2e.h"

#include "chessengine_brask.h"

#include <QFile>

using namespace offlinee2e;

namespace {

constexpr int MaxHalfMoves = 300;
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

TEST(OfflineRealEngine, AWholeGameAtLevelOneIsStoredAfterEveryHalfMoveAndFoundAgain)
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
    while (!app.texts().contains(GameOver)) {
        ASSERT_LT(moves.count(' '), MaxHalfMoves) << moves.toStdString();
        const QString mine = chooseMove(moves);
        ASSERT_FALSE(mine.isEmpty());
        ASSERT_TRUE(tapMove(app, mine, true));
        moves = moves.isEmpty() ? mine : moves + ' ' + mine;
        ASSERT_EQ(slot(app, 15).toString(), moves) << "the user's move is stored at once";
        ASSERT_EQ(savedSlot(app, 15).toString(), moves);
        if (app.texts().contains(GameOver))
            break;
        // The computer's reply: stored, and the user to move, or the game over.
        ASSERT_TRUE(app.waitFor("settings", [&](const QJsonObject& a) {
            return a.value("value").toArray().at(14).toString().size() > moves.size();
        }, 20000)) << moves.toStdString();
        moves = slot(app, 15).toString();
        ASSERT_EQ(savedSlot(app, 15).toString(), moves);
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
    const bool userMoveLast = moves.count(' ') % 2 == 0; // white made the last move
    QStringList live = liveLabels(app);
    EXPECT_FALSE(live.contains("?"));
    EXPECT_TRUE(live.contains("Menu"));
    EXPECT_EQ(live.contains("<"), !userMoveLast);
    EXPECT_EQ(app.quit(), 0);

    ASSERT_TRUE(app.start(args));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offline"))));
    ASSERT_TRUE(waitForText(app, GameOver));
    EXPECT_EQ(slot(app, 15).toString(), moves);
    live = liveLabels(app);
    EXPECT_FALSE(live.contains("?"));
    EXPECT_TRUE(live.contains("Menu"));
    EXPECT_EQ(live.contains("<"), !userMoveLast);
    EXPECT_EQ(app.quit(), 0);
}
