/*
 * Covers the way an opening code becomes a name. ecoToText tries fixed number ranges first, then
 * the rows of arrayECO, and hands the code back when neither has a name for it. The table is a
 * global that setECO fills, so the fixture fills it afresh before a test and puts the earlier
 * content back afterwards. That lets one test swap in rows of its own, while the others look at
 * the real table and at the codes that depend on it.
 */
#include "ECO.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class EcoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy has to come before setECO, which changes the global; taken later, it would
        // restore the test's table instead of the earlier one.
        m_rows = arrayECO;
        setECO();
    }
    void TearDown() override { arrayECO = m_rows; }

private:
    QList<EcoRow> m_rows;
};

// Rows sit on both sides of a rule's edge: A39 still gets the English rule's text, while A40 gets
// the table's. A code that neither side knows comes back as typed, as Z99, b33 and E1 do.
TEST_F(EcoTest, RangeRulesComeBeforeTheTable)
{
    const struct {
        const char* name;
        const char* code;
        const char* text;
    } rows[] = {
        {"Sicilian family", "B33", "Sicilian defence"},
        {"French family starts at 0", "C00", "French defence"},
        {"Catalan family starts at 1", "E01", "Catalan, closed"},
        {"A10 has a row, but the English rule decides", "A10", "English opening"},
        {"last number of the English rule", "A39", "English opening"},
        {"first code after the English rule comes from the table", "A40", "Queen's pawn"},
        {"given row", "A57", "Benko gambit"},
        {"first number of the Benoni rule", "A60", "Benoni defence"},
        {"last number of the last rule", "E99", "King's Indian defence"},
        {"D42 ends one rule, D43 starts the next", "D42", "Queen's gambit declined"},
        {"D43 starts its rule", "D43", "Queen's Gambit Declined semi-Slav"},
        {"E00 lies outside the Catalan rule", "E00", "Queen's pawn game"},
        {"E11 lies between two rules", "E11", "Bogo-Indian defence"},
        {"C20 lies between two rules", "C20", "King's pawn game"},
        {"B19 is just below the Sicilian rule", "B19", "Caro-Kann, classical, 7...Nd7"},
        {"D19 is just below a rule", "D19", "QGD Slav, Dutch variation"},
        {"characters after the code leave the rules as they are", "B33x", "Sicilian defence"},
        {"unknown letter", "Z99", "Z99"},
        {"lower-case letter matches no rule", "b33", "b33"},
        {"empty code", "", ""},
        {"no number: the table only, and no row holds it", "C1x", "C1x"},
        {"too short for a number", "E1", "E1"},
        {"a single letter", "A", "A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ecoToText(QString::fromUtf8(row.code)), QString::fromUtf8(row.text));
    }
}

TEST_F(EcoTest, CodeWithoutANumberIsLookedUpInTheTable)
{
    // Two rows share C1x to show that the first one wins. X-1 has a row with no name, which counts
    // as no answer, so the code itself is returned.
    arrayECO = {{QStringLiteral("C1x"), QStringLiteral("Test opening")},
                {QStringLiteral("C1x"), QStringLiteral("Second row")},
                {QStringLiteral("X-1"), QString()}};
    EXPECT_EQ(ecoToText(QStringLiteral("C1x")), QStringLiteral("Test opening"));
    EXPECT_EQ(ecoToText(QStringLiteral("X-1")), QStringLiteral("X-1"));
    // The rules still win for a numbered code, even over a row of its own.
    arrayECO = {{QStringLiteral("B33"), QStringLiteral("Row name")}};
    EXPECT_EQ(ecoToText(QStringLiteral("B33")), QStringLiteral("Sicilian defence"));
}

TEST_F(EcoTest, TableHoldsTheGivenRowsThenDistinctCodes)
{
    // A wrong size ends the test here, because the at() calls below need their indexes to exist.
    ASSERT_EQ(arrayECO.size(), EcoRowCount);
    const struct {
        int index;
        const char* code;
        const char* name;
    } given[] = {
        {0, "A00", "Polish (Sokolsky) opening"}, {1, "A01", "Nimzovich-Larsen attack"},
        {3, "A03", "Bird's opening"},            {4, "A04", "Reti opening"},
        {9, "A09", "Reti opening"},              {10, "A10", "English opening"},
        {12, "A41", "Queen's pawn"},             {13, "A42", "Modern defence, Averbakh system"},
        {19, "A48", "King's Indian, East Indian defence"}, {21, "A50", "Queen's pawn game"},
        {23, "A52", "Budapest defence"},         {26, "A55", "Old Indian defence"},
        {27, "A56", "Benoni defence"},           {28, "A57", "Benko gambit"},
    };
    for (const auto& g : given) {
        SCOPED_TRACE(g.code);
        EXPECT_EQ(arrayECO.at(g.index).main, QString::fromLatin1(g.code));
        EXPECT_EQ(arrayECO.at(g.index).english, QString::fromLatin1(g.name));
    }
    const QRegularExpression shape(QStringLiteral("^[A-E][0-9][0-9]$"));
    QSet<QString> codes;
    for (const EcoRow& row : arrayECO) {
        SCOPED_TRACE(row.main.toStdString());
        EXPECT_TRUE(shape.match(row.main).hasMatch());
        EXPECT_FALSE(row.english.isEmpty());
        // A second row with the same code could never be shown, as the lookup stops at the first
        // match.
        EXPECT_FALSE(codes.contains(row.main));
        codes.insert(row.main);
    }
}

TEST_F(EcoTest, EveryCodeTheRulesLeaveOpenHasAName)
{
    // These codes reach the table, so each needs a row to show a name.
    QStringList open = {QStringLiteral("A58"), QStringLiteral("A59"), QStringLiteral("E00"),
                        QStringLiteral("E10"), QStringLiteral("E11")};
    // Round 0 adds B00, D00, C40 and C20; round 19 adds B19, D19 and C59. The C20 to C29 group
    // ends after ten rounds. Padding to two digits matters: B5 would be too short to hold a
    // number.
    for (int n = 0; n < 20; ++n) {
        open << QStringLiteral("B%1").arg(n, 2, 10, QLatin1Char('0'))
             << QStringLiteral("D%1").arg(n, 2, 10, QLatin1Char('0'))
             << QStringLiteral("C%1").arg(n + 40, 2, 10, QLatin1Char('0'));
        if (n < 10)
            open << QStringLiteral("C%1").arg(n + 20, 2, 10, QLatin1Char('0'));
    }
    for (const QString& code : open) {
        SCOPED_TRACE(code.toStdString());
        // An unknown code comes back unchanged, so getting the same text means that the row is
        // missing.
        EXPECT_NE(ecoToText(code), code);
    }
}

} // namespace
