/*
 * Checks the core's small helpers (clock text, square mapping, geometry, trimming, skill levels,
 * colours) against fixed expected values, then the typed access to the settings record. The helper
 * tests compare return values and prepare no shared state. The last test points storage at a
 * temporary directory and fills the global TableSettings, which the slot functions then read and
 * refuse to change.
 */
#include "functions.h"
#include "globals.h"
#include "storage.h"

#include <QTemporaryDir>

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

TEST(TimerText, CutsSecondsAndNeverCapsMinutes)
{
    // Milliseconds are cut, not rounded: 59999.7 stays at 00:59. Minutes may outgrow two digits,
    // as 6000000 ms shows.
    const struct {
        double ms;
        const char* text;
    } rows[] = {{0, "00:00"},      {-1, "00:00"},     {500, "00:00"},       {59999, "00:59"},
                {60000, "01:00"},  {61500, "01:01"},  {599999, "09:59"},    {3600000, "60:00"},
                {6000000, "100:00"}, {59999.7, "00:59"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ms);
        EXPECT_EQ(timerText(row.ms), QString::fromLatin1(row.text));
    }
}

TEST(RowColumn, MapsSquaresInBothOrientations)
{
    // The digits are column and row, both from 1. With true, e2 gives 5 and 9 - 2 = 7; with false,
    // 9 - 5 = 4 and 2. A promotion letter is dropped.
    EXPECT_EQ(rowColumn(true, QStringLiteral("e2e4")), QStringLiteral("5755"));
    EXPECT_EQ(rowColumn(false, QStringLiteral("e2e4")), QStringLiteral("4244"));
    EXPECT_EQ(rowColumn(true, QStringLiteral("e7e8q")), QStringLiteral("5251"));
    EXPECT_EQ(rowColumn(true, QStringLiteral("a8h1")), QStringLiteral("1188"));
}

TEST(Geometry, CellCentres)
{
    // A centre is (index - 0.5) * size + offset: 1.5 * 10 + 5 = 20 for the Y case.
    EXPECT_DOUBLE_EQ(pointForX(1, 80, 0), 40);
    EXPECT_DOUBLE_EQ(pointForX(8, 80, 0), 600);
    EXPECT_DOUBLE_EQ(pointForY(2, 10, 5), 20);
}

TEST(Mtrim, RemovesOneBlankEachSide)
{
    EXPECT_EQ(mtrim(QStringLiteral(" a ")), QStringLiteral("a"));
    EXPECT_EQ(mtrim(QStringLiteral("  a  ")), QStringLiteral(" a "));
    EXPECT_EQ(mtrim(QStringLiteral(" ")), QString());
    EXPECT_EQ(mtrim(QString()), QString());
}

TEST(Levels, SkillRoundTrips)
{
    // A round trip falls to the lowest skill of its level, so 14 comes back as 12.
    const int expected[] = {1, 1, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15, 18, 18, 20};
    for (int s = 1; s <= 20; ++s)
        EXPECT_EQ(levelToSkill(skillToLevel(s)), expected[s - 1]) << "skill " << s;
    for (int l = 1; l <= 8; ++l)
        EXPECT_EQ(skillToLevel(levelToSkill(l)), l);
    EXPECT_EQ(levelToSkill(0), 20);
    EXPECT_EQ(levelToSkill(9), 20);
    EXPECT_EQ(skillToStringLevel(1), QStringLiteral("1 Beginner"));
    EXPECT_EQ(skillToStringLevel(20), QStringLiteral("8 Champion"));
    EXPECT_EQ(miif(false, 1, 2), 2);
}

TEST(Palette, ByteValues)
{
    const Rgb light = blackColor();
    EXPECT_DOUBLE_EQ(light.r * 255, 239);
    EXPECT_DOUBLE_EQ(light.g * 255, 215);
    EXPECT_DOUBLE_EQ(light.b * 255, 182);
    const Rgb red = redColor();
    EXPECT_DOUBLE_EQ(red.r * 255, 222);
    EXPECT_DOUBLE_EQ(red.g * 255, 8);
    EXPECT_DOUBLE_EQ(red.b * 255, 21);
}

TEST(SettingsSlots, WrongTypeCountsAsMissing)
{
    QTemporaryDir dir;
    storage::setDocumentsDir(dir.path());
    // Text in the HumanTimeSet slot counts as missing, and a refused change leaves the old 8 in
    // place.
    TableSettings = QJsonArray{8, 600, 0, QStringLiteral("random"), QStringLiteral("ten")};
    EXPECT_TRUE(settingsSlotPresent(Slot::AiLevelSet));
    EXPECT_FALSE(settingsSlotPresent(Slot::HumanTimeSet));
    EXPECT_FALSE(settingsSlotPresent(Slot::HumanRatingRange));
    EXPECT_FALSE(changeSetting(Slot::AiLevelSet, QStringLiteral("eight")));
    EXPECT_EQ(settingsSlot(Slot::AiLevelSet).toInt(), 8);
    EXPECT_FALSE(changeSetting(Slot::Unused12, 3));
}

} // namespace
