// The trainer's texts and its judgement of a move, without a screen.
#include "puzzles_rules.h"

#include "L10n.h"
#include "globals.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace puzzlesrules;

TEST(PuzzleTexts, HeaderScoreThemeAndProgress)
{
    // The texts depend on the globals for the language and the text table, so values left by
    // another test must go first.
    resetGlobals();
    arrayText = buildTextTable(QStringLiteral("lichess.org"));
    Lang = QStringLiteral("en");
    // The header shows the puzzle's number and how many are left after it: 22833 - 1 = 22832, and
    // 0 at the last one.
    EXPECT_EQ(headerText(1), QStringLiteral("1 | 22832"));
    EXPECT_EQ(headerText(PuzzleTotal), QStringLiteral("22833 | 0"));
    EXPECT_EQ(scoreText(12, 3), QStringLiteral("12 : 3"));
    EXPECT_EQ(puzzleNumber(0, 0), 1);
    // The last puzzle is still played; only a number beyond it sends the trainer back to the
    // start.
    EXPECT_FALSE(startsOver(PuzzleTotal));
    EXPECT_TRUE(startsOver(PuzzleTotal + 1));

    EXPECT_EQ(themeText(QStringLiteral("mateIn2")), QStringLiteral("Mate in 2 moves"));
    EXPECT_EQ(themeText(QStringLiteral("mateIn3")), QStringLiteral("Mate in 3 moves"));
    // Only mates in 2 and 3 have a text of their own. A longer mate gets the general one, just
    // like a theme that is no mate at all.
    EXPECT_EQ(themeText(QStringLiteral("mateIn4")), QStringLiteral("Find the best move"));
    EXPECT_EQ(themeText(QStringLiteral("adv")), QStringLiteral("Find the best move"));
    EXPECT_EQ(completedText(QStringLiteral("adv")), QStringLiteral("Victory"));
    EXPECT_EQ(completedText(QStringLiteral("mateIn3")), QStringLiteral("Mate"));

    const QString keepGoing = QStringLiteral("Best move, keep going...");
    // Here k is the step the user is to play next, counted from 1 with the setup move, so the
    // user's steps are the even ones. At k = 4 of 6, 4 / 2 - 1 = 1 move is found out of 6 / 2 = 3,
    // hence "1/3".
    const struct {
        const char* name;
        int k, length;
        QString text;
    } rows[] = {
        {"two user moves show no fraction", 4, 4, keepGoing},
        {"first of three found", 4, 6, keepGoing + QStringLiteral(" 1/3")},
        {"second of three found", 6, 6, keepGoing + QStringLiteral(" 2/3")},
        {"first of four found", 4, 8, keepGoing + QStringLiteral(" 1/4")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keepGoingText(row.k, row.length), row.text);
    }
    // At step 2 the user has found nothing yet, so a wrong move brings back the prompt; from step
    // 4 on it brings back the progress made.
    EXPECT_EQ(wrongMoveProgress(2, 6), runText(QStringLiteral("Your move"))); // English: "Your turn"
    EXPECT_EQ(wrongMoveProgress(4, 6), keepGoing + QStringLiteral(" 1/3"));

    // Switching the language is enough: the table is not built again, so the texts must be looked
    // up at each call.
    Lang = QStringLiteral("de");
    EXPECT_NE(themeText(QStringLiteral("mateIn2")), QStringLiteral("Mate in 2 moves"));
    EXPECT_EQ(headerText(5), QStringLiteral("5 | 22828")); // numbers are never translated
}

TEST(PuzzleTexts, UserColourIsTheSideNotToMove)
{
    // The side to move in the stored position is the opponent, who makes the setup move. With "b"
    // to move the user therefore has White.
    EXPECT_TRUE(userPlaysWhite(QStringLiteral("8/8/8/8/8/8/8/K6k b - - 0 1")));
    EXPECT_FALSE(userPlaysWhite(QStringLiteral("8/8/8/8/8/8/8/K6k w - - 0 1")));
    EXPECT_EQ(splitSolution(QStringLiteral("e2e4 e7e5 g1f3")).size(), 3);
}

TEST(PuzzleJudge, MovesAgainstTheSolution)
{
    // The squares are mere labels. judgeMove() gets no position, only the move's text and the
    // facts about it.
    const QStringList solution{QStringLiteral("a1a2"), QStringLiteral("b1b2"), QStringLiteral("c1c2"),
                               QStringLiteral("d1d2")};
    // As the four names show, the flags say in turn that the engine made the move, that the game
    // is over and that it is mate. Stalemate differs from mate in the last flag alone.
    const MoveFacts made{true, false, false};
    const MoveFacts refused{false, false, false};
    const MoveFacts mate{true, true, true};
    const MoveFacts stalemate{true, true, false};
    // The step k counts from 1, so k = 2 expects "b1b2". Step 5 lies beyond the four moves and
    // must be judged without reading past the list.
    const struct {
        const char* name;
        int k;
        QString move;
        MoveFacts facts;
        Verdict verdict;
    } rows[] = {
        {"the setup move", 1, QStringLiteral("a1a2"), made, Verdict::Setup},
        {"a setup move the engine refuses leaves the row unplayable", 1, QStringLiteral("a1a2"), refused,
         Verdict::Broken},
        {"the expected user move", 2, QStringLiteral("b1b2"), made, Verdict::Right},
        {"the opponent's answer passes the same way", 3, QStringLiteral("c1c2"), made, Verdict::Right},
        {"another move", 2, QStringLiteral("h1h2"), made, Verdict::Wrong},
        {"a mate before the last step is wrong", 2, QStringLiteral("h1h2"), mate, Verdict::Wrong},
        {"the expected move refused by the engine is wrong", 2, QStringLiteral("b1b2"), refused, Verdict::Wrong},
        {"the stored last move", 4, QStringLiteral("d1d2"), made, Verdict::Completed},
        {"another mate at the last step", 4, QStringLiteral("h1h2"), mate, Verdict::Completed},
        {"a stalemate at the last step is wrong", 4, QStringLiteral("h1h2"), stalemate, Verdict::Wrong},
        {"a refused move at the last step is wrong", 4, QStringLiteral("h1h2"), refused, Verdict::Wrong},
        {"nothing is expected after the last step", 5, QStringLiteral("d1d2"), made, Verdict::Wrong},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Another move that mates is accepted at the last step only. The same facts at step 2 give
        // Wrong, because the rest of the stored line would no longer fit the position.
        EXPECT_EQ(judgeMove(solution, row.k, row.move, row.facts), row.verdict);
    }
}
