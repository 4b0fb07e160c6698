// One suite for the three boards in both orientations: the targets shown
// are the engine's legal moves, and fed, tapped, replayed and taken-back
// moves keep the board, the stored move list and the engine together.
#include "playout.h"
#include "view_support.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using Param = std::tuple<Variant, bool>;

// Runs the same playout on each kind of board and in each orientation. The engine is set up by the
// test itself, because each seed may need another position.
class AnyBoard : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        resetGlobals();
        display::resetStage();
        SoundOn = 0;
    }
    void TearDown() override
    {
        slidesDone();
        display::resetStage();
    }

    Variant variant() const { return std::get<0>(GetParam()); }
    bool white() const { return std::get<1>(GetParam()); }

    // The stored list of the game and two-player hosts.
    QString& storedList() { return variant() == Variant::TwoPlayer ? OfflineMovesHH : OfflineMoves; }

    // Tells whether tapping a piece of the side to move selects it. player.current means that the
    // bottom side is to move, so it must agree with the engine's turn. The two-player board then
    // lets either side select, the others only the bottom one.
    bool selectable(BoardView& board, bool whiteToMove) const
    {
        const bool bottomToMove = whiteToMove == board.white;
        if (board.player.current != bottomToMove)
            return false;
        return variant() == Variant::TwoPlayer || bottomToMove;
    }

    // Taps every piece of the side to move and gathers the targets shown.
    QSet<QString> shownTargets(BoardView& board, bool whiteToMove)
    {
        QSet<QString> out;
        for (int sq = 1; sq <= 64; ++sq) {
            const int f = board.piece[sq].f;
            if (f == NoPiece || isWhiteCode(f) != whiteToMove)
                continue;
            board.onPieceTap(sq);
            // Holds for a piece without a legal move too: it is coloured, just with no targets.
            EXPECT_TRUE(board.isColored[sq]);
            for (int t = 1; t <= 64; ++t) {
                if (board.isReadyToMove[t])
                    out.insert(board.notation[sq] + board.notation[t]);
            }
            // Each piece starts from a clean board, so marks of the one before cannot be counted
            // as its own.
            board.onPieceTap(sq); // a second tap clears the selection
            EXPECT_FALSE(board.isColored[sq]);
        }
        return out;
    }

    // An occupied square must have an image and an empty one none. A failed ASSERT here leaves
    // only this helper; the playout itself goes on.
    void expectImagesMatch(BoardView& board)
    {
        for (int sq = 1; sq <= 64; ++sq) {
            auto* img = board.pieceImage(sq);
            ASSERT_EQ(img != nullptr, !board.piece[sq].empty()) << "square " << sq;
            if (img) {
                // The name is looked for inside the path, because the two-player set may put an H
                // in front of it, as in HbK.png.
                EXPECT_TRUE(img->path().contains(BoardView::staticImageName(board.piece[sq].f))) << sq;
            }
        }
    }
};

// Plays random games by tap and by feed and compares board, images, reports, stored list and
// engine after each step.
TEST_P(AnyBoard, RandomPlayoutsFollowTheEngine)
{
    for (int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed * 7 + int(variant()));
        // Only the puzzle board starts from other positions. Seeds 1 to 6 give indices 1 2 3 4 0
        // 1, so all five FENs are used.
        const QString fen = variant() == Variant::Puzzle ? playoutFens()[seed % playoutFens().size()]
                                                         : QString::fromLatin1(kStartFen);
        resetEngine(fen);
        storedList().clear();
        QStringList reported;
        BoardView* board = makeBoard(variant(), white(), [&](const BoardStatus& s) {
            if (!s.move.isEmpty())
                reported << s.move;
        }, fen);
        // The puzzle trainer turns the board's turn over to match its FEN.
        if (board->player.current != (engineWhiteToMove() == white()))
            board->player.current = !board->player.current;
        // Half-moves now standing on the board; take-backs lower it, and the stored list must have
        // as many entries.
        int played = 0;
        for (int ply = 0; ply < 70; ++ply) {
            SCOPED_TRACE(QStringLiteral("seed %1 ply %2 %3").arg(seed).arg(ply).arg(EngineFullFen()).toStdString());
            const bool whiteToMove = engineWhiteToMove();
            const QSet<QString> legal = engineTargets();
            if (selectable(*board, whiteToMove)) {
                ASSERT_EQ(shownTargets(*board, whiteToMove), legal);
            } else {
                // A tap here would not select the piece and could set a premove, so the model is
                // asked directly.
                ASSERT_EQ(boardTargets(*board, whiteToMove), legal);
            }
            const QStringList moves = EngineLegalMoveTexts();
            if (moves.isEmpty())
                break;
            // The game board takes back two half-moves per call, the others one. Asking for one
            // more than that keeps at least one move on the board after the take-back.
            const int needed = variant() == Variant::Game ? 2 : 1;
            if (played >= needed + 1 && rng() % 6 == 0) {
                board->undoMove();
                if (variant() == Variant::Puzzle) {
                    // The puzzle board leaves the engine alone when it takes back; the other two
                    // unmake the move there themselves.
                    UnmakeEngineMove();
                }
                played -= needed;
                ASSERT_EQ(board->placement(), enginePlacement());
                // The puzzle board does not cut the list either, so its length would no longer
                // match.
                if (variant() != Variant::Puzzle) {
                    ASSERT_EQ(storedList().split(' ', Qt::SkipEmptyParts).size(), played);
                }
                expectImagesMatch(*board);
                continue;
            }
            const QString move = moves[int(rng() % moves.size())];
            // A tapped promotion is always a queen, so other promotions can only be fed. Where a
            // tap is possible, a draw decides between the two ways.
            const bool byTap = selectable(*board, whiteToMove) && (move.size() == 4 || move.endsWith('q')) && rng() % 2;
            const int before = reported.size();
            if (byTap) {
                board->onPieceTap(board->squareOf(move.left(2)));
                board->onPieceTap(board->squareOf(move.mid(2, 2)));
            } else {
                board->hasMove(move);
            }
            const bool bottomMove = whiteToMove == white();
            // The game board reports only the bottom side's moves, the other two report both
            // sides'.
            const bool expectReport = variant() != Variant::Game || bottomMove;
            ASSERT_EQ(reported.size(), before + (expectReport ? 1 : 0));
            if (expectReport) {
                ASSERT_EQ(reported.last(), move);
            }
            ASSERT_TRUE(MakeEngineMove(move));
            storedList() += (storedList().isEmpty() ? "" : " ") + move;
            ++played;
            ASSERT_EQ(board->placement(), enginePlacement());
            // Only about one move in sixteen waits for its slides. Otherwise the next one may
            // start while images are still moving, and they must match their squares even then.
            if (rng() % 16 == 0) {
                ASSERT_TRUE(slidesDone());
            }
            expectImagesMatch(*board);
        }
        ASSERT_TRUE(slidesDone());
        // Replaying the stored game on a new board gives the same position.
        if (variant() != Variant::Puzzle) {
            // Read before the board is removed, so that the replay has something to be compared
            // with.
            const QString finalPlacement = board->placement();
            board->removeSelf();
            BoardView* replay = makeBoard(variant(), white(), {});
            for (const QString& m : storedList().split(' ', Qt::SkipEmptyParts))
                replay->hasPastMove(m);
            EXPECT_EQ(replay->placement(), finalPlacement);
            expectImagesMatch(*replay);
        }
        board->removeSelf();
    }
}

// Three boards in two orientations make six runs, each named after its board and the colour at the
// bottom.
INSTANTIATE_TEST_SUITE_P(Boards, AnyBoard,
                         testing::Combine(testing::Values(Variant::Game, Variant::TwoPlayer, Variant::Puzzle),
                                          testing::Bool()),
                         [](const auto& p) {
                             return std::string(variantName(std::get<0>(p.param)))
                                 + (std::get<1>(p.param) ? "WhiteAtBottom" : "BlackAtBottom");
                         });

} // namespace
