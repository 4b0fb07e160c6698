// The earlier collection game list's reading of a PGN: sites, filters, the
// time budget.
#include "ECO.h"
#include "pgnGameList.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

namespace {

const char* const Games[] = {
    "[Event \"a\"]", "[Site \"Paris\"]", "[Date \"1858.??.??\"]", "[White \"Morphy, Paul\"]", "[Black \"A\"]",
    "[Result \"1/2-1/2\"]", "[ECO \"B90\"]", "", "1.e4 c5 2.Nf3 d6 1/2-1/2", "",
    "[Event \"b\"]", "[Date \"????.??.??\"]", "[White \"B\"]", "[Black \"Morphy, Paul\"]", "[Result \"*\"]",
    "[ECO \"C60\"]", "", "1.e4 e5 2.Nf3 Nc6", "3.Bb5 a6 *", "",
    "[Event \"c\"]", "[Site \"Lon?don\"]", "[Date \"1859.??.??\"]", "[White \"C\"]", "[Black \"D\"]",
    "[Result \"0-1\"]", "[ECO \"B20\"]", "", "1. e4 c5", "2. Nf3 0-1", "",
    "[Event \"d\"]", "[Site \"Berlin\"]", "[Date \"1858.??.??\"]", "[White \"E\"]", "[Black \"F\"]",
    "[Result \"1-0\"]", "[ECO \"C20\"]", "", "1.e4 e5 2.Qh5 Nc6 1-0",
};

QList<PgnListGame> read(const PgnListFilter& filter, qint64 offsetMs = 0)
{
    PgnGameListReader reader(filter);
    reader.setElapsedOffsetMs(offsetMs);
    for (const char* line : Games)
        if (!reader.addLine(QString::fromUtf8(line)))
            break;
    reader.finish();
    return reader.games();
}

QStringList summary(const QList<PgnListGame>& games)
{
    QStringList out;
    for (const PgnListGame& g : games)
        out << g.record.site + u'|' + g.record.date + u'|' + g.record.winner + g.record.status + u'|' + g.record.moves;
    return out;
}

TEST(PgnGameList, EachGameKeepsItsOwnSiteAndFiltersPass)
{
    setECO();
    // Game c never holds 1. and 2. on one line: its tags give way to game d's.
    EXPECT_EQ(summary(read({true, true, {}})),
              (QStringList{"Paris|1858|draw|e4 c5 Nf3 d6", "|..||e4 e5 Nf3 Nc6 Bb5 a6", "Berlin|1858|white|e4 e5 Qh5 Nc6"}));
    EXPECT_EQ(summary(read({false, true, "1858"})),
              (QStringList{"Paris|1858|draw|e4 c5 Nf3 d6", "Berlin|1858|white|e4 e5 Qh5 Nc6"}));
    // Game b fails this filter and keeps its movetext mark, so game c, whose
    // own lines never open one, is listed here.
    EXPECT_EQ(summary(read({false, false, "Sicilian defence"})),
              (QStringList{"Paris|1858|draw|e4 c5 Nf3 d6", "London|1859|black|e4 c5 Nf3"}));
    EXPECT_TRUE(read({false, true, ""}).isEmpty());
    EXPECT_TRUE(read({false, true, ".."}).size() == 1) << "a date of question marks is its own value";
}

TEST(PgnGameList, AtTheBudgetTheGameClosedThereIsStillListed)
{
    setECO();
    EXPECT_EQ(summary(read({true, true, {}}, PgnGameListReader::BudgetMs)),
              (QStringList{"Paris|1858|draw|e4 c5 Nf3 d6"}));
}

} // namespace
