// The library's player list lines and its way back.
#include "globals.h"
#include "historyList.h"

#include <gtest/gtest.h>

namespace {

// Of the nine lines only the first and the last are players. The rest cover text that is not JSON,
// an array, a missing filename, a filename with a path in it and a username that is a number.
TEST(HistoryList, PlayerLinesSkipWhatIsNoPlayerWithoutUsingANumber)
{
    const QStringList lines = {
        "{\"username\": \"Morphy, Paul\", \"filename\": \"Morphy\"}",
        "x",
        "",
        "not json",
        "[\"username\", \"filename\"]",
        "{\"username\": \"No key\"}",
        "{\"username\": \"Bad\", \"filename\": \"../../etc/passwd\"}",
        "{\"username\": 5, \"filename\": \"Five\"}",
        "{\"username\": \"Tal, Mikhail\", \"filename\": \"Tal\"}",
    };
    const QList<HistoryPlayerEntry> players = parsePlayerLines(lines);
    // Stops the test on failure, since the lines below index into the list.
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(players[0].num, 1);
    // Tal is on the ninth line but gets number 2: a skipped line uses up no number.
    EXPECT_EQ(players[1].num, 2);
    EXPECT_EQ(players[1].username, QStringLiteral("Tal, Mikhail"));
    EXPECT_EQ(players[1].filename, QStringLiteral("Tal"));
    EXPECT_TRUE(parsePlayerLines({"x", "{}"}).isEmpty());
}

// The rows go from the strongest condition to the weakest, each leaving out the one that decided
// before it.
TEST(HistoryList, BackGoesToTheFirstPlaceThatMatches)
{
    struct Row {
        const char* name;
        bool fromMain, fromPuzzles, fromLoading;
        int offlineMode;
        const char* target;
    } rows[] = {
        {"the lobby wins over every flag", true, true, true, 2, "seek"},
        {"the puzzles over the start screen", false, true, true, 1, "puzzles"},
        {"the start screen", false, false, true, 2, "loading"},
        {"the game against the computer", false, false, false, 1, "offline"},
        {"else the two-player game", false, false, false, 2, "offlineHH"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FromPuzzles = r.fromPuzzles;
        FromLoading = r.fromLoading;
        OfflineMode = r.offlineMode;
        EXPECT_EQ(libraryBackTarget(r.fromMain), QString::fromUtf8(r.target));
    }
    // The three flags are globals, so they are reset here to keep the last row's values out of
    // later tests.
    resetGlobals();
}

} // namespace
