// The SAN resolver on short games whose records are known square by square.
#include "king.h"
#include "queen.h"
#include "resolver.h"
#include "resolver_support.h"
#include "rook.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

// One row of the resolver table. The whole game in moves is replayed, but only the record of one
// ply is compared, so the earlier moves are there to set up its position.
struct PlyCase {
    const char* name;
    const char* moves;
    bool whiteBottom;
    // Counts tokens, not full moves, so 2 is black's first reply in a game from the usual start.
    // The test subtracts 1 to index the vector.
    int ply; // from 1
    // The describe() text of the record. An empty string means that no field at all is set, which
    // is how a move that resolves nothing shows up.
    const char* expected;
};

// Cells count from 1 at the top left of the board as displayed, so e2 is r=7 c=5 with white at the
// bottom and r=2 c=4 with black there. The l fields hold a second piece: the rook in castling, or
// the pawn taken en passant, whose from and to cells are equal. chk is the checked king's square
// as (row-1)*8+column, so e8 gives 5 and f8 gives 6. A nonzero ff does not by itself mean a
// capture: the quiet e4 has ff=7, equal to its f.
const PlyCase PlyCases[] = {
    {"a pawn push with white at the bottom", "e4", true, 1, "r=7 c=5 f=7 rr=5 cc=5 ff=7 chk=0"},
    {"a pawn push with black at the bottom", "e4", false, 1, "r=2 c=4 f=7 rr=4 cc=4 ff=7 chk=0"},
    {"en passant takes the pawn passed", "d4 e5 d5 c5 dxc6", true, 5,
     "r=4 c=4 f=7 rr=3 cc=3 ff=0 lr=4 lc=3 lf=1 lrr=4 lcc=3 lff=0 chk=0"},
    {"the mark is gone after the reply", "d4 e5 d5 c5 Nh3 Nh6 dxc6", true, 7, ""},
    {"a double step without a pawn beside sets no mark", "d4 e5 d5 Nf6 dxe6", true, 5, ""},
    {"short castling of white", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O", true, 7,
     "r=8 c=5 f=12 rr=8 cc=7 ff=0 lr=8 lc=8 lf=8 lrr=8 lcc=6 lff=0 chk=0"},
    {"long castling of black with black at the bottom", "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 e3 O-O-O", false, 10,
     "r=8 c=4 f=6 rr=8 cc=6 ff=0 lr=8 lc=8 lf=2 lrr=8 lcc=5 lff=0 chk=0"},
    {"castling without its rook resolves nothing", "h4 e5 Rh3 d5 e4 Nc6 Nf3 Be7 Be2 Bd7 O-O", true, 11, ""},
    {"a promotion push", "e4 f5 exf5 g6 fxg6 Nf6 g7 Ne4 g8=Q", true, 9, "r=2 c=7 f=7 rr=1 cc=7 ff=0 n=11 chk=0"},
    {"a capture promotion keeps the piece taken and checks", "e4 f5 exf5 g6 fxg6 Bg7 gxh7 Kf8 hxg8=Q", true, 9,
     "r=2 c=8 f=7 rr=1 cc=7 ff=3 n=11 chk=6"},
    {"a promotion to a king resolves nothing", "e4 f5 exf5 g6 fxg6 Nf6 g7 Ne4 g8=K", true, 9, ""},
    {"check, mate and annotation signs are dropped", "e4! e5?! Qh5+ Nc6 Bc4 Nf6?? Qxf7#", true, 7,
     "r=4 c=8 f=11 rr=2 cc=6 ff=1 chk=5"},
    {"the origin's file picks one of two knights", "d4 d5 c4 Nf6 Nc3 Nbd7", true, 6, "r=1 c=2 f=3 rr=2 cc=4 ff=0 chk=0"},
    {"the origin's rank picks the other", "d4 d5 c4 Nf6 Nc3 N6d7", true, 6, "r=3 c=6 f=3 rr=2 cc=4 ff=0 chk=0"},
    {"a pinned knight is passed over for the free one", "d4 e6 e4 Bb4+ Nc3 Nf6 Ne2", true, 7,
     "r=8 c=7 f=9 rr=7 cc=5 ff=9 chk=0"},
    {"the origin's whole square resolves nothing", "e4 Qd8h4 e5", true, 2, ""},
    {"after an unresolved token the other side moves", "e4 Qd8h4 e5", true, 3, "r=5 c=5 f=7 rr=4 cc=5 ff=7 chk=0"},
    {"an empty token between two blanks is a ply", "e4  e5", true, 3, "r=5 c=5 f=7 rr=4 cc=5 ff=7 chk=0"},
    {"a square off the board resolves nothing", "i4 e9 Nz3 Qxe0", true, 1, ""},
};

class PlyRecords : public testing::TestWithParam<PlyCase> {};

TEST_P(PlyRecords, holdExactlyTheFieldsOfTheMove)
{
    const PlyCase& row = GetParam();
    ModelBoard board;
    const ResolvedGame game = resolveMoves(board, QString::fromUtf8(row.moves), QString(), row.whiteBottom);
    // Must be an ASSERT: with fewer plies than row.ply the index on the following line would run
    // past the vector.
    ASSERT_GE(int(game.plies.size()), row.ply);
    EXPECT_EQ(describe(game.plies[size_t(row.ply - 1)]), row.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each one to be
// unique, so two rows whose names differ only in punctuation would clash. "check, mate" becomes
// "check__mate".
INSTANTIATE_TEST_SUITE_P(Resolver, PlyRecords, testing::ValuesIn(PlyCases),
                         [](const testing::TestParamInfo<PlyCase>& row) {
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold for non-ASCII bytes.
                             for (const char* p = row.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Resolver, anEmptyTextLeavesTheStartPosition)
{
    // One board serves both orientations, so the second pass also shows that resolveMoves sets the
    // board up afresh instead of going on from the first.
    ModelBoard board;
    for (bool white : {true, false}) {
        const ResolvedGame game = resolveMoves(board, QString(), QString(), white);
        EXPECT_TRUE(game.plies.empty());
        EXPECT_EQ(game.codes, startMatrix(white));
        EXPECT_EQ(game.lastCells, (std::array<int, 4>{0, 0, 0, 0}));
    }
}

TEST(Resolver, codesAndLastCellsFollowTheMoves)
{
    ModelBoard board;
    ResolvedGame game = resolveMoves(board, QStringLiteral("e4"), QString(), true);
    // The matrix counts from 0 while the ply cells count from 1: r=7 c=5 is codes[6][4]. Code 0 is
    // an empty square and 7 a white pawn.
    EXPECT_EQ(game.codes[6][4], 0);
    EXPECT_EQ(game.codes[4][4], 7);
    // The order is from row, from column, to row, to column, here e2 to e4.
    EXPECT_EQ(game.lastCells, (std::array<int, 4>{7, 5, 5, 5}));

    // The en-passant capture empties exactly the pawn passed.
    game = resolveMoves(board, QStringLiteral("d4 e5 d5 c5 dxc6"), QString(), true);
    // The pawn passed stood on c5, row 4 column 3, while the capturing pawn lands on c6 one row
    // higher, so the emptied square is not the target square.
    EXPECT_EQ(game.codes[3][2], 0);
    EXPECT_EQ(game.codes[2][2], 7);
    EXPECT_EQ(game.codes[3][4], 1) << "the pawn on e5 stays";
    // The board's piece list is indexed by square id from 1: c5 is (4-1)*8+3 = 27. It is checked
    // apart from codes because both must lose the pawn.
    EXPECT_TRUE(board.piece[27].empty());

    // An unresolved token keeps the last cells of the ply before.
    game = resolveMoves(board, QStringLiteral("e4 Qd8h4"), QString(), true);
    EXPECT_EQ(game.lastCells, (std::array<int, 4>{7, 5, 5, 5}));
    // The black queen (code 5) is still on d8, so the unresolved token has not moved anything.
    EXPECT_EQ(game.codes[0][3], 5);
}

// After a move the piece object, its id and the notation entry must all agree on the square. With
// white at the bottom the ids used here are 61 for e1, 62 for f1, 63 for g1, 64 for h1 and 7 for
// g8.
TEST(Resolver, theBoardKeepsIdsAndKindsAfterCastlingAndPromotion)
{
    ModelBoard board;
    resolveMoves(board, QStringLiteral("e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"), QString(), true);
    // The ASSERTs on the piece type also cover an empty square, since dynamic_cast of a null
    // pointer gives null, so the id checks below never dereference null.
    ASSERT_NE(dynamic_cast<King*>(board.piece[63].piece.get()), nullptr);
    ASSERT_NE(dynamic_cast<Rook*>(board.piece[62].piece.get()), nullptr);
    // The id follows the square, not the piece: the king started on 61 and now carries 63.
    EXPECT_EQ(board.piece[63].piece->id, 63);
    EXPECT_EQ(board.piece[62].piece->id, 62);
    EXPECT_EQ(board.notation[63][0], 'g');
    EXPECT_EQ(board.notation[62][0], 'f');
    EXPECT_TRUE(board.piece[61].empty());
    EXPECT_TRUE(board.piece[64].empty());

    // The same board is used again after a castled game, so leftovers of that game would show up
    // here.
    const ResolvedGame game = resolveMoves(board, QStringLiteral("e4 f5 exf5 g6 fxg6 Nf6 g7 Ne4 g8=Q"), QString(), true);
    const PieceEntry& queen = board.piece[7];
    ASSERT_NE(dynamic_cast<Queen*>(queen.piece.get()), nullptr);
    EXPECT_EQ(queen.f, 11);
    // The promoted piece still belongs to the side at the bottom, which is white here, and takes
    // the id of the square it was promoted on.
    EXPECT_TRUE(queen.piece->own);
    EXPECT_EQ(queen.piece->id, 7);
    EXPECT_EQ(game.codes[0][6], 11);
}

// diff compares a clock with the same side's previous one, two plies back, in seconds. It is
// present but empty when there is no such clock, and absent when the ply has no clock itself.
TEST(Resolver, clocksComeFromTheCommentsInOrder)
{
    struct Row {
        const char* name;
        const char* pgn;
        // One describe() text for each of the six plies; an empty one means neither clock nor diff
        // is set.
        std::vector<std::string> expected;
    };
    // In the first row ply 3 gives 2:55 - 3:00 = -5, and ply 5 gives 2:58 - 2:55 = +3, with an
    // explicit plus sign. In the second, 59:30 - 65:00 is -330. In the third, the unreadable first
    // clock still uses up its ply, so 2:00 stays with ply 2, and ply 3 has nothing to subtract
    // from.
    const Row rows[] = {
        {"minutes and seconds, used and gained",
         "[%clk 0:03:00] [%clk 0:03:00] [%clk 0:02:55] [%clk 0:02:58] [%clk 0:02:58] [%clk 0:02:58]",
         {"clock=03:00 diff=''", "clock=03:00 diff=''", "clock=02:55 diff=-5", "clock=02:58 diff=-2",
          "clock=02:58 diff=+3", "clock=02:58 diff=0"}},
        {"an hour or more counts into the minutes", "{[%clk 1:05:00]} {[%clk 1:00:00]} {[%clk 0:59:30]}",
         {"clock=65:00 diff=''", "clock=60:00 diff=''", "clock=59:30 diff=-330", "", "", ""}},
        {"a clock that is no time gives that ply none", "[%clk 0:0x:00] [%clk 0:02:00] [%clk 0:03:00]",
         {"", "clock=02:00 diff=''", "clock=03:00 diff=''", "", "", ""}},
        {"no comments, no clocks", "[Event \"x\"] 1. e4 e5", {"", "", "", "", "", ""}},
        {"a cut comment at the end of the text", "[%clk 0:03:00] [%clk 0:0", {"clock=03:00 diff=''", "", "", "", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelBoard board;
        // Unresolvable tokens keep only their clocks.
        const ResolvedGame game = resolveMoves(board, QStringLiteral("x x x x x x"), QString::fromUtf8(row.pgn), true);
        // Guards the loop below, which indexes six plies.
        ASSERT_EQ(game.plies.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(describe(game.plies[i]), row.expected[i]) << "ply " << i + 1;
    }
}

TEST(Resolver, clocksOfALongGameComeFromOneReadingOfThePgn)
{
    // Six hundred plies of knights going back and forth; the PGN's header is
    // long, as an exported game's text can be.
    QStringList tokens;
    // Each group of four knight moves restores the starting position, so the game can be repeated
    // to any length and every ply stays resolvable.
    for (int k = 0; k < 150; ++k)
        tokens << QStringLiteral("Nf3") << QStringLiteral("Nf6") << QStringLiteral("Ng1") << QStringLiteral("Ng8");
    const QString moves = tokens.join(QLatin1Char(' '));
    // About 300,000 characters stand before the first clock, so searching from the start of the
    // text again for every ply would cost some 180 million character steps. No time limit is
    // asserted; such a cost would show only in how long the test runs.
    const QString header = QStringLiteral("[Event \"long\"]\n").repeated(20000);
    QString withClocks = header;
    // Writes one comment more than there are plies. For ply 601 tokens.value() returns an empty
    // string where at() would be out of range. The minutes run 58 at ply 1, 0 at ply 59 and 59
    // again at ply 60, so a clock shifted by one ply is noticed.
    for (int ply = 1; ply <= 601; ++ply)
        withClocks += QStringLiteral("%1 { [%clk 0:%2:00] } ").arg(tokens.value(ply - 1)).arg(59 - ply % 60, 2, 10, QLatin1Char('0'));
    const QString without = header + moves;

    ModelBoard board;
    const ResolvedGame timed = resolveMoves(board, moves, withClocks, true);
    ASSERT_EQ(timed.plies.size(), 600u);
    for (int ply = 1; ply <= 600; ++ply) {
        const PlyRecord& p = timed.plies[size_t(ply - 1)];
        ASSERT_TRUE(p.hasCells()) << "ply " << ply;
        ASSERT_EQ(p.clock.value_or(QString()), QStringLiteral("%1:00").arg(59 - ply % 60, 2, 10, QLatin1Char('0')))
            << "ply " << ply;
    }
    const ResolvedGame untimed = resolveMoves(board, moves, without, true);
    ASSERT_EQ(untimed.plies.size(), 600u);
    for (const PlyRecord& p : untimed.plies)
        ASSERT_TRUE(p.hasCells() && !p.clock && !p.diff);

    // Only as many comments as plies are taken, in the order of the text.
    const std::vector<ClockReading> first = readClocks(withClocks, 3);
    // The limit of 3 cuts the list short, and the third reading is 59 - 3 = 56 minutes. With a
    // limit above the number of comments, all 601 come back.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].text, QStringLiteral("56:00"));
    EXPECT_EQ(readClocks(withClocks, 1000).size(), 601u);
    EXPECT_TRUE(readClocks(without, 600).empty());
}

TEST(Resolver, aGameFromAPositionIsResolvedFromIt)
{
    struct Row {
        const char* name;
        const char* fen;
        const char* moves;
        const char* final;   // placement after the last ply
        // Plies count from 1, so 0 matches none of them and the row then demands cells on every
        // ply.
        int unresolved;      // the ply that resolves nothing, 0 for none
    };
    // The side to move in the FEN decides who plays the first token. In the fourth row Ke7 and c4
    // come before dxe3, so the e3 square from the FEN has lapsed and the black pawn stays on d4.
    const Row rows[] = {
        {"castling, a king's walk and a double step", "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1", "O-O Kd7 e4 Ke6",
         "8/8/4k3/8/4P3/8/8/5RK1", 0},
        {"black moves first", "4k3/8/8/8/8/8/4P3/4K2R b K - 0 1", "Kd7 O-O Ke6 e4", "8/8/4k3/8/4P3/8/8/5RK1", 0},
        {"the en passant square lets the passed pawn be taken", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "dxe3",
         "4k3/8/8/8/8/4p3/8/4K3", 0},
        {"but only on the first ply, whatever marks come later", "4k3/8/8/8/3pP3/8/2P5/4K3 b - e3 0 1",
         "Ke7 c4 dxe3", "8/4k3/8/8/2PpP3/8/8/4K3", 3},
        {"a pawn off its second rank has no double step", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e5",
         "4k3/8/8/8/8/4P3/8/4K3", 1},
    };
    for (const Row& row : rows) {
        for (bool white : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (white ? ", white at the bottom" : ", black at the bottom"));
            ModelBoard board;
            const ResolvedGame game =
                resolveMoves(board, QString::fromLatin1(row.moves), QString(), white, QString::fromLatin1(row.fen));
            // The expected placement is turned to the same orientation as the game, so one FEN
            // text serves both passes.
            EXPECT_EQ(game.codes, placementToCodes(QString::fromLatin1(row.final), white, Unreached::Empty));
            for (size_t i = 0; i < game.plies.size(); ++i)
                EXPECT_EQ(game.plies[i].hasCells(), int(i) + 1 != row.unresolved) << "ply " << i + 1;
        }
    }
    // The castling of the first ply moves the rook with the king.
    ModelBoard board;
    const ResolvedGame game =
        resolveMoves(board, QStringLiteral("O-O"), QString(), true, QStringLiteral("4k3/8/8/8/8/8/4P3/4K2R w K - 0 1"));
    // Equal to the record for castling in the table of ply cases: starting from a FEN must not
    // change what a ply records.
    EXPECT_EQ(describe(game.plies[0]), "r=8 c=5 f=12 rr=8 cc=7 ff=0 lr=8 lc=8 lf=8 lrr=8 lcc=6 lff=0 chk=0");
}

// The cells are those of the displayed board, so the orientation must be passed again to get back
// to files and ranks. With white at the bottom r=7 c=5 is rank 9-7 = 2 on the fifth file, e2; with
// black there r=7 c=4 is rank 7 on file 9-4 = 5, e7.
TEST(Resolver, plyMoveTextIsTheCoordinateMove)
{
    struct Row {
        const char* name;
        const char* moves;
        bool whiteBottom;
        int ply;
        const char* text;
    };
    const Row rows[] = {
        {"a push with white at the bottom", "e4", true, 1, "e2e4"},
        {"a push with black at the bottom", "e4 e5", false, 2, "e7e5"},
        {"castling is the king's move", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O", true, 7, "e1g1"},
        {"long castling with black at the bottom", "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 e3 O-O-O", false, 10, "e8c8"},
        {"a promotion carries its lower-case letter", "e4 f5 exf5 g6 fxg6 Bg7 gxh7 Kf8 hxg8=N", true, 9, "h7g8n"},
        {"an unresolved ply has none", "e4 Qd8h4", true, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelBoard board;
        const ResolvedGame game = resolveMoves(board, QString::fromUtf8(row.moves), QString(), row.whiteBottom);
        EXPECT_EQ(plyMoveText(game.plies[size_t(row.ply - 1)], row.whiteBottom).toStdString(), row.text);
    }
    // All four cells are set, so the empty text comes from the range check and not from a missing
    // field.
    PlyRecord outOfRange;
    outOfRange.r = 0;
    outOfRange.c = 9;
    outOfRange.rr = 1;
    outOfRange.cc = 1;
    EXPECT_TRUE(plyMoveText(outOfRange, true).isEmpty());
}

} // namespace

namespace {

// Malformed move texts, clock comments and placements: whatever comes in, the
// resolver keeps one record per token with cells on the board (the sanitizer
// build runs this too).
TEST(ResolverInput, malformedTextsStayInBounds)
{
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(20261227);
    // The last two bytes form one UTF-8 character but are picked singly, so the texts also contain
    // broken sequences, which fromUtf8 turns into replacement characters.
    const std::string alphabet = "KQRBNPabcdefghi0123456789x=O-+#?! :/\xc3\xa9";
    // Both ends are included, which is why the index into the alphabet stops at size - 1.
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const auto garbage = [&](int length) {
        std::string text;
        for (int k = 0; k < length; ++k)
            text += alphabet[size_t(pick(0, int(alphabet.size()) - 1))];
        return QString::fromUtf8(text);
    };
    // Kept across all rounds, so whatever state one noisy game leaves behind meets the next one.
    ModelBoard board;
    for (int round = 0; round < 3000; ++round) {
        QString moves = garbage(pick(0, 60));
        if (round % 3 == 0)
            moves = QStringLiteral("e4 e5 Nf3 Nc6 Bb5 a6 O-O ") + moves; // a real start, then noise
        QString pgn;
        for (int k = pick(0, 6); k > 0; --k)
            pgn += QStringLiteral("[%clk ") + garbage(pick(0, 9)) + QStringLiteral("] ");
        // A bare marker at the very end, with no time or bracket after it, tries the clock reader
        // at the edge of the text.
        if (round % 5 == 0)
            pgn += QStringLiteral("clk");
        const bool white = round % 2 == 0;
        const ResolvedGame game = resolveMoves(board, moves, pgn, white);
        // Each blank separates two tokens, even when one of them is empty, so the count is blanks
        // plus one. The real start with no noise after it ends in a blank and gives 7 + 1 = 8
        // plies. An empty text gives none.
        ASSERT_EQ(game.plies.size(), size_t(moves.isEmpty() ? 0 : moves.count(QLatin1Char(' ')) + 1)) << qPrintable(moves);
        for (const PlyRecord& p : game.plies) {
            // hasCells() has to mean that all four cells are set, because the loop dereferences
            // each of them.
            if (p.hasCells()) {
                for (int v : {*p.r, *p.c, *p.rr, *p.cc})
                    ASSERT_TRUE(v >= 1 && v <= 8);
            }
            const QString text = plyMoveText(p, white);
            // Four characters are two squares; a fifth is the promotion letter.
            ASSERT_TRUE(text.isEmpty() || text.size() == 4 || text.size() == 5);
            if (p.clock) {
                // The shortest clock text is two digits of minutes, a colon and two of seconds.
                ASSERT_GE(p.clock->size(), 5) << qPrintable(*p.clock);
            }
        }
        for (const auto& row : game.codes)
            for (int code : row)
                ASSERT_TRUE(code >= 0 && code <= 12);
        // Noise as a placement must also yield codes from 0 to 12, with no move played on it.
        const CodeMatrix codes = placementToCodes(garbage(pick(0, 90)), white, Unreached::Empty);
        for (const auto& row : codes)
            for (int code : row)
                ASSERT_TRUE(code >= 0 && code <= 12);
    }
}

} // namespace
