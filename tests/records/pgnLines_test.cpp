// The PGN line tests and tokens shared by the import and the earlier lists.
#include "pgnLines.h"

#include <gtest/gtest.h>

namespace {

TEST(PgnLines, TagValues)
{
    // The value is compared for date and site lines alone; for the EventDate and SourceDate rows
    // the point is that they are not taken for the game's date.
    struct Row {
        const char* line;
        bool date;
        const char* value; // date or site value
    } rows[] = {
        {"[Date \"1858.??.??\"]\r", true, "1858"},
        {"[Date \"????.??.??\"]", true, ".."},
        {"[Date \"1921.02.15\"]", true, "1921"},
        {"[EventDate \"1921.??.??\"]", false, ""},
        {"[SourceDate \"1921.??.??\"]", false, ""},
        {"[Site \"Lacrosse ?\"]", false, "Laosse "},
        {"[Site \"?\"]", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // Cleaning comes first and reaches into the values: "Lacrosse ?" loses the letters "cr"
        // and the question mark but keeps its blank, giving "Laosse ". A date of question marks
        // keeps its two stops.
        const QString line = pgn::cleanLine(QString::fromUtf8(r.line));
        EXPECT_EQ(pgn::isDateLine(line), r.date);
        if (r.date) {
            EXPECT_EQ(pgn::dateValue(line), QString::fromUtf8(r.value));
        } else if (pgn::isSiteLine(line)) {
            EXPECT_EQ(pgn::siteValue(line), QString::fromUtf8(r.value));
        }
    }
    // Move numbers 11. and 12. open the movetext, so does a date like this.
    EXPECT_TRUE(pgn::opensMovetext(QStringLiteral("11. Nf3 Nc6 12. d4")));
    // The text "1921.02." contains both "1." and "2.", the pair that opens a movetext; "1. e4 e5"
    // below has just the first.
    EXPECT_TRUE(pgn::opensMovetext(QStringLiteral("Date 1921.02.??")));
    EXPECT_FALSE(pgn::opensMovetext(QStringLiteral("1. e4 e5")));
    EXPECT_FALSE(pgn::isMovetextLine(QStringLiteral("3. d4 {White opens} cxd4")));
}

TEST(PgnLines, TokensAndMoves)
{
    // Tokens and moves are compared apart because the first list still holds what the second
    // drops: a "0" for a move number standing alone, and a result marker at the end.
    struct Row {
        const char* name;
        QStringList lines;
        QStringList tokens;
        QString moves;
    } rows[] = {
        {"numbers glued to moves and apart", {"1.e4 e5 2. Nf3"}, {"e4", "e5", "0", "Nf3"}, "e4 e5 Nf3"},
        {"signs go, promotions get =", {"1. e4+ Qxf7#?! e8Q exd1N e8=Q"},
         {"0", "e4", "Qxf7", "e8=Q", "exd1=N", "e8=Q"}, "e4 Qxf7 e8=Q exd1=N e8=Q"},
        {"a line without a blank gives nothing", {"1.e4", "e5 Nf3"}, {"e5", "Nf3"}, "e5 Nf3"},
        {"the number without its stop stays", {"1. e4 e5 2. d4 d5 3. Rf3"}, {"0", "e4", "e5", "0", "d4", "d5", "0", "Rf3"},
         "e4 e5 d4 d5 Rf3"},
        {"only a result marker is dropped", {"1. e4 e5 1-0"}, {"0", "e4", "e5", "1-0"}, "e4 e5"},
        {"a marker after two blanks is dropped too", {"1. e4 e5 *  "}, {"0", "e4", "e5", "*", "0"}, "e4 e5"},
        {"a last move is never dropped", {"1. e4 e5 2. Nf3"}, {"0", "e4", "e5", "0", "Nf3"}, "e4 e5 Nf3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The lines of a row share one token list, so "1.e4" adds nothing and the next line still
        // adds e5 and Nf3.
        pgn::Tokens t;
        for (const QString& line : r.lines)
            pgn::addMovetextLine(line, t);
        EXPECT_EQ(t.list, r.tokens);
        EXPECT_EQ(pgn::movesOfTokens(t.list), r.moves);
    }
}

TEST(PgnLines, NonUtf8LinesReadAsLatin1)
{
    // The bytes c3 a9 are é in UTF-8. A lone e9 is not valid UTF-8, but it is é in Latin-1.
    EXPECT_EQ(pgn::decodeLine(QByteArray("Andr\xc3\xa9")), QStringLiteral("André"));
    EXPECT_EQ(pgn::decodeLine(QByteArray("Andr\xe9")), QStringLiteral("André"));
}

} // namespace
