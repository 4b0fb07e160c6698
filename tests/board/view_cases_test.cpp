// The boards' edge cases: taps and premoves, castling, en passant,
// promotion, take-backs and their cuts of the stored list, the two-player
// sets and turning, the puzzle board, colours and slide timings.
#include "chessengine_brask.h"
#include "playout.h"
#include "view_support.h"

#include <gtest/gtest.h>

namespace {

// Compares with a small tolerance because the channels are floating-point numbers. Alpha is left
// out.
bool sameColor(const display::Color& c, const Rgb& rgb)
{
    return std::abs(c.r - rgb.r) < 1e-9 && std::abs(c.g - rgb.g) < 1e-9 && std::abs(c.b - rgb.b) < 1e-9;
}

// The boards share global state: the stage, the stored move lists, the sound setting and the
// engine. SetUp puts these into a known condition before each test, and the helpers below keep
// board, engine and list in step.
class Boards : public testing::Test {
protected:
    void SetUp() override
    {
        resetGlobals();
        display::resetStage();
        SoundOn = 0;
        OfflineMoves.clear();
        OfflineMovesHH.clear();
        resetEngine(QString::fromLatin1(kStartFen));
    }
    void TearDown() override
    {
        // Running slides finish before the stage is cleared, so none of them reaches into the next
        // test.
        slidesDone();
        display::resetStage();
    }
    BoardView* make(Variant v, bool white, const QString& fen = QString())
    {
        // Every board a test makes this way reports into the same list, including the empty report
        // sent during construction.
        return makeBoard(v, white, [this](const BoardStatus& s) { reports << s.move; }, fen);
    }
    // Plays moves on the board (fed) and the engine, keeping the stored list.
    void feed(BoardView* b, QString& list, const QStringList& moves)
    {
        // Board, engine and list must advance together, because undoMove works on what they hold.
        // Tests that take moves back pass the global list the board uses, so the board cuts the
        // very string that was extended here.
        for (const QString& m : moves) {
            b->hasMove(m);
            MakeEngineMove(m);
            list += (list.isEmpty() ? "" : " ") + m;
        }
    }
    int sq(BoardView* b, const char* name) { return b->squareOf(QLatin1String(name)); }
    QStringList reports;
};

TEST_F(Boards, NotationAndLabelsInBothOrientations)
{
    BoardView* w = make(Variant::Game, true);
    EXPECT_EQ(w->notation[1], "a8");
    EXPECT_EQ(w->notation[64], "h1");
    EXPECT_EQ(reports, QStringList{""}); // the call made while it is built
    BoardView* b = make(Variant::Game, false);
    // Ids run along the rows from the top left of the screen, so turning the board swaps the
    // corners: id 1 is a8 with white at the bottom and h1 with black there.
    EXPECT_EQ(b->notation[1], "h1");
    // Despite their names, letter holds the rank label and number the file label.
    EXPECT_EQ(b->letter[1]->text(), "1");
    EXPECT_EQ(b->number[1]->text(), "h");
    EXPECT_TRUE(b->isBlack[1]);
}

TEST_F(Boards, TapsSelectAndClear)
{
    BoardView* b = make(Variant::Game, true);
    const int knight = sq(b, "g1");
    b->onPieceTap(knight);
    EXPECT_TRUE(b->isColored[knight]);
    EXPECT_TRUE(sameColor(b->space[knight]->fillColor(), whiteSelectGreenColor()) || sameColor(b->space[knight]->fillColor(), blackSelectGreenColor()));
    EXPECT_TRUE(b->isReadyToMove[sq(b, "f3")] && b->isReadyToMove[sq(b, "h3")]);
    b->onPieceTap(knight);
    EXPECT_FALSE(b->isColored[knight] || b->isReadyToMove[sq(b, "f3")]);
    // The knight is selected anew for each case, so both taps must clear a live selection.
    for (const char* other : {"e4", "e7"}) { // empty square, opponent's piece
        b->onPieceTap(knight);
        b->onPieceTap(sq(b, other));
        EXPECT_FALSE(b->isColored[knight] || b->isReadyToMove[sq(b, "f3")]) << other;
    }
    b->onPieceTap(sq(b, "e2"), "began"); // only an ended touch acts
    EXPECT_FALSE(b->isColored[sq(b, "e2")]);
    // A real touch on the piece image reaches its square.
    const QPointF at = b->space[knight]->scenePos();
    display::dispatchTouch("began", at.x(), at.y());
    display::dispatchTouch("ended", at.x(), at.y());
    EXPECT_TRUE(b->isColored[knight]);
}

// Only a touch's end acts, on the square where it ends: on each board, a
// touch that slides onto a target moves there, one that slides off a piece or
// a target acts where it was lifted, and one lifted off the board does nothing.
TEST_F(Boards, TouchActsWhereItEnds)
{
    struct Row {
        const char* name;
        bool selectFirst; // g1 selected by a tap before the touch
        const char* press;
        const char* release; // nullptr: below the board
        bool knightOnF3;
        bool g1Selected;
    };
    const Row rows[] = {
        {"press and release on one square selects", false, "g1", "g1", false, true},
        {"press on the piece, release on its target moves", true, "g1", "f3", true, false},
        {"press on a target, release on an empty square deselects", true, "f3", "a6", false, false},
        {"press on a target, release off the board does nothing", true, "f3", nullptr, false, true},
        {"sliding off a piece selects nothing", false, "g1", "e4", false, false},
    };
    for (Variant v : {Variant::Game, Variant::TwoPlayer, Variant::Puzzle}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(variantName(v)) + ": " + row.name);
            // The stage is cleared for each row, so the board of the row before cannot take the
            // touch, and the engine returns to the start position with it.
            display::resetStage();
            resetEngine(QString::fromLatin1(kStartFen));
            BoardView* b = make(v, true);
            const int g1 = sq(b, "g1");
            if (row.selectFirst)
                b->onPieceTap(g1);
            const auto centre = [&](const char* name) { return b->space[sq(b, name)]->scenePos(); };
            const QPointF from = centre(row.press);
            // Eight squares below the pressed one lies under the last row whichever row was
            // pressed, so the touch ends off the board.
            const QPointF to = row.release ? centre(row.release) : QPointF(from.x(), from.y() + 8 * SquareSide);
            display::dispatchTouch("began", from.x(), from.y());
            display::dispatchTouch("moved", to.x(), to.y());
            display::dispatchTouch("ended", to.x(), to.y());
            slidesDone();
            // Code 9 is the white knight. Checking the piece and the selection together tells a
            // move from a mere deselection.
            EXPECT_EQ(b->piece[sq(b, "f3")].f == 9, row.knightOnF3);
            EXPECT_EQ(b->isColored[g1], row.g1Selected);
        }
    }
}

TEST_F(Boards, PremoveComesBackAsSelectionOrIsDropped)
{
    BoardView* b = make(Variant::Game, true);
    QString list;
    feed(b, list, {"e2e4"});
    const int knight = sq(b, "g1");
    // It is black's turn, so the tap marks a premove, shown in blue, instead of a green selection.
    b->onPieceTap(knight);
    EXPECT_EQ(b->premoveId(), knight);
    EXPECT_TRUE(sameColor(b->space[knight]->fillColor(), blackSelectBlueColor()) || sameColor(b->space[knight]->fillColor(), whiteSelectBlueColor()));
    b->onPieceTap(knight); // a second tap cancels
    EXPECT_EQ(b->premoveId(), 0);
    b->onPieceTap(knight);
    // The opponent's reply makes it the user's turn, and the premoved piece becomes an ordinary
    // selection with its targets shown.
    feed(b, list, {"d7d5"});
    EXPECT_EQ(b->selectedId(), knight);
    EXPECT_TRUE(b->isReadyToMove[sq(b, "f3")]);
    // The opponent takes the premoved pawn: nothing is selected.
    feed(b, list, {"e4d5"});
    const int pawn = sq(b, "d5");
    // The tap on c2 marks a premove first, so the next tap shows that another own piece replaces
    // it.
    b->onPieceTap(sq(b, "c2"));
    b->onPieceTap(pawn); // premove the pawn on d5 instead
    EXPECT_EQ(b->premoveId(), pawn);
    feed(b, list, {"d8d5"});
    EXPECT_EQ(b->premoveId(), 0);
    // A dropped premove must leave no colour or target mark anywhere, so the whole board is
    // scanned.
    for (int id = 1; id <= 64; ++id)
        EXPECT_FALSE(b->isColored[id] || b->isReadyToMove[id]) << id;
}

TEST_F(Boards, FedCastlingMovesKingAndRookInBothOrientations)
{
    struct Row { bool white; const char* move; int kingFrom, kingTo, rookFrom, rookTo; };
    // With white at the bottom the first rank is 57 to 64, with black there it is 8 down to 1.
    // Castling to the king's side thus takes the rook from 64 to 62 or from 1 to 3.
    const Row rows[] = {{true, "e1g1", 61, 63, 64, 62}, {false, "e1g1", 4, 2, 1, 3},
                        {true, "e1c1", 61, 59, 57, 60}, {false, "e1c1", 4, 6, 8, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.move);
        BoardView* b = make(Variant::TwoPlayer, row.white, {});
        QString list;
        // Fourteen half-moves, so white is to move, with every square between its king and both
        // rooks cleared.
        feed(b, list, {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "d7d6", "d2d3", "c8g4", "c1e3", "d8d7", "b1c3", "g8f6", "d1d2", "f8e7"});
        b->hasMove(QLatin1String(row.move));
        EXPECT_TRUE(isKingCode(b->piece[row.kingTo].f));
        EXPECT_TRUE(isRookCode(b->piece[row.rookTo].f));
        EXPECT_TRUE(b->piece[row.kingFrom].empty() && b->piece[row.rookFrom].empty());
        // Read straight after the move, while the rook's slide is still running.
        auto rookSlide = gamemotion::slideOf(b->pieceImage(row.rookTo));
        ASSERT_TRUE(rookSlide);
        EXPECT_EQ(rookSlide->timeMs, 40);
        EXPECT_EQ(rookSlide->curve, gamemotion::Curve::OutSine);
        // The engine and the list get the castling move after the board, as in feed, and the
        // global list is set because feed filled a local one. The take-back below needs all of
        // them to agree.
        MakeEngineMove(QLatin1String(row.move));
        list += QStringLiteral(" ") + QLatin1String(row.move);
        OfflineMovesHH = list;
        ASSERT_TRUE(slidesDone());
        b->undoMove(); // the rook comes back whole
        EXPECT_TRUE(isRookCode(b->piece[row.rookFrom].f));
        // The piece's own id and its unmoved flag are restored along with the square; a rook that
        // merely looks right could not castle again.
        EXPECT_EQ(b->piece[row.rookFrom].piece->id, row.rookFrom);
        EXPECT_TRUE(b->piece[row.rookFrom].piece->isNotMoved);
        EXPECT_EQ(b->placement(), enginePlacement());
        EXPECT_FALSE(b->pieceImage(row.rookTo));
        b->removeSelf();
        // The next row feeds the same opening, which is legal in the engine only from the start
        // position.
        resetEngine(QString::fromLatin1(kStartFen));
    }
}

TEST_F(Boards, PromotionByTapIsAQueenAndFedUnderPromotionIsNamed)
{
    const QString fen = QStringLiteral("4k3/P7/8/8/8/8/p7/4K3 w - - 0 1");
    BoardView* b = make(Variant::Puzzle, true, fen);
    b->onPieceTap(sq(b, "a7"));
    b->onPieceTap(sq(b, "a8"));
    // A tap names no piece, so the queen is chosen and its letter is added to the reported move.
    EXPECT_EQ(reports.last(), "a7a8q");
    EXPECT_EQ(b->piece[sq(b, "a8")].f, 11);
    EXPECT_FALSE(gamemotion::slideOf(b->pieceImage(sq(b, "a8")))); // placed at once
    b->hasMove("a2a1n");
    // Code 3 is the black knight, so the letter in the fed text decides the piece instead of the
    // default queen.
    EXPECT_EQ(b->piece[sq(b, "a1")].f, 3);
    EXPECT_EQ(reports.last(), "a2a1n");
    // A fed text that plays nothing leaves no promotion letter behind.
    b->hasMove("c3c4r");
    EXPECT_TRUE(b->promotionLetter().isEmpty());
}

TEST_F(Boards, EnPassantByTapAndItsTakeBackOffersItAgain)
{
    BoardView* b = make(Variant::TwoPlayer, false);
    // A reference to the global list, so that undoMove shortens the same text the test extends.
    QString& list = OfflineMovesHH;
    feed(b, list, {"e2e4", "a7a6", "e4e5", "d7d5"});
    b->onPieceTap(sq(b, "e5"));
    ASSERT_TRUE(b->isReadyToMove[sq(b, "d6")]);
    b->onPieceTap(sq(b, "d6"));
    // The test enters the tapped move in the engine and the list itself, as feed does for fed
    // moves, so the take-back finds all three in step.
    MakeEngineMove("e5d6");
    list += " e5d6";
    // The captured pawn stood on d5, not on the square the capturing pawn moved to.
    EXPECT_TRUE(b->piece[sq(b, "d5")].empty());
    EXPECT_EQ(b->placement(), enginePlacement());
    b->undoMove();
    EXPECT_EQ(list, "e2e4 a7a6 e4e5 d7d5");
    EXPECT_EQ(b->placement(), enginePlacement());
    // The chance belongs to d7d5, which is the newest half-move again after the take-back.
    b->onPieceTap(sq(b, "e5"));
    EXPECT_TRUE(b->isReadyToMove[sq(b, "d6")]);
}

TEST_F(Boards, GameTakeBackCutsTwoHalfMovesFromListAndEngine)
{
    BoardView* b = make(Variant::Game, true);
    QString& list = OfflineMoves;
    feed(b, list, {"e2e4", "e7e5", "g1f3", "b8c6"});
    ASSERT_TRUE(slidesDone());
    // Against an opponent one take-back removes the reply as well as the user's own move, so it is
    // the user's turn again. Four half-moves become two here, and none after the second call.
    b->undoMove();
    EXPECT_EQ(OfflineMoves, "e2e4 e7e5");
    // The shortened list is written to the settings too, so it must match the one in memory.
    EXPECT_EQ(settingsSlot(Slot::OfflineMoves).toString(), "e2e4 e7e5");
    EXPECT_EQ(b->placement(), enginePlacement());
    EXPECT_TRUE(b->player.current);
    // The squares of the move now newest keep the last-move colour, two of them.
    int lit = 0;
    // The expected colour depends on the shade of the square. The count has to be exactly two, the
    // start and target of e7e5, so marks left over from the moves taken back would raise it.
    for (int id = 1; id <= 64; ++id)
        lit += sameColor(b->space[id]->fillColor(), b->isBlack[id] ? blackMoveGreenColor() : whiteMoveGreenColor());
    EXPECT_EQ(lit, 2);
    b->undoMove();
    EXPECT_EQ(OfflineMoves, "");
    EXPECT_EQ(UnmakeEngineMoves.size(), 0);
    // With no move left, every square shows its plain colour again.
    for (int id = 1; id <= 64; ++id)
        EXPECT_TRUE(sameColor(b->space[id]->fillColor(), b->isBlack[id] ? blackColor() : whiteColor()));
}

TEST_F(Boards, TakeBackOfAPromotionCutsSixCharactersAndFadesTheCaptureIn)
{
    const QString fen = QStringLiteral("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    resetEngine(fen);
    BoardView* b = make(Variant::TwoPlayer, true, fen);
    // The two-player board starts from the start position; set it to the FEN.
    b->setUp(placementToCodes(fen, true, Unreached::StartPieces), true);
    static_cast<BoardViewHH*>(b)->setPieces();
    OfflineMovesHH = "a7b8n";
    b->hasPastMove("a7b8n");
    MakeEngineMove("a7b8n");
    feed(b, OfflineMovesHH, {"e8e7"});
    // The two-player board takes back one half-move per call: first e8e7, then the capture with
    // promotion.
    b->undoMove();
    b->undoMove();
    EXPECT_EQ(OfflineMovesHH, "");
    // The promoted knight becomes the white pawn (7) on a7 again and the captured black knight (3)
    // returns to b8.
    EXPECT_EQ(b->piece[sq(b, "a7")].f, 7);
    EXPECT_EQ(b->piece[sq(b, "b8")].f, 3);
    EXPECT_LT(b->pieceImage(sq(b, "b8"))->alpha(), 1.0); // fading in
    EXPECT_EQ(b->placement(), enginePlacement());
    // A promotion has five characters, so with the space before it six go. Cutting a fixed five
    // would leave a trailing space.
    EXPECT_EQ(game::cutLastMove("e2e4 e7e8q"), "e2e4");
}

TEST_F(Boards, CheckIsMarkedAfterTheSlideAndAgainAfterATakeBack)
{
    BoardView* b = make(Variant::TwoPlayer, true);
    QString& list = OfflineMovesHH;
    // With the f-pawn gone, the queen on h5 looks along g6 and f7 to the king on e8.
    feed(b, list, {"e2e4", "f7f6", "d1h5"});
    EXPECT_TRUE(b->player.isChecked); // decided with the move
    const int king = sq(b, "e8");
    // The rule for check is already decided, but the mark is held back until the queen has
    // arrived.
    EXPECT_FALSE(b->isCheckMark[king]);
    ASSERT_TRUE(slidesDone());
    EXPECT_TRUE(b->isCheckMark[king]);
    EXPECT_EQ(b->checkId, king);
    feed(b, list, {"g7g6"});
    EXPECT_FALSE(b->isCheckMark[king]);
    // The mark has to be back as soon as the take-back returns; no slide is waited for here.
    b->undoMove();
    EXPECT_TRUE(b->isCheckMark[king]);
    EXPECT_TRUE(sameColor(b->select[king]->fillColor(), redColor()));
}

TEST_F(Boards, TakeBackDuringASlideLeavesAConsistentBoard)
{
    BoardView* b = make(Variant::Game, true);
    feed(b, OfflineMoves, {"e2e4", "f7f5"});
    b->onPieceTap(sq(b, "d1"));
    b->onPieceTap(sq(b, "h5")); // check; its mark waits for the slide
    MakeEngineMove("d1h5");
    OfflineMoves += " d1h5";
    feed(b, OfflineMoves, {"g7g6"});
    // The case is worth testing only while something still slides, so it stops here if everything
    // has already come to rest.
    ASSERT_TRUE(gamemotion::runningCount() > 0);
    // Removes both g7g6 and the checking queen move. The mark that was waiting for the queen's
    // slide must then never appear, as the scan below confirms.
    b->undoMove();
    ASSERT_TRUE(slidesDone());
    EXPECT_EQ(b->placement(), enginePlacement());
    for (int id = 1; id <= 64; ++id) {
        EXPECT_FALSE(b->isCheckMark[id]) << id;
        // Images and model must match both ways: no piece without an image and no image on an
        // empty square. Each image also rests on the exact centre, not where a broken-off slide
        // left it.
        EXPECT_EQ(b->pieceImage(id) != nullptr, !b->piece[id].empty());
        if (auto* img = b->pieceImage(id)) {
            EXPECT_DOUBLE_EQ(img->x(), b->centreX(id));
            EXPECT_DOUBLE_EQ(img->y(), b->centreY(id));
        }
    }
}

TEST_F(Boards, SlideTimesOfEachBoard)
{
    struct Row { Variant v; const char* move; int ms; bool hand; };
    // On the game board the user's own colour moves in 50 ms, while the opponent's takes 250 ms
    // and comes with a hand image. The other two boards show no hand.
    const Row rows[] = {{Variant::Game, "e2e4", 50, false}, {Variant::Game, "e7e5", 250, true},
                        {Variant::TwoPlayer, "e7e5", 50, false}, {Variant::Puzzle, "e7e5", 200, false}};
    for (const Row& row : rows) {
        BoardView* b = make(row.v, true);
        // Black's move needs white's first, whose slide is then still running when the measured
        // one starts.
        if (QLatin1String(row.move) == QLatin1String("e7e5"))
            b->hasMove("e2e4");
        b->hasMove(QLatin1String(row.move));
        // Skipping two characters of the move text leaves the target square, so e7e5 gives e5.
        auto s = gamemotion::slideOf(b->pieceImage(sq(b, row.move + 2)));
        ASSERT_TRUE(s) << row.move;
        EXPECT_EQ(s->timeMs, row.ms);
        EXPECT_EQ(s->curve, gamemotion::Curve::InOutCirc);
        EXPECT_EQ(b->handImage() && gamemotion::slideOf(b->handImage()).has_value(), row.hand);
        ASSERT_TRUE(slidesDone());
        EXPECT_DOUBLE_EQ(b->pieceImage(sq(b, row.move + 2))->y(), b->centreY(sq(b, row.move + 2)));
        b->removeSelf();
    }
    BoardView* b = make(Variant::Puzzle, true);
    b->hasMove("e2e4");
    slidesDone();
    // Taking back slides as well, with the image already registered on the square it returns to.
    b->undoMove();
    auto back = gamemotion::slideOf(b->pieceImage(sq(b, "e2")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timeMs, 200);
    // Fixed points of the curves: the first is symmetric and passes one half at half time, while
    // the second has reached the sine of 45 degrees, about 0.71.
    EXPECT_NEAR(gamemotion::curveAt(gamemotion::Curve::InOutCirc, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(gamemotion::curveAt(gamemotion::Curve::OutSine, 0.5), std::sin(M_PI / 4), 1e-12);
}

TEST_F(Boards, GameBoardReportsOnlyTheBottomColourAndIgnoresEchoes)
{
    BoardView* b = make(Variant::Game, false);
    b->hasMove("e2e4"); // white, at the top
    b->onPieceTap(sq(b, "e7"));
    b->onPieceTap(sq(b, "e5"));
    // White's e2e4 is played on the board but not reported. The list holds just the empty report
    // from construction and the user's own move.
    EXPECT_EQ(reports, (QStringList{"", "e7e5"}));
    EXPECT_EQ(b->myMove, "e7e5");
    b->hasMove("e7e5"); // the echo of the user's own move
    b->hasMove("g1f3");
    b->hasMove("g1f3"); // the same feed twice
    // Five moves were entered and three count: e2e4, e7e5 and g1f3. The two repeats must not add a
    // state, or a later take-back would undo too little.
    EXPECT_EQ(b->state.size(), 3u);
    SoundOn = 1;
    b->hasMove("b8c6"); // fed in, of the bottom colour: reported
    EXPECT_EQ(reports.last(), "b8c6");
}

TEST_F(Boards, TwoPlayerSetsAndTurning)
{
    AutoRotate = 0;
    BoardViewHH* b = gameHH::newBoard(display::screenLayer(), {}, hostOptions(true));
    // Without turning, the pieces of the side at the top use a separate image set, marked by an H
    // in the file name, while the side at the bottom keeps the plain one.
    EXPECT_TRUE(b->pieceImage(sq(b, "e8"))->path().endsWith("HbK.png"));
    EXPECT_TRUE(b->pieceImage(sq(b, "e1"))->path().endsWith("/wK.png") || b->pieceImage(sq(b, "e1"))->path() == "Art/wK.png");
    AutoRotate = 1;
    b->setPieces();
    b->flip();
    EXPECT_EQ(b->pieceImage(sq(b, "e8"))->path(), "Art/bK.png");
    b->hasMove("e2e4");
    // The pieces turn some time after the move, so the test waits for one king and then checks
    // that all the others have turned as well.
    ASSERT_TRUE(waitUntil([&] { return b->pieceImage(sq(b, "e8"))->rotation() == 180; }, SlideTimeoutMs));
    for (int id = 1; id <= 64; ++id) {
        if (b->pieceImage(id)) {
            EXPECT_EQ(b->pieceImage(id)->rotation(), 180);
        }
    }
    // Either side's pieces on its own turn; the other side's only clear.
    b->onPieceTap(sq(b, "d2"));
    // It is black's turn, and unlike on the game board a tap on a white piece does not become a
    // premove.
    EXPECT_FALSE(b->isColored[sq(b, "d2")]);
    EXPECT_EQ(b->premoveId(), 0);
    b->onPieceTap(sq(b, "e7"));
    EXPECT_TRUE(b->isColored[sq(b, "e7")]);
    AutoRotate = 0;
    BoardViewHH* black = gameHH::newBoard(display::screenLayer(), {}, hostOptions(false));
    // With black at the bottom white is at the top, so the H set now goes to the white pieces.
    EXPECT_EQ(black->pieceImage(sq(black, "e1"))->path(), "Art/HwK.png");
    BoardOptions plain = hostOptions(true);
    // Switching hh off gives the top side the plain images even though AutoRotate is 0.
    plain.hh = false;
    BoardViewHH* noHH = gameHH::newBoard(display::screenLayer(), {}, plain);
    EXPECT_EQ(noHH->pieceImage(sq(noHH, "e8"))->path(), "Art/bK.png");
}

TEST_F(Boards, PuzzleBoardReportsFedMovesAndTakesBackOneOnTheBoardOnly)
{
    const QString fen = QStringLiteral("r3k2r/8/8/8/8/8/4P3/R3K2R b Kq - 0 1");
    BoardView* b = make(Variant::Puzzle, true, fen);
    EXPECT_TRUE(b->player.current); // white (the bottom) counts as to move
    // Castling where the FEN grants it only.
    auto kingTargets = b->targetsOf(sq(b, "e1"));
    // The rights field is Kq: white may castle to g1 but not to c1, although both rooks stand in
    // their corners with clear squares between.
    EXPECT_NE(std::find(kingTargets.begin(), kingTargets.end(), sq(b, "g1")), kingTargets.end());
    EXPECT_EQ(std::find(kingTargets.begin(), kingTargets.end(), sq(b, "c1")), kingTargets.end());
    b->hasMove("e8c8");
    EXPECT_EQ(reports.last(), "e8c8");
    b->player.current = !b->player.current; // as the trainer does for black to move
    EXPECT_TRUE(b->player.current);
    b->onPieceTap(sq(b, "e2"));
    EXPECT_TRUE(b->isReadyToMove[sq(b, "e4")]); // a pawn on its home row has its double step
    b->onPieceTap(sq(b, "e4"));
    EXPECT_EQ(reports.last(), "e2e4");
    // The puzzle board's take-back must leave the engine's move stack alone, so its size is noted
    // first and compared afterwards.
    const qsizetype engineMoves = UnmakeEngineMoves.size();
    b->undoMove();
    EXPECT_EQ(UnmakeEngineMoves.size(), engineMoves);
    // Just one half-move is undone, so the state for e8c8 remains.
    EXPECT_EQ(b->state.size(), 1u);
    EXPECT_TRUE(b->myMove.isEmpty() && b->lastMove.isEmpty());
    b->hasMove("e8c8"); // no longer equal to lastMove, but its square is empty now
    EXPECT_EQ(b->state.size(), 1u);
    b->onPieceTap(sq(b, "c8")); // the top side's piece: nothing
    EXPECT_EQ(b->premoveId(), 0);
}

} // namespace
