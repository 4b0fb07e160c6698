// Hash keys, balance, evaluation, exchange test, search and SAN: pinned
// values worked out by hand (and the keys by an independent MT19937).

#include "engine_test_support.h"

using namespace brask;

namespace {

// The values are seen from the side to move, in units where a queen is 9750. The two queen rows
// hold the same board and differ only in the sign.
struct ValueRow {
    const char* name;
    const char* fen;
    int base;
    int eval;
};

// After 1.e4 black to move: the e-pawn gains 125 - 70 = 55 for white. White's
// mobility rises from -279 to 124 (knights 2, bishops 1, queen 2 times their
// weights, rooks -4), so -55 - 403 = -458 from black's view.
// Queen a1 against a bare king: 9750 material; white mobility -165 against
// -539, and the white king's -25 drops out while black has no queen.
const ValueRow kValues[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
    {"after 1.e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -55, -458},
    {"queen against bare king", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 9750, 10149},
    {"same from black's view", "4k3/8/8/8/8/8/8/Q3K3 b - - 0 1", -9750, -10149},
    // Bishops c1, f1: 2 x 3450 - 2 x 25; their rays give 10 squares more than
    // black's empty -4, so mobility 700; the pair adds 500; kings cancel.
    {"bishop pair only for white", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 6850, 8050},
};

// The base is material and square values only; the evaluation adds the rest. Queen row: 9750 + 374
// mobility (-165 against -539) + 25 for the king = 10149. Bishop row: 6900 - 50 = 6850, then + 700
// + 500 = 8050.
TEST_F(EngineTest, BalanceAndEvaluationHaveTheirDefinedValues)
{
    for (const ValueRow& row : kValues) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        EXPECT_EQ(baseEval, row.base);
        EXPECT_EQ(StaticEval(), row.eval);
    }
}

// A key is kept as two 32-bit halves, and each is checked by itself.
struct KeyRow {
    const char* name;
    const char* fen;
    uint32_t low, high;
};

const KeyRow kKeys[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x368E44E5, 0xDFB729E5},
    {"after 1.e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x20236FBA, 0x4A147565},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 0x03DDA246, 0xC5FD468B},
    {"bare kings, black to move", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0x3B8EC34B, 0x7DD368E2},
};

// The values depend on the order in which the generator is drawn from. The low half of the black
// key is draw 8193, so one draw added, removed or moved before it changes the pinned keys.
TEST_F(EngineTest, HashKeysAreTheSeededMersenneTwisterDraws)
{
    for (const KeyRow& row : kKeys) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        EXPECT_EQ(hashKeyLow, row.low);
        EXPECT_EQ(hashKeyHigh, row.high);
    }
    EXPECT_EQ(pieceKeyLow[0][0], 0x91FB428Du) << "first draw";
    EXPECT_EQ(pieceKeyHigh[0][0], 0xA35D55E5u);
    EXPECT_EQ(blackKeyLow, 0x1CC67BD1u) << "draw 8193";
    EXPECT_EQ(blackKeyHigh, 0x9850F264u);
}

// The moves take in double pawn steps, captures, a promotion that captures a rook (b7a8q) and
// castling (e1g1), as each updates the keys and the balance in its own way.
TEST_F(EngineTest, MakeKeepsKeysAndBalanceInStepWithTheBoard)
{
    ASSERT_TRUE(reset(kStartFen));
    for (const char* text : {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "d5c6", "a7a6", "c6b7", "a6b5", "b7a8q", "f6e4", "g1f3", "e7e6", "e1g1"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(MakeEngineMove(QString::fromLatin1(text)));
        // Computed afresh from the board after each move, so the first update that goes astray is
        // reported with the move that caused it.
        uint32_t low, high;
        HashKeysFromBoard(low, high);
        EXPECT_EQ(hashKeyLow, low);
        EXPECT_EQ(hashKeyHigh, high);
        EXPECT_EQ(baseEval, computeBaseEval());
    }
}

struct SeeRow {
    const char* name;
    const char* fen;
    const char* move;
    bool safe;
};

// Rows come in pairs that differ by one piece. Rook takes knight, rook takes back: a rook for a
// knight, so false. With a bishop on b3 to retake, white has a knight and a rook for one rook. In
// the last pair the bishop stands behind its own queen and can join only after the queen has
// captured on d5.
const SeeRow kSee[] = {
    {"knight takes bishop", "4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", true},
    {"pawn takes a guarded knight", "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", true},
    {"rook takes a pawn guarded by a pawn", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", false},
    {"queen takes a rook guarded by a knight", "4k3/8/8/2n5/8/3r4/8/3QK3 w - - 0 1", "d1d3", false},
    {"rook takes a knight guarded by a rook", "4k3/3r4/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", false},
    {"the same with a bishop backing up", "4k3/3r4/8/3n4/8/1B6/8/3RK3 w - - 0 1", "d1d5", true},
    {"a bishop behind the queen joins", "3r2qk/8/8/3n4/2Q5/1B6/7K/3R4 w - - 0 1", "d1d5", true},
    {"the same without that bishop", "3r2qk/8/8/3n4/2Q5/8/7K/3R4 w - - 0 1", "d1d5", false},
};

TEST_F(EngineTest, ExchangeTestJudgesCaptures)
{
    for (const SeeRow& row : kSee) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        // 0 means that no legal move matches the text, which would point to a mistake in the row
        // and not in the exchange test.
        const int m = findLegalMoveQuiet(QString::fromLatin1(row.move));
        ASSERT_NE(m, 0);
        const QString before = EngineFullFen();
        EXPECT_EQ(ExchangeIsSafe(m), row.safe);
        // The test may try captures on the board, but has to leave the position as it found it.
        EXPECT_EQ(EngineFullFen(), before);
    }
}

struct MateRow {
    const char* name;
    const char* fen;
    int depth;
    const char* best;
    int score;
};

// The score counts half-moves to the mate, so a shorter one scores higher: mate in one is
// highestScore - 1, mate in two takes three half-moves and gives - 3. In the last row white moves
// and is then mated, two half-moves, hence lowestScore + 2. A null best leaves the move open and
// pins only the score.
const MateRow kMates[] = {
    {"back-rank mate in one", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a8", highestScore - 1},
    {"rook roller mate in two", "7k/8/8/8/8/8/R7/1R5K w - - 0 1", 4, nullptr, highestScore - 3},
    {"black mates in one", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 3, "a8a1", highestScore - 1},
    {"white is mated after its only move", "6k1/8/8/8/8/1r6/r7/7K w - - 0 1", 3, "h1g1", lowestScore + 2},
};

TEST_F(EngineTest, SearchFindsForcedMatesAndLeavesThePosition)
{
    for (const MateRow& row : kMates) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        const QString before = EngineFullFen();
        // Key and undo count are compared besides the FEN, because a move taken back incompletely
        // can leave the board right and these wrong.
        const uint32_t low = hashKeyLow;
        const int count = undoCount;
        SearchEngineMove(row.depth);
        EXPECT_EQ(searchBestScore, row.score);
        if (row.best) {
            EXPECT_EQ(MoveToText(searchBestMove), row.best);
        }
        EXPECT_EQ(EngineFullFen(), before);
        EXPECT_EQ(hashKeyLow, low);
        EXPECT_EQ(undoCount, count);
        EXPECT_TRUE(console.last().startsWith("best move: "));
    }
}

// Whatever the first search leaves behind must be cleared by the reset. The node total is the
// strictest of the three checks: leftovers could change the amount of work and still give the same
// move and score.
TEST_F(EngineTest, SearchRepeatsItselfAfterAReset)
{
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    ASSERT_TRUE(reset(fen));
    SearchEngineMove(5);
    const int move = searchBestMove, score = searchBestScore;
    const long long nodes = nodeCount + quiescenceNodes;
    ASSERT_NE(move, 0);
    ASSERT_TRUE(reset(fen));
    SearchEngineMove(5);
    EXPECT_EQ(searchBestMove, move);
    EXPECT_EQ(searchBestScore, score);
    EXPECT_EQ(nodeCount + quiescenceNodes, nodes);
    // Only the beginning is compared; the text after the node count is left open.
    const QString progress = SearchProgressText(move, score, 5);
    EXPECT_TRUE(progress.startsWith(QStringLiteral("Ply:5 Score:%1 Nodes:%2  ").arg(score).arg(nodes))) << progress.toStdString();
}

// Depth 0 leaves 0, the value for no move, and omits even the "best move: " line that the mate
// searches end with.
TEST_F(EngineTest, SearchWithDepthZeroPrintsNothing)
{
    ASSERT_TRUE(reset(kStartFen));
    SearchEngineMove(0);
    EXPECT_EQ(searchBestMove, 0);
    EXPECT_TRUE(console.isEmpty());
}

struct SanRow {
    const char* name;
    const char* fen;
    const char* move;
    const char* san;
};

// The file letter is tried first (Nbd2), then the rank (N1c3). The knight on b3 shares its file
// with b1 and its rank with f3, so it needs both (Nb3d2). A knight pinned to its king cannot move
// to the square and so does not count as a rival (Nc3).
const SanRow kSan[] = {
    {"knights on two files", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
    {"knights on one file", "4k3/8/8/3N4/8/8/8/3NK3 w - - 0 1", "d1c3", "N1c3"},
    {"three knights need the square", "4k3/8/8/8/8/1N3N2/8/1N2K3 w - - 0 1", "b3d2", "Nb3d2"},
    {"pinned knight makes no ambiguity", "4k3/4r3/8/8/8/8/4N3/1N2K3 w - - 0 1", "b1c3", "Nc3"},
    {"pawn capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    {"pawn push", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", "e4"},
    {"mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    {"castle giving check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    {"queenside castle", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O"},
    {"promotion by capture with check", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", "bxa8=Q+"},
    {"under-promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", "b8=N"},
};

TEST_F(EngineTest, SanWriterFollowsThePgnRules)
{
    for (const SanRow& row : kSan) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        const int m = findLegalMoveQuiet(QString::fromLatin1(row.move));
        ASSERT_NE(m, 0);
        EXPECT_EQ(MoveToSan(m), row.san);
        // A line of one move is its SAN with a space in front, and a length of 0 gives an empty
        // text.
        EXPECT_EQ(PrincipalLineText(m, 1), QStringLiteral(" ") + row.san);
        EXPECT_EQ(PrincipalLineText(m, 0), "");
    }
}

TEST_F(EngineTest, RepetitionCountsOnlyPositionsOfTheCurrentLine)
{
    // Four half-moves bring rook and king back, and one earlier occurrence is enough. The next
    // a1a2 then repeats the position after the first move.
    ASSERT_TRUE(reset("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    for (const char* text : {"a1a2", "e8d8", "a2a1", "d8e8"})
        MakeEngineMove(QString::fromLatin1(text));
    EXPECT_TRUE(RepetitionSeen()) << "back at the position the line started from";
    MakeEngineMove(QStringLiteral("a1a2"));
    EXPECT_TRUE(RepetitionSeen());
    // The old game ended on the position reached below; a new line from
    // another FEN must not compare with the old game's last key.
    ASSERT_TRUE(reset("3k4/8/8/8/8/8/8/R3K3 b - - 0 1"));
    // These moves end with the rook on a2, the black king on e8 and black to move, the same
    // position the old game ended on. In the new line it occurs for the first time, so it must not
    // count.
    for (const char* text : {"d8d7", "a1a3", "d7e8", "a3a2"})
        MakeEngineMove(QString::fromLatin1(text));
    EXPECT_FALSE(RepetitionSeen());
}

} // namespace
