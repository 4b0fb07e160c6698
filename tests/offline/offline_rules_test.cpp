// The offline screens' decisions: the stored move list, which request an
// answer of the Stockfish module belongs to, and the controls of each state.
#include "offline_rules.h"

#include "chessengine_brask.h"

#include <gtest/gtest.h>

using namespace offlinerules;

TEST(MoveList, SplitKeepsPromotionsAndJoinRoundTrips)
{
    // Each row is checked in both directions. The empty text must give a list with no entries, not
    // one with a single empty entry.
    const struct {
        const char* name;
        const char* list;
        QStringList moves;
    } rows[] = {
        {"empty list", "", {}},
        {"one move", "e2e4", {"e2e4"}},
        {"promotion in the middle", "a7a8q b7b8 c2c1n", {"a7a8q", "b7b8", "c2c1n"}},
        {"promotion at the end", "e2e4 e7e5 g7g8r", {"e2e4", "e7e5", "g7g8r"}},
        {"only a promotion", "h2h1b", {"h2h1b"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(splitMoves(QString::fromLatin1(row.list)), row.moves);
        EXPECT_EQ(joinMoves(row.moves), QString::fromLatin1(row.list));
    }
}

TEST(MoveList, AppendAndTakeBackUndoEachOther)
{
    QString list;
    const QStringList moves{"e2e4", "d7d5", "e4d5", "g8f6", "d5d6", "f6e4", "d6c7", "e4f2", "c7b8q"};
    QStringList lists;
    for (const QString& move : moves) {
        // The list is kept before the move is added, so entry 0 is the empty list and entry 8
        // holds eight moves. Taking back then has to pass through the same states in reverse.
        lists.append(list);
        list = appendMove(list, move);
    }
    EXPECT_EQ(list, "e2e4 d7d5 e4d5 g8f6 d5d6 f6e4 d6c7 e4f2 c7b8q");
    // The promotion goes with six characters, every other move with five.
    while (!lists.isEmpty()) {
        list = takeBackMove(list);
        // takeLast also shortens lists, which ends the loop after nine rounds. The last comparison
        // is with a null QString, which equals an empty one.
        EXPECT_EQ(list, lists.takeLast());
    }
}

// The length is enough to decide: one move has at most 5 characters, a promotion included, and two
// moves have at least 4 + 1 + 4 = 9.
TEST(MoveList, TwoMovesNeedMoreThanEightCharacters)
{
    EXPECT_FALSE(holdsTwoMoves("e2e4"));
    EXPECT_FALSE(holdsTwoMoves("a7a8q"));
    EXPECT_TRUE(holdsTwoMoves("e2e4 e7e5"));
}

// The second argument is true when the user plays white. An even number of moves means white is to
// move; the last row has four, one of them a promotion with its extra letter.
TEST(MoveList, TurnFollowsTheNumberOfMoves)
{
    EXPECT_TRUE(userToMove("", true));
    EXPECT_FALSE(userToMove("", false));
    EXPECT_FALSE(userToMove("e2e4", true));
    EXPECT_TRUE(userToMove("e2e4", false));
    EXPECT_TRUE(userToMove("e2e4 e7e5 g7g8q b8c6", true));
}

TEST(Replies, AnAnswerIsOursOnlyAfterTheAnswersQueuedBeforeOurRequest)
{
    ReplyTracker t;
    EXPECT_EQ(t.take(), Request::None) << "nothing asked, nothing ours";

    // The second argument is the number of answers still due from earlier requests. With 2, the
    // first two calls of take() give None and the third gives Computer, and waiting() names our
    // request until then.
    t.sent(Request::Computer, 2); // another screen's hint and analysis still on their way
    EXPECT_EQ(t.take(), Request::None);
    EXPECT_EQ(t.take(), Request::None);
    EXPECT_EQ(t.waiting(), Request::Computer);
    EXPECT_EQ(t.take(), Request::Computer);
    EXPECT_EQ(t.take(), Request::None) << "a second answer to one request is stray";

    t.sent(Request::Hint, 0);
    EXPECT_EQ(t.take(), Request::Hint);
    t.sent(Request::Hint, -1);
    // Once the request is cleared, an answer that still arrives no longer counts as ours.
    t.clear();
    EXPECT_EQ(t.take(), Request::None);
}

TEST(Replies, OnlyALegalAnswerToOurOwnRequestIsUsed)
{
    // Moves are compared as whole texts. With a2a1q in the list, a2a1n is illegal although its
    // squares are the same.
    const QStringList legal{"e7e5", "g8f6", "a2a1q"};
    const struct {
        const char* name;
        Request answered;
        const char* best;
        ReplyUse use;
    } rows[] = {
        {"no move", Request::Computer, "(none)", ReplyUse::Ignore},
        {"absent move", Request::Hint, "", ReplyUse::Ignore},
        {"legal move of a request not ours", Request::None, "e7e5", ReplyUse::Stray},
        {"illegal computer move", Request::Computer, "e2e4", ReplyUse::Illegal},
        {"illegal hint", Request::Hint, "e2e4", ReplyUse::Illegal},
        {"legal computer move", Request::Computer, "g8f6", ReplyUse::PlayMove},
        {"promotion keeps its letter", Request::Computer, "a2a1q", ReplyUse::PlayMove},
        {"promotion to another piece is another move", Request::Computer, "a2a1n", ReplyUse::Illegal},
        {"legal hint", Request::Hint, "e7e5", ReplyUse::DrawHint},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(judgeReply(row.answered, QString::fromLatin1(row.best), legal), row.use);
    }
}

TEST(Controls, EachStateShowsWhatTheGameAllows)
{
    using S = StatusText;
    // The two lists lie on either side of the limit in holdsTwoMoves. The first two rows differ
    // only in the take-back, which needs the user's move and the reply to it.
    const QString one = "e2e4", two = "e2e4 e7e5";
    // The inner braces fill Controls in the order its members are declared, and four of the values
    // are plain bools, so reordering the members would change what the rows mean without a compile
    // error.
    const struct {
        const char* name;
        GameState state;
        QString moves;
        Controls c;
    } rows[] = {
        {"user to move, one move", GameState::UserToMove, one, {S::Hidden, true, true, false, true}},
        {"user to move, two moves", GameState::UserToMove, two, {S::Hidden, true, true, true, true}},
        {"computer thinking", GameState::ComputerThinking, two, {S::Thinking, false, false, false, false}},
        {"hint pending", GameState::HintPending, two, {S::Thinking, true, false, false, false}},
        {"user mated", GameState::UserHasNoMove, two, {S::GameOver, false, false, true, true}},
        {"computer mated", GameState::ComputerHasNoMove, two, {S::GameOver, false, false, false, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Controls c = controlsFor(row.state, row.moves);
        EXPECT_EQ(c.status, row.c.status);
        EXPECT_EQ(c.yourMove, row.c.yourMove);
        EXPECT_EQ(c.hint, row.c.hint);
        EXPECT_EQ(c.takeBack, row.c.takeBack);
        EXPECT_EQ(c.menu, row.c.menu);
    }
}

TEST(TwoPlayer, TurnLabelOnlyInTheRowOfTheSideToMoveUntilTheEnd)
{
    EXPECT_TRUE(turnLabels(true, false).topShown);
    EXPECT_FALSE(turnLabels(true, false).bottomShown);
    EXPECT_TRUE(turnLabels(false, false).bottomShown);
    // Once the game is over both rows show their label, whichever side the first argument names.
    const TurnLabels over = turnLabels(false, true);
    EXPECT_TRUE(over.over && over.topShown && over.bottomShown);
}

TEST(Engine, AcceptsOnlyLegalMovesOfTheCurrentPositionEvenRightAfterAReset)
{
    MakeEngineMove("e2e4"); // leaves ValidMoves of another position behind
    // The position is set up anew from the starting position, but no list of valid moves is asked
    // for, so engineAccepts has to judge by the new position and not by what the move above left.
    StartFen = QString::fromLatin1(kStartFen);
    UnmakeEngineMoves.clear();
    InitializeEval();
    ResetBraskGame();
    InitializeFromFen(StartFen);
    EXPECT_TRUE(engineAccepts("e2e4"));
    // Black's move is refused while white is to move, and e2e5 because no pawn goes three squares.
    EXPECT_FALSE(engineAccepts("e7e5"));
    EXPECT_FALSE(engineAccepts("e2e5"));
}
