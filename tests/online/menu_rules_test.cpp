// The game screen's move-list rules: the last move of a list (promotions
// included) and how the board reaches the server's list.
#include "menu_rules.h"

#include <gtest/gtest.h>

using namespace menurules;

TEST(MenuRules, LastMoveOfAList)
{
    struct Row {
        const char* moves;
        const char* last;
    };
    // A fifth letter names the promotion piece and stays part of the move, as in b2a1n. An empty
    // list gives an empty string.
    for (const Row& row : {Row{"e2e4", "e2e4"}, Row{"e2e4 e7e5", "e7e5"}, Row{"a7a8q", "a7a8q"},
                           Row{"e2e4 b2a1n", "b2a1n"}, Row{"b2a1n g1f3", "g1f3"}, Row{"", ""}}) {
        EXPECT_EQ(lastMoveOf(row.moves), row.last) << row.moves;
    }
}

// Moves are compared from the start of both lists. What the board shows beyond the common part is
// taken back, and the rest of the server's list is played.
TEST(MenuRules, SyncPlanTakesBackToTheCommonPartAndPlaysForward)
{
    struct Row {
        QStringList shown, server;
        int back;
        QStringList forward;
    };
    // In the fourth row the lists share e2e4 e7e5, so one move, g1f3, is taken back and b1c3 b8c6
    // follow. Equal lists need neither step.
    const std::vector<Row> rows{
        {{}, {"e2e4", "e7e5"}, 0, {"e2e4", "e7e5"}},                           // a rejoin
        {{"e2e4"}, {"e2e4", "e7e5"}, 0, {"e7e5"}},                             // the answer
        {{"e2e4", "e7e5", "g1f3"}, {"e2e4", "e7e5"}, 1, {}},                   // a refused move
        {{"e2e4", "e7e5", "g1f3"}, {"e2e4", "e7e5", "b1c3", "b8c6"}, 1, {"b1c3", "b8c6"}},
        {{"e2e4"}, {"e2e4"}, 0, {}},
    };
    for (const Row& row : rows) {
        const SyncPlan plan = syncPlan(row.shown, row.server);
        EXPECT_EQ(plan.takeBack, row.back) << row.shown.join(' ').toStdString();
        EXPECT_EQ(plan.forward, row.forward) << row.shown.join(' ').toStdString();
    }
}

TEST(MenuRules, RatingDiffTagValue)
{
    EXPECT_EQ(ratingDiffValue("[WhiteRatingDiff \"+7\"]"), "+7");
    EXPECT_EQ(ratingDiffValue("[BlackRatingDiff \"-12\"]"), "-12");
    // A tag without a quoted value gives an empty string.
    EXPECT_EQ(ratingDiffValue("[WhiteRatingDiff]"), "");
}
