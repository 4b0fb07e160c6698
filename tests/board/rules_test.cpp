// The piece rules and the move step on the display-free board model, checked
// against the position engine.
#include "playout.h"

#include <gtest/gtest.h>

namespace {

// A QSet has no fixed order, so the names are sorted to make equal sets give equal text. An empty
// set gives an empty string.
std::string squaresText(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

// Board set up from a FEN as the puzzle board does it.
void setUpFromFen(BoardModel& board, const QString& fen, bool white)
{
    // The flag sets the orientation of both the code matrix and the board, so the two must agree.
    // Rights come from the same FEN once the pieces stand.
    board.setUp(placementToCodes(fen, white, Unreached::StartPieces), white);
    board.applyFenRights(fen);
}

// The parameter is the orientation: true puts white at the bottom. Square ids differ between the
// two, so an id mistake can show up in one and not in the other.
class ModelPlayout : public testing::TestWithParam<bool> {};

TEST_P(ModelPlayout, TargetsAreTheEngineMovesAndMovesKeepThePosition)
{
    const bool white = GetParam();
    for (int seed = 1; seed <= 60; ++seed) {
        // The seed fixes the sequence, and the raw generator output is used because the standard
        // library's distributions may differ between platforms. A failing seed can thus be
        // replayed.
        std::mt19937 rng(seed);
        // Sixty seeds over five positions play each position twelve times per orientation.
        const QString fen = playoutFens()[seed % playoutFens().size()];
        resetEngine(fen);
        BoardModel board;
        setUpFromFen(board, fen, white);
        for (int ply = 0; ply < 120; ++ply) {
            SCOPED_TRACE(QStringLiteral("seed %1 ply %2 fen %3").arg(seed).arg(ply).arg(EngineFullFen()).toStdString());
            // Compared before every move, which also checks what the placement does not show, such
            // as castling rights and en passant chances. Both sides are cut to from-to texts, so
            // the four promotions of a pawn on one square count once.
            ASSERT_EQ(squaresText(boardTargets(board, engineWhiteToMove())), squaresText(engineTargets()));
            const QStringList legal = EngineLegalMoveTexts();
            // Mate or stalemate ends the playout, after the check above has shown that the board
            // offers nothing either.
            if (legal.isEmpty())
                break;
            // The first three plies always play a move, so the first take-back has moves to undo.
            // Board and engine step back together, or their later comparisons would be of
            // different positions.
            if (ply > 2 && rng() % 7 == 0) {
                board.takeBack();
                UnmakeEngineMove();
                ASSERT_EQ(board.placement(), enginePlacement());
                continue;
            }
            const QString move = legal[int(rng() % legal.size())];
            const int from = board.squareOf(move.mid(0, 2));
            const int to = board.squareOf(move.mid(2, 2));
            // A five-character text such as a7a8q carries the promotion letter last; other moves
            // pass a null character.
            const MoveChange change = board.playMove(from, to, move.size() == 5 ? move.at(4) : QChar());
            EXPECT_EQ(change.text.left(4), move.left(4));
            // The engine is given the text the model produced, not the one drawn from its own
            // list, so a wrong promotion letter shows up here or in the placement below. Comparing
            // placements also catches a rook left behind in castling or a pawn left standing after
            // en passant.
            ASSERT_TRUE(MakeEngineMove(change.text));
            ASSERT_EQ(board.placement(), enginePlacement());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orientation, ModelPlayout, testing::Values(true, false),
                         [](const auto& param) { return param.param ? "WhiteAtBottom" : "BlackAtBottom"; });

// The targets are compared as text, so they must be in alphabetical order with single spaces, and
// an empty string means that the piece cannot move.
struct TargetCase {
    const char* name;
    const char* fen;
    const char* square;
    const char* targets; // sorted square names
};

// Each row names the fault it would catch.
const TargetCase TargetCases[] = {
    {"pawn blocked in front has no double step", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", ""},
    {"edge pawn captures on one side only", "4k3/8/8/8/8/1p6/P7/4K3 w - - 0 1", "a2", "a3 a4 b3"},
    {"rook does not wrap from the h-file", "4k3/8/8/8/8/8/7R/K7 w - - 0 1", "h2",
     "a2 b2 c2 d2 e2 f2 g2 h1 h3 h4 h5 h6 h7 h8"},
    {"en passant that uncovers the king is refused", "8/8/8/K1pP3r/8/8/8/4k3 w - c6 0 1", "d5", "d6"},
    {"no castling out of check", "4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1", "d1 e2 f1"},
    {"no castling through an attacked square", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1", "c1 d1 f2"},
    {"no castling into check", "4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", "e1", "c1 d1 f1"},
    {"castling field without the right", "4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "e1", "d1 d2 e2 f1 f2 g1"},
};

TEST(PieceRules, TargetsOfTable)
{
    for (bool white : {true, false}) {
        // A castling target is the square where the king lands. With a rook on f2, e1 yields c1
        // for castling to the queen's side, d1 as a plain step and f2 as a capture, while g1 is
        // missing because f1 is attacked. In the en passant row, taking on c6 would clear both
        // pawns from the fifth rank and open the line from the rook on h5 to the king on a5.
        for (const TargetCase& row : TargetCases) {
            SCOPED_TRACE(row.name);
            BoardModel board;
            setUpFromFen(board, QString::fromLatin1(row.fen), white);
            const int sq = board.squareOf(QLatin1String(row.square));
            QSet<QString> names;
            for (int t : board.targetsOf(sq))
                names.insert(board.notation[t]);
            EXPECT_EQ(squaresText(names), std::string(row.targets));
        }
    }
}

TEST(PieceRules, KingTargetsAscendAndHasCheckRestoresTheBoard)
{
    BoardModel board;
    setUpFromFen(board, QStringLiteral("4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 0 1"), true);
    // A copy taken before the trial move, to compare with afterwards.
    const auto before = board.codes();
    // Square 61 is e1 with white at the bottom: seven full rows of eight, then the fifth file.
    const auto kingTargets = board.targetsOf(61);
    EXPECT_TRUE(std::is_sorted(kingTargets.begin(), kingTargets.end()));
    const int pawn = board.squareOf(QStringLiteral("e5"));
    const int epTarget = board.squareOf(QStringLiteral("d6"));
    // Trying en passant also removes the pawn on d5, a square that is neither start nor target, so
    // the comparison below would notice if it were not put back.
    EXPECT_FALSE(board.piece[pawn].piece->hasCheck(board, pawn, true, epTarget));
    EXPECT_EQ(board.codes(), before);
}

TEST(PieceRules, CheckLocationIdFindsTheAttackedKingOnce)
{
    BoardModel board;
    setUpFromFen(board, QStringLiteral("4k3/8/8/8/8/8/4Q3/R3K3 b - - 0 1"), true);
    const int queen = board.squareOf(QStringLiteral("e2"));
    // The queen on e2 looks up the open e-file to the king on e8. Ids start at 1, which leaves 0
    // free to mean that no king is attacked, as for the black king below.
    EXPECT_EQ(board.piece[queen].piece->checkLocationId(board), board.squareOf(QStringLiteral("e8")));
    const int blackKing = board.squareOf(QStringLiteral("e8"));
    EXPECT_EQ(board.piece[blackKing].piece->checkLocationId(board), 0);
    EXPECT_TRUE(board.player.isChecked);
}

TEST(Placement, StartMatricesAndCornersInBothOrientations)
{
    const CodeMatrix white = placementToCodes(QString::fromLatin1(kStartFen), true, Unreached::StartPieces);
    const CodeMatrix black =
        placementToCodes(QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"), false, Unreached::StartPieces);
    EXPECT_EQ(white, startMatrix(true));
    // Row 0 is the top row on screen. Black's pieces use 2 to 6 for rook, knight, bishop, queen
    // and king, and white's use 8 to 12 in the same order.
    EXPECT_EQ((std::array<int, 8>{2, 3, 4, 5, 6, 4, 3, 2}), white[0]);
    // With black at the bottom the top row runs from h1 to a1, so the king (12) comes before the
    // queen (11).
    EXPECT_EQ((std::array<int, 8>{8, 9, 10, 12, 11, 10, 9, 8}), black[0]);
    EXPECT_EQ((std::array<int, 8>{2, 3, 4, 6, 5, 4, 3, 2}), black[7]);
    const QString kingA1 = QStringLiteral("8/8/8/8/8/8/8/K7 w - - 0 1");
    // A half turn sends the bottom left corner to the top right, from row 7, column 0 to row 0,
    // column 7.
    EXPECT_EQ(placementToCodes(kingA1, true, Unreached::StartPieces)[7][0], 12);
    EXPECT_EQ(placementToCodes(kingA1, false, Unreached::StartPieces)[0][7], 12);
}

TEST(Placement, EmptyAndStartPiecesReadingsOfAShortPlacement)
{
    // The records leave what a placement does not reach empty and let a stray
    // character take a square; the boards keep the start pieces there, skip
    // the character and count a decimal digit of any script.
    struct Row {
        const char16_t* placement;
        std::array<int, 8> emptyTop, startTop; // the top row read each way (6: black king)
    };
    // In the third row the stray x takes a square in the Empty reading (6, 0, 6) but is skipped in
    // the other, which puts the kings side by side (6, 6) and keeps start pieces from the third
    // square on. In the last row the same two readings treat the foreign digit as a stray
    // character and as three empty squares.
    const Row rows[] = {
        {u"k", {6, 0, 0, 0, 0, 0, 0, 0}, {6, 3, 4, 5, 6, 4, 3, 2}},
        {u"3k", {0, 0, 0, 6, 0, 0, 0, 0}, {0, 0, 0, 6, 6, 4, 3, 2}},
        {u"kxk", {6, 0, 6, 0, 0, 0, 0, 0}, {6, 6, 4, 5, 6, 4, 3, 2}},
        {u"k\u0663k", {6, 0, 6, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 6, 4, 3, 2}}, // an Arabic-Indic 3
    };
    for (const Row& row : rows) {
        const QString fen = QString::fromUtf16(row.placement);
        SCOPED_TRACE(fen.toStdString());
        // The short placements touch the top row alone; the seven rows below stay empty in one
        // reading and keep the start position in the other.
        CodeMatrix empty{};
        empty[0] = row.emptyTop;
        CodeMatrix start = startMatrix(true);
        start[0] = row.startTop;
        EXPECT_EQ(placementToCodes(fen, true, Unreached::Empty), empty);
        EXPECT_EQ(placementToCodes(fen, true, Unreached::StartPieces), start);
        // Turning the board must turn the finished matrix, including the squares the placement
        // does not reach.
        EXPECT_EQ(placementToCodes(fen, false, Unreached::Empty), halfTurned(empty));
        EXPECT_EQ(placementToCodes(fen, false, Unreached::StartPieces), halfTurned(start));
    }
}

TEST(MoveStep, EnPassantChanceLastsOnePly)
{
    for (bool white : {true, false}) {
        BoardModel board;
        setUpFromFen(board, QStringLiteral("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1"), white);
        board.playMove(board.squareOf(QStringLiteral("d7")), board.squareOf(QStringLiteral("d5")), QChar());
        const int pawn = board.squareOf(QStringLiteral("e5"));
        EXPECT_EQ(board.targetsOf(pawn).size(), 2u); // e6 and d6
        // A king step that ends 8 ids from the flagged pawn must not keep the chance.
        board.playMove(board.squareOf(QStringLiteral("e1")), board.squareOf(QStringLiteral("e2")), QChar());
        board.playMove(board.squareOf(QStringLiteral("e8")), board.squareOf(QStringLiteral("d8")), QChar());
        EXPECT_EQ(board.targetsOf(pawn).size(), 1u);
        // Taking back re-arms only the chance of the half-move now newest.
        board.takeBack();
        // The first take-back undoes the black king's step and the second the white king's, which
        // makes d7d5 the newest half-move again.
        board.takeBack();
        EXPECT_EQ(board.targetsOf(pawn).size(), 2u);
    }
}

TEST(MoveStep, CastlingTakeBackRestoresTheRookCompletely)
{
    BoardModel board;
    board.setUp(placementToCodes(QStringLiteral("r3k2r/8/8/8/8/8/8/R3K2R"), false, Unreached::StartPieces), false);
    const int king = board.squareOf(QStringLiteral("e1"));
    const int rookSquare = board.squareOf(QStringLiteral("h1"));
    // Keeps hold of the piece object itself, so that the check after the take-back can tell the
    // same rook from a new one of the same kind.
    const auto rook = board.piece[rookSquare].piece;
    const MoveChange change = board.playMove(king, board.squareOf(QStringLiteral("g1")), QChar());
    EXPECT_EQ(change.rookFrom, rookSquare);
    EXPECT_EQ(change.rookTo, board.squareOf(QStringLiteral("f1")));
    // With black at the bottom the first row runs h1, g1, f1, e1, so the king goes from 4 to 2 and
    // the rook from 1 to 3.
    EXPECT_EQ(king, 4);
    EXPECT_EQ(change.to, 2);
    board.takeBack();
    EXPECT_EQ(board.piece[rookSquare].piece, rook);
    EXPECT_EQ(rook->id, rookSquare);
    // Without this flag restored the piece would be back on its square but could not castle again.
    EXPECT_TRUE(rook->isNotMoved);
    EXPECT_TRUE(board.piece[board.squareOf(QStringLiteral("f1"))].empty());
}

} // namespace
