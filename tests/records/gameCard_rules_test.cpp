// What a card shows, from its record and its shown ply (no display). Dates
// read in UTC, whatever the machine's zone.
#include "gameCard_rules.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Checks the rules that turn a game record and a shown ply into a card's texts, controls, board
// codes and orientation, with no card or scene built. Most tests run a table of rows through one
// rule, and a scoped trace names the row that fails. Records are written as JSON and go through
// recordOf, as the rules take them. The rules get what they need as arguments, the present time
// included, so the only shared state is the time zone set here before main starts.
const bool InUtc = [] {
    qputenv("TZ", "UTC");
    // tzset makes the C library take up the new TZ, so it has to follow qputenv. Local times in
    // the date rows would otherwise shift with the machine.
    tzset();
    return true;
}();

// JSON that does not parse gives an empty object, so a typing error in a row acts like the record
// {} and does not fail here.
GameRecord recordOf(const char* json) { return QJsonDocument::fromJson(json).object(); }

qint64 utcMs(int y, int m, int d, int h, int min)
{
    // The zone is given outright, so these instants do not depend on the TZ setting above; only
    // their reading as local time does.
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc()).toMSecsSinceEpoch();
}

TEST(GameCardTexts, timeControls)
{
    struct Row {
        const char* record;
        const char* text;
    };
    // The initial time is in seconds and shown in minutes, the increment stays in seconds: 180
    // gives 3, 30 gives 0.5 and 90 gives 1.5. Without an initial time the text is empty, even when
    // there is an increment.
    const Row rows[] = {
        {R"({"clockInitial": 180, "clockIncrement": 2})", "3+2"},
        {R"({"clockInitial": 30, "clockIncrement": 0})", "0.5+0"},
        {R"({"clockInitial": 90, "clockIncrement": 0})", "1.5+0"},
        {R"({"clockIncrement": 5})", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        EXPECT_EQ(gamecardrules::timeControlText(recordOf(row.record)).toStdString(), row.text);
    }
}

TEST(GameCardTexts, datesAgainstNow)
{
    struct Row {
        const char* name;
        qint64 at;
        qint64 now;
        const char* text;
    };
    // The words go by calendar day, not by hours passed: 21:40 to 08:00 is under eleven hours and
    // still "yesterday". The last evening of February seen on 1 March gets its full date, so
    // "yesterday" is not carried over a month's end. The row a year back has the same day and
    // month, which makes the year count. Days and months have no leading zero, hours and minutes
    // do.
    const Row rows[] = {
        {"today", utcMs(2026, 3, 14, 9, 5), utcMs(2026, 3, 14, 20, 0), "today, 09:05"},
        {"yesterday", utcMs(2026, 3, 13, 21, 40), utcMs(2026, 3, 14, 8, 0), "yesterday, 21:40"},
        {"the evening before the first of a month", utcMs(2026, 2, 28, 22, 15), utcMs(2026, 3, 1, 9, 0),
         "28.2.2026, 22:15"},
        {"the same day a year before", utcMs(2025, 3, 14, 18, 0), utcMs(2026, 3, 14, 18, 0), "14.3.2025, 18:00"},
        {"two days before", utcMs(2026, 3, 12, 0, 0), utcMs(2026, 3, 14, 0, 0), "12.3.2026, 00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(gamecardrules::dateText(row.at, QDateTime::fromMSecsSinceEpoch(row.now)).toStdString(), row.text);
    }
}

TEST(GameCardTexts, resultLinesOfEveryVariant)
{
    struct Row {
        const char* record;
        const char* score;
        const char* status;          // server
        const char* collection;      // the collection's status line
        const char* earlier;         // the earlier lists' status line
    };
    // With no winner the score is a half each, except for aborted, started and empty records,
    // which have none. A resignation names the side that lost, the other endings the side that
    // won. The collection line joins score and status with a comma, and the aborted row keeps that
    // comma though its score is empty.
    const Row rows[] = {
        {R"({"winner":"white","status":"mate"})", "1 - 0", "Mate. White won", "1 - 0, Mate. White won", "Mate. White won"},
        {R"({"winner":"black","status":"resign"})", "0 - 1", "White resigned", "0 - 1, White resigned", "White resigned"},
        {R"({"winner":"white","status":"outoftime"})", "1 - 0", "Time's Up. White won", "1 - 0, Time's Up. White won",
         "Time's Up. White won"},
        {R"({"winner":"black","status":"timeout"})", "0 - 1", "White left the game. Black won",
         "0 - 1, White left the game. Black won", "White left the game. Black won"},
        {R"({"winner":"white","status":""})", "1 - 0", "White won", "1 - 0, White won", "White won"},
        {R"({"status":"aborted"})", "", "Game aborted", ", Game aborted", "Game aborted"},
        {R"({"status":"draw"})", "1/2 - 1/2", "Draw", "1/2 - 1/2, Draw", "Draw"},
        {R"({"status":"outoftime"})", "1/2 - 1/2", "Time's Up. Draw", "1/2 - 1/2, Time's Up. Draw", "Time's Up. Draw"},
        {R"({"status":"stalemate"})", "1/2 - 1/2", "Stalemate", "1/2 - 1/2, Stalemate", "Stalemate"},
        {R"({"status":"started"})", "", "", "", ""},
        {R"({})", "", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        const GameRecord r = recordOf(row.record);
        const auto server = gamecardrules::resultLines(r, CardVariant::Server);
        EXPECT_EQ(server.score.toStdString(), row.score);
        EXPECT_EQ(server.status.toStdString(), row.status);
        const auto collection = gamecardrules::resultLines(r, CardVariant::Collection);
        // Only the server variant fills the score field; the collection carries it inside the
        // status, and the earlier lists leave it out.
        EXPECT_TRUE(collection.score.isEmpty());
        EXPECT_EQ(collection.status.toStdString(), row.collection);
        const auto earlier = gamecardrules::resultLines(r, CardVariant::Earlier);
        EXPECT_TRUE(earlier.score.isEmpty());
        EXPECT_EQ(earlier.status.toStdString(), row.earlier);
    }
}

TEST(GameCardControls, counterAndControlsByShownPly)
{
    struct Row {
        const char* name;
        int k, n;
        const char* counter;
        bool ai, back, forward, result;
    };
    // The counter shows moves, not plies, and a half move counts as one: ply 3 of 7 reads 2/4. The
    // controls ai and forward go together and result is their opposite. With no moves, ply 0 is
    // start and end at once, and it is treated as a start: forward is on, result off.
    const Row rows[] = {
        {"no moves", 0, 0, "0/0", true, false, true, false},
        {"one ply at its end", 1, 1, "1/1", false, true, false, true},
        {"one ply at the start", 0, 1, "0/1", true, false, true, false},
        {"the start of a longer game", 0, 7, "0/4", true, false, true, false},
        {"inside it", 3, 7, "2/4", true, true, true, false},
        {"its end", 7, 7, "4/4", false, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(gamecardrules::counterText(row.k, row.n).toStdString(), row.counter);
        const gamecardrules::Controls c = gamecardrules::controlsFor(row.k, row.n);
        EXPECT_EQ(c.ai, row.ai);
        EXPECT_EQ(c.back, row.back);
        EXPECT_EQ(c.forward, row.forward);
        EXPECT_EQ(c.result, row.result);
    }
}

TEST(GameCardControls, clockBoxesShowTheLastTwoPlies)
{
    struct Row {
        int k, white, black;
        bool whiteMoved;
    };
    // White has the odd plies and black the even ones, so at ply 6 the boxes show 5 and 6, and at
    // ply 3 they show 3 and 2. At plies 0 and 1 there are not yet two plies to show, and the boxes
    // take 1 and 2.
    const Row rows[] = {{0, 1, 2, true}, {1, 1, 2, true}, {2, 1, 2, false}, {3, 3, 2, true}, {6, 5, 6, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.k);
        const gamecardrules::ClockPlies p = gamecardrules::clockPliesFor(row.k);
        EXPECT_EQ(p.whitePly, row.white);
        EXPECT_EQ(p.blackPly, row.black);
        EXPECT_EQ(p.whiteMoved, row.whiteMoved);
    }
}

TEST(GameCardBoard, placementToCodesReadsTheFirstFieldOnly)
{
    // The side to move after the space must not reach the board; the second call leaves it out and
    // turns the board round.
    const CodeMatrix start = placementToCodes(QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"), true, Unreached::Empty);
    EXPECT_EQ(start, startMatrix(true));
    EXPECT_EQ(placementToCodes(QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"), false, Unreached::Empty),
              startMatrix(false));
    // Bad placements leave squares empty and never read past the board.
    const CodeMatrix empty{};
    for (const char* bad : {"", "9/9/9/9/9/9/9/9/9/9", "zzzz", "K7K7K/////////////", "kkkkkkkkkkkkkkkkk"}) {
        SCOPED_TRACE(bad);
        const CodeMatrix codes = placementToCodes(QString::fromLatin1(bad), true, Unreached::Empty);
        // Two of the inputs start well and keep what fits. A king and 7 empty squares fill the
        // first row, so the next K has no column; of the run of k, the eighth takes column 7 and
        // the rest find no square. The codes are 12 for the white king and 6 for the black one.
        if (QByteArray(bad).startsWith("K7K"))
            EXPECT_EQ(codes[0][0], 12);
        else if (QByteArray(bad).startsWith("kkk"))
            EXPECT_EQ(codes[0][7], 6);
        else
            EXPECT_EQ(codes, empty);
    }
}

TEST(GameCardOrientation, ownerNameWinnerOrTitle)
{
    OrientationInputs server;
    server.ownerName = QStringLiteral("tester");
    const GameRecord testerWhite = recordOf(R"({"whiteName":"tester","blackName":"AI"})");
    const GameRecord testerBlack = recordOf(R"({"whiteName":"AI","blackName":"tester"})");
    EXPECT_TRUE(gamecardrules::whiteAtBottom(testerWhite, CardVariant::Server, server));
    EXPECT_FALSE(gamecardrules::whiteAtBottom(testerBlack, CardVariant::Server, server));

    // This collection has no player to follow, so the winner decides. The second record names no
    // winner, and white is then not at the bottom.
    OrientationInputs byWinner;
    byWinner.collectionKey = QStringLiteral("64_great_games");
    byWinner.collectionTitle = QStringLiteral("64 great games");
    EXPECT_TRUE(gamecardrules::whiteAtBottom(recordOf(R"({"winner":"white","whiteName":"x"})"), CardVariant::Collection, byWinner));
    EXPECT_FALSE(gamecardrules::whiteAtBottom(recordOf(R"({"whiteName":"x"})"), CardVariant::Collection, byWinner));

    OrientationInputs titled;
    titled.collectionKey = QStringLiteral("Capablanca");
    titled.collectionTitle = QStringLiteral("Capablanca, Jose Raul");
    // The records spell the name in another order than the title does, and the map leads from
    // title to that spelling. The same game is therefore white at the bottom as a collection card
    // and not as an earlier one.
    titled.titleMap.insert(titled.collectionTitle, QStringLiteral("Jose Raul Capablanca"));
    const GameRecord game = recordOf(R"({"whiteName":"Jose Raul Capablanca"})");
    EXPECT_TRUE(gamecardrules::whiteAtBottom(game, CardVariant::Collection, titled));
    // The earlier lists compare with the title itself.
    EXPECT_FALSE(gamecardrules::whiteAtBottom(game, CardVariant::Earlier, titled));
    EXPECT_TRUE(gamecardrules::whiteAtBottom(recordOf(R"({"whiteName":"Capablanca, Jose Raul"})"), CardVariant::Earlier, titled));
}

} // namespace
