// The module against the real Stockfish binary; legality is judged by a
// second Stockfish process's "go perft 1".
#include "chessengine_brask.h"
#include "stockfish_test_util.h"
#include "uci.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using sftest::Recorder;

const QString RealBinary = QStringLiteral("/usr/games/stockfish");

// The legal moves of a position, as the engine lists them for perft.
QStringList legalMoves(const QString& fen)
{
    QProcess perft;
    perft.start(RealBinary, {});
    if (!perft.waitForStarted())
        return {};
    perft.write(QStringLiteral("position fen %1\ngo perft 1\nquit\n").arg(fen).toUtf8());
    perft.waitForFinished();
    QStringList moves;
    for (const QString& line : QString::fromUtf8(perft.readAllStandardOutput()).split('\n'))
        if (line.endsWith(": 1"))
            moves << line.section(':', 0, 0);
    return moves;
}

class RealEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(RealBinary).isExecutable())
            GTEST_SKIP() << "no " << RealBinary.toStdString();
        stockfish::Timing timing;
        timing.msPerSecond = 100; // quick searches; the real ones differ only in length
        stockfish::setTiming(timing);
        stockfish::setBinary(RealBinary);
    }
    void TearDown() override
    {
        EXPECT_EQ(stockfish::pendingRequests(), 0);
        stockfish::setTiming({});
    }
};

TEST_F(RealEngineTest, QuickRequestsAreAnsweredInOrderWithLegalMoves)
{
    // Positions whose legal moves share none, so an answer out of order shows.
    const QStringList fens = {
        kStartFen,
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq",
        "8/P7/8/8/8/8/k7/7K w - - 0 1",
    };
    Recorder recorder;
    for (const QString& fen : fens)
        stockfish::setFen(20, 1, "position fen " + fen);
    ASSERT_TRUE(recorder.waitForAnswers(3));
    spin(200);
    ASSERT_EQ(recorder.moves.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(fens[i].toStdString());
        const QStringList legal = legalMoves(uci::sanitizeFen(fens[i]).fen);
        ASSERT_FALSE(legal.isEmpty());
        EXPECT_TRUE(legal.contains(recorder.moves[i])) << recorder.moves[i].toStdString();
    }
}

TEST_F(RealEngineTest, PositionsWithoutMovesAnswerNone)
{
    Recorder recorder;
    stockfish::setFen(20, 1, "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    stockfish::setFen(5, 1, "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    ASSERT_TRUE(recorder.waitForAnswers(2));
    EXPECT_EQ(recorder.moves, (QStringList{"(none)", "(none)"}));
}

TEST_F(RealEngineTest, EnPassantAsTheOnlyMoveIsFound)
{
    // After a2a4 black is stalemated but for b4xa3 en passant, which the
    // three-field FEN in StartFen does not show.
    ResetEngineGlobals();
    InitializeEval();
    ResetBraskGame();
    ASSERT_TRUE(InitializeFromFen("8/8/8/8/1p6/1B6/P7/k1K5 w - - 0 1"));
    ASSERT_TRUE(MakeEngineMove("a2a4"));
    ASSERT_EQ(StartFen, "8/8/8/8/Pp6/1B6/8/k1K5 b -");
    Recorder recorder;
    stockfish::setFen(20, 1, "position fen " + StartFen);
    ASSERT_TRUE(recorder.waitForAnswers(1));
    EXPECT_EQ(recorder.moves, QStringList{"b4a3"});
    ResetEngineGlobals();
}

TEST_F(RealEngineTest, KilledProcessIsStartedAgainAndStillAnswers)
{
    stockfish::Timing timing;
    timing.msPerSecond = 1000; // a search long enough to be killed in
    stockfish::setTiming(timing);
    Recorder recorder;
    stockfish::setFen(20, 1, "position fen " + QString(kStartFen));
    ASSERT_TRUE(waitUntil([] { return stockfish::processId() != 0; }, 5000));
    spin(300);
    const qint64 killed = stockfish::processId();
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
    ASSERT_TRUE(recorder.waitForAnswers(1));
    EXPECT_NE(stockfish::processId(), killed);
    EXPECT_TRUE(legalMoves(kStartFen).contains(recorder.moves.value(0))) << recorder.moves.value(0).toStdString();
    EXPECT_EQ(recorder.console.size(), 1);

    // The new process goes on serving.
    stockfish::setFen(20, 1, "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    ASSERT_TRUE(recorder.waitForAnswers(2));
    EXPECT_TRUE(legalMoves("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1").contains(recorder.moves[1]));
}

} // namespace
