// Rules core: FEN in and out, generation by perft, make and take-back, and
// the global interface the screens rely on.

#include "engine_test_support.h"

using namespace brask;

namespace {

// Each case loads a FEN through the fixture's reset, acts through the engine's global functions,
// then reads the globals back, because the rules core keeps one position in shared state rather
// than in an object. Tables of named rows feed the loops, and the row name goes into the trace so
// that a failure points at its position. Perft serves both as a count of generated moves and as a
// probe that the piece data is intact. Since state survives from one row to the next, a row has to
// reset before it looks at anything.
struct PerftRow {
    const char* name;
    const char* fen;
    int depth;
    uint64_t leaves;
};

const PerftRow kPerftRows[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete: castling, pins, en passant", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"rook endgame with en-passant pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"promotions and black castling", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"promotion with check", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"quiet middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
};

// Perft plays and retracts moves throughout the tree, so a take-back that loses a piece, a right
// or a key shows either as a wrong count or as a changed global afterwards. The snapshot is taken
// after the reset and before the count, and the comparison is exact.
TEST_F(EngineTest, PerftMatchesPublishedCountsAndRestoresThePosition)
{
    for (const PerftRow& row : kPerftRows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        const QString fen = EngineFullFen();
        // The keys, the balance and the undo depth do not appear in the FEN, so they are saved on
        // their own. An equal FEN alone would not reveal a key that drifted during make and
        // take-back.
        const uint32_t low = hashKeyLow, high = hashKeyHigh;
        const int eval = baseEval, count = undoCount;
        EXPECT_EQ(Perft(row.depth), row.leaves);
        EXPECT_EQ(EngineFullFen(), fen);
        EXPECT_EQ(hashKeyLow, low);
        EXPECT_EQ(hashKeyHigh, high);
        EXPECT_EQ(baseEval, eval);
        EXPECT_EQ(undoCount, count);
    }
}

TEST_F(EngineTest, StartFenGivesTheStartStateAndWritesThreeFields)
{
    ASSERT_TRUE(reset(kStartFen));
    EXPECT_EQ(toMove, kWhite);
    // All four rights are set: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(castleRights, 15);
    // -1 means no en-passant square. A real one is a cell index, such as 0x78 for e3.
    EXPECT_EQ(ep, -1);
    EXPECT_FALSE(inCheck);
    // Both sides have the same pieces on mirrored squares, so the balance cancels to zero.
    EXPECT_EQ(baseEval, 0);
    EXPECT_EQ(pieceCount[kWhite | kPawn], 8);
    // Each piece code owns 16 slots in pieceList, filled from the first one with cell indexes. The
    // high hex digit is the row and the low one the column, with file a at column 4: a2 is 0x84
    // and h2, seven columns on, is 0x8B.
    EXPECT_EQ(pieceList[(kWhite | kPawn) * 16], 0x84);
    EXPECT_EQ(pieceList[(kWhite | kPawn) * 16 + 7], 0x8B);
    // With eight pawns in slots 0 to 7, slot 8 holds the 0 that ends the list. Zero can serve as
    // the mark because it is not the index of a playable square.
    EXPECT_EQ(pieceList[(kWhite | kPawn) * 16 + 8], 0) << "end mark";
    EXPECT_EQ(BoardToFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
}

TEST_F(EngineTest, FenFieldsAreReadAsWritten)
{
    ASSERT_TRUE(reset("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b Kq e3 0 1"));
    // e3 is row 7, column 8, which gives 7 * 16 + 8 = 120, or 0x78.
    EXPECT_EQ(ep, 0x78);
    // K counts 1 and q counts 8, so "Kq" reads as 9.
    EXPECT_EQ(castleRights, 9);
    // BoardToFen stops after the castling field, so e3 is lost in it. EngineFullFen is the text to
    // use when a position must be read back complete.
    EXPECT_EQ(BoardToFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b Kq");
    EXPECT_EQ(EngineFullFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b Kq e3 0 1");
    ASSERT_TRUE(reset("4k3/8/8/8/8/8/8/4K3 W - - 0 1"));
    EXPECT_EQ(toMove, kBlack) << "only a lower-case w is white";
    // The rook on a1 has an open first rank to the king on e1. A side to move that is in check is
    // a legal position and is accepted, unlike the reverse case among the bad FENs.
    ASSERT_TRUE(reset("4k3/8/8/8/8/8/8/r3K3 w - - 0 1"));
    EXPECT_TRUE(EngineInCheck());
    // A right whose king or rook has left its square cannot be used.
    ASSERT_TRUE(reset("4k3/8/8/8/8/8/8/4K2R w KQ - 0 1"));
    // Only h1 holds a rook, so Q is dropped while the FEN is read and K alone, worth 1, stays.
    EXPECT_EQ(castleRights, 1);
    // The name and index conversions must undo each other on each playable square. Margin cells
    // have no square name and are left out.
    for (int c = 0; c < 256; ++c)
        if (cells[c] != kMargin) {
            EXPECT_EQ(SquareFromName(SquareName(c)), c);
        }
}

// Positions that differ only in castling rights or the en-passant square share one key pair, so
// code that looks positions up by key cannot tell them apart. The side to move is folded in by XOR
// with a fixed pair of black keys.
TEST_F(EngineTest, HashKeysIgnoreCastlingAndEnPassantButNotTheSideToMove)
{
    ASSERT_TRUE(reset("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    const uint32_t low = hashKeyLow, high = hashKeyHigh;
    ASSERT_TRUE(reset("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 1"));
    EXPECT_EQ(hashKeyLow, low);
    EXPECT_EQ(hashKeyHigh, high);
    ASSERT_TRUE(reset("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 1"));
    // The saved keys were taken with black to move. XOR with the black key turns the white-to-move
    // key of the same board into that one.
    EXPECT_EQ(hashKeyLow ^ blackKeyLow, low);
    EXPECT_EQ(hashKeyHigh ^ blackKeyHigh, high);
}

struct BadFen {
    const char* name;
    const char* fen;
};

// Each row is meant to break one rule and otherwise look plausible. For example, in "side not to
// move in check" the rook on h1 attacks the king on e1 while black is to move, so black could take
// the king.
const BadFen kBadFens[] = {
    {"seven rows", "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"nine squares in a row", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"seven squares in a row", "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"digit nine", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"unknown letter", "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"no black king", "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1"},
    {"two white kings", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq - 0 1"},
    {"pawn on the last rank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"en passant on the wrong rank", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1"},
    {"en passant without the pawn", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1"},
    {"en passant not a square", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq z9 0 1"},
    {"side not to move in check", "4k3/8/8/8/8/8/8/4K2r b - - 0 1"},
    {"castling letters", "4k3/8/8/8/8/8/8/4K3 w X - 0 1"},
    {"only two fields", "4k3/8/8/8/8/8/8/4K3 w"},
    {"empty text", ""},
    {"eleven queens", "QQQQQQQQ/QQQ5/8/8/8/8/8/k1K5 w - - 0 1"},
};

// A refusal has to be all or nothing: the text is rejected before the current position is touched.
// The screens then keep a playable board after bad input.
TEST_F(EngineTest, MalformedFenIsRefusedAndThePositionStays)
{
    ASSERT_TRUE(reset("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    const QString before = EngineFullFen();
    // The FEN is written from the board, while a second perft also walks the generator's data, so
    // the pair shows damage that one check alone could miss.
    const uint64_t leaves = Perft(2);
    for (const BadFen& row : kBadFens) {
        SCOPED_TRACE(row.name);
        // The sink gathers lines over the whole test. Emptying it for each row lets the size check
        // below mean one line per refusal.
        console.clear();
        QString error;
        EXPECT_FALSE(InitializeFromFen(QString::fromLatin1(row.fen), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(console.size(), 1);
        EXPECT_EQ(EngineFullFen(), before);
        EXPECT_EQ(Perft(2), leaves);
    }
}

// The globals are refreshed by a move but not all by a take-back. StartFen follows the board in
// both directions, while ValidMoves keeps the list from the last move made, so a caller must not
// read it as the current side's moves after a take-back.
TEST_F(EngineTest, MakeAndUnmakeRefreshTheGlobalsAsScreensExpect)
{
    ASSERT_TRUE(reset(kStartFen));
    EXPECT_TRUE(ValidMoves.isEmpty()) << "the reset leaves ValidMoves alone";
    // Asking for the move texts computes them on demand: 16 pawn moves and 4 knight moves.
    EXPECT_EQ(EngineLegalMoveTexts().size(), 20);
    EXPECT_TRUE(MakeEngineMove(QStringLiteral("e2e4")));
    EXPECT_EQ(StartFen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq");
    EXPECT_EQ(UnmakeEngineMoves.size(), 1);
    EXPECT_EQ(ValidMoves.size(), 20);
    // 120 is e3 in decimal. The square is kept in ep although the three-field StartFen above
    // leaves it out.
    EXPECT_EQ(ep, 120);
    UnmakeEngineMove();
    EXPECT_EQ(StartFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
    EXPECT_TRUE(UnmakeEngineMoves.isEmpty());
    EXPECT_TRUE(ValidMoves.contains("e7e5")) << "still black's list";

    // A refused move returns false, reports the text with the current FEN and adds nothing to the
    // take-back list, so a later take-back does not retract an earlier move by mistake.
    EXPECT_FALSE(MakeEngineMove(QStringLiteral("e2e5")));
    ASSERT_EQ(console.size(), 1);
    EXPECT_EQ(console[0], "busted! ->e2e5 fen:rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
    EXPECT_TRUE(UnmakeEngineMoves.isEmpty());
    EXPECT_EQ(ValidMoves.size(), 20);

    console.clear();
    UnmakeEngineMove();
    EXPECT_EQ(console.size(), 1) << "nothing to take back";
    EXPECT_EQ(BoardToFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
}

TEST_F(EngineTest, TakeBackAfterAStaleResetDoesNotRetractOldMoves)
{
    ASSERT_TRUE(reset(kStartFen));
    MakeEngineMove(QStringLiteral("e2e4"));
    // These calls repeat the fixture's reset without emptying UnmakeEngineMoves, which still holds
    // e2e4. The take-back must not apply that old entry to the new board.
    InitializeEval();
    ResetBraskGame();
    InitializeFromFen(QString::fromLatin1(kStartFen)); // a screen that kept the list
    UnmakeEngineMove();
    EXPECT_EQ(BoardToFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
}

struct MoveTextRow {
    const char* name;
    const char* fen;
    const char* text;
    bool legal;
};

// The castling rows turn on which squares the king uses. From e1 to g1 it crosses f1, which the
// rook on f2 attacks, so the move is illegal. From e1 to c1 it crosses d1 only, and an attack on
// b1 does not matter because just the rook passes there. In the en-passant row that fails, both
// pawns leave the fifth rank at once and open it from the rook on h5 to the king on a5.
const MoveTextRow kMoveTexts[] = {
    {"promotion needs its letter", "2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8", false},
    {"promotion to a queen", "2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", true},
    {"promotion to a knight", "2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8n", true},
    {"upper-case promotion letter", "2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8Q", false},
    {"castle through an attacked square", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1", false},
    {"queenside castle with b1 attacked", "4k3/8/8/8/8/8/1r6/R3K3 w Q - 0 1", "e1c1", true},
    {"castle out of check", "4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1c1", false},
    {"castle across a rook's file", "4k2r/8/8/8/3Pp3/8/8/4KR2 b k d3 0 1", "e8g8", false},
    {"en passant beside that castle", "4k2r/8/8/8/3Pp3/8/8/4KR2 b k d3 0 1", "e4d3", true},
    {"en passant that uncovers the king", "8/8/8/K2Pp2r/8/8/8/7k w - e6 0 1", "d5e6", false},
    {"pinned knight off its line", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},
};

TEST_F(EngineTest, MoveTextsNameOnlyLegalMoves)
{
    for (const MoveTextRow& row : kMoveTexts) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        const QString before = BoardToFen();
        EXPECT_EQ(MakeEngineMove(QString::fromLatin1(row.text)), row.legal);
        if (!row.legal)
            EXPECT_EQ(BoardToFen(), before);
        else {
            UnmakeEngineMove();
            EXPECT_EQ(BoardToFen(), before);
        }
    }
}

// The fast list path must agree with MakeEngineMove one move at a time on
// every legality case, and skip a refused move within a game.
TEST_F(EngineTest, MoveListAgreesWithSingleMoves)
{
    // The state is joined into one string so that a single comparison covers the FEN, the order of
    // the valid moves and the number of take-backs.
    auto state = [] { return StartFen + u'|' + ValidMoves.join(u' ') + u'|' + QString::number(UnmakeEngineMoves.size()); };
    for (const MoveTextRow& row : kMoveTexts) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        MakeEngineMove(QString::fromLatin1(row.text));
        const QString single = state();
        ASSERT_TRUE(reset(row.fen));
        QStringList refused;
        MakeEngineMoveList({QString::fromLatin1(row.text)}, &refused);
        EXPECT_EQ(state(), single);
        EXPECT_EQ(refused.isEmpty(), row.legal);
    }
    ASSERT_TRUE(reset("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    QStringList refused;
    // e1e3 is refused with white to move and does not use up the turn, so g1f3 is still white's
    // move and is played.
    MakeEngineMoveList({"e2e4", "e7e5", "e1e3", "g1f3"}, &refused);
    EXPECT_EQ(refused, QStringList{"e1e3"});
    EXPECT_EQ(StartFen, QStringLiteral("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq"));
}

TEST_F(EngineTest, ChecksAndTakeBacksRestoreEverything)
{
    struct Row {
        const char* name;
        const char* fen;
        const char* text;
        bool check;
    };
    // The rows pick moves that touch more than the two squares in their text. In d5c6 the pawn
    // taken stands on c5, and with d5 empty the bishop on a2 sees the king on g8. In g2a8 the
    // capture also ends black's queenside right, which the take-back has to return.
    const Row rows[] = {
        {"discovered check", "4k3/8/8/8/8/4N3/8/4R1K1 w - - 0 1", "e3c4", true},
        {"en passant opens a line", "6k1/8/8/2pP4/8/8/B7/K7 w - c6 0 1", "d5c6", true},
        {"castle whose rook checks", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
        {"rook taken on its corner", "r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1", "g2a8", false},
        {"promotion by capture", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reset(row.fen));
        const QString before = EngineFullFen();
        const uint32_t low = hashKeyLow;
        const int eval = baseEval;
        ASSERT_TRUE(MakeEngineMove(QString::fromLatin1(row.text)));
        EXPECT_EQ(EngineInCheck(), row.check);
        // Incremental keys and balance agree with a fresh read of the FEN.
        const uint32_t madeLow = hashKeyLow;
        const int madeEval = baseEval;
        const QString made = EngineFullFen();
        UnmakeEngineMove();
        EXPECT_EQ(EngineFullFen(), before);
        EXPECT_EQ(hashKeyLow, low);
        EXPECT_EQ(baseEval, eval);
        // Loading the saved FEN computes the keys and the balance from the board alone,
        // independent of the updates made move by move.
        ASSERT_TRUE(InitializeFromFen(made));
        EXPECT_EQ(hashKeyLow, madeLow);
        EXPECT_EQ(baseEval, madeEval);
    }
}

TEST_F(EngineTest, MateAndStalemateBothEmptyValidMoves)
{
    // The king on g8 is shut in by its own pawns, so the rook on a8 mates. In the second position
    // the queen on f7 covers g8, g7 and h7 without attacking h8. An empty list only says the game
    // is over, and EngineInCheck tells which way.
    ASSERT_TRUE(reset("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"));
    MakeEngineMove(QStringLiteral("a1a8"));
    EXPECT_TRUE(ValidMoves.isEmpty());
    EXPECT_TRUE(EngineInCheck());
    ASSERT_TRUE(reset("7k/8/6Q1/8/8/8/8/K7 w - - 0 1"));
    MakeEngineMove(QStringLiteral("g6f7"));
    EXPECT_TRUE(ValidMoves.isEmpty());
    EXPECT_FALSE(EngineInCheck());
}

TEST_F(EngineTest, ResetEngineGlobalsRestoresStartValues)
{
    ASSERT_TRUE(reset(kStartFen));
    MakeEngineMove(QStringLiteral("d2d4"));
    ResetEngineGlobals();
    EXPECT_EQ(StartFen, kStartFen);
    EXPECT_TRUE(ValidMoves.isEmpty());
    EXPECT_TRUE(UnmakeEngineMoves.isEmpty());
}

} // namespace
