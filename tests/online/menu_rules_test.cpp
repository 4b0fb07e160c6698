// The game screen's rules: the last move of a list (promotions included), how
// the board reaches the server's list, the clocks a state may carry, and the
// end text and score for every winner value.
#include "menu_rules.h"

#include <QJsonValue>
#include <gtest/gtest.h>
#include <limits>

using namespace menurules;

TEST(MenuRules, LastMoveOfAList)
{
    struct Row {
        const char* moves;
        const char* last;
    };
    // The rows mix four- and five-letter moves so that a fixed width can't pass: the last four
    // letters of "e2e4 b2a1n" would be "2a1n". An empty list is valid input and gives an empty
    // move.
    for (const Row& row : {Row{"e2e4", "e2e4"}, Row{"e2e4 e7e5", "e7e5"}, Row{"a7a8q", "a7a8q"},
                           Row{"e2e4 b2a1n", "b2a1n"}, Row{"b2a1n g1f3", "g1f3"}, Row{"", ""}}) {
        EXPECT_EQ(lastMoveOf(row.moves), row.last) << row.moves;
    }
}

TEST(MenuRules, SyncPlanTakesBackToTheCommonPartAndPlaysForward)
{
    struct Row {
        QStringList shown, server;
        int back;
        QStringList forward;
    };
    // takeBack is the length of the shown list less the part both lists share, and forward is what
    // the server's list holds after that part. In the fourth row three moves are shown and two are
    // shared, so one goes back and b1c3 and b8c6 are played.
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
    // The sign is part of the value, so "+7" keeps its plus. A tag without a quoted value gives an
    // empty string.
    EXPECT_EQ(ratingDiffValue("[WhiteRatingDiff \"+7\"]"), "+7");
    EXPECT_EQ(ratingDiffValue("[BlackRatingDiff \"-12\"]"), "-12");
    EXPECT_EQ(ratingDiffValue("[WhiteRatingDiff]"), "");
}

TEST(MenuRules, ClockValuesAreHeldToTheirRange)
{
    struct Row {
        const char* name;
        QJsonValue value;
        double ms;
    };
    // No row has 42000 as its own input, so that result can only be the clock kept from before.
    const double previous = 42000;
    // Numbers outside the range are held to 0 or MaxClockMs, infinity included, while NaN and
    // anything that is not a number keep the previous clock. The text "600000" is not read as a
    // number.
    const std::vector<Row> rows{
        {"an ordinary clock", 7598040, 7598040},
        {"no time left", 0, 0},
        {"far out of range", 1e308, MaxClockMs},
        {"a game without a clock", 2147483647.0, MaxClockMs},
        {"negative", -5000, 0},
        {"far below", -1e308, 0},
        {"infinite", std::numeric_limits<double>::infinity(), MaxClockMs},
        {"NaN keeps the clock", std::numeric_limits<double>::quiet_NaN(), previous},
        {"absent keeps the clock", QJsonValue(QJsonValue::Undefined), previous},
        {"null keeps the clock", QJsonValue(QJsonValue::Null), previous},
        {"text keeps the clock", QStringLiteral("600000"), previous},
    };
    for (const Row& row : rows)
        EXPECT_EQ(clockMs(row.value, previous), row.ms) << row.name;
}

TEST(MenuRules, EndTextAndScoreForEveryWinnerValue)
{
    struct Row {
        const char* status;
        const char* winner;
        QStringList parts;
        const char* score;
    };
    // A resignation names the loser and a mate names the winner, but the score follows the winner
    // in both. The match is exact: "White" with a capital and "black " with a trailing blank count
    // as no winner, and then even a mate gives just "Game Over" and no score.
    const std::vector<Row> rows{
        {"resign", "white", {"Black", " ", "resigned"}, "1 - 0"},
        {"resign", "black", {"White", " ", "resigned"}, "0 - 1"},
        {"mate", "black", {"Mate", ". ", "Black", " ", "won"}, "0 - 1"},
        // Anything else is no winner at all.
        {"resign", "purple", {"Game Over"}, ""},
        {"mate", "White", {"Game Over"}, ""},
        {"outoftime", "none", {"Time's Up", ". ", "Draw"}, "1/2 - 1/2"},
        {"draw", "", {"Game Over", ". ", "Draw"}, "1/2 - 1/2"},
        {"aborted", "black ", {"Game aborted"}, ""},
    };
    for (const Row& row : rows) {
        const EndText end = endText(row.status, row.winner);
        EXPECT_EQ(end.parts, row.parts) << row.status << "/" << row.winner;
        EXPECT_EQ(end.score, row.score) << row.status << "/" << row.winner;
    }
}
