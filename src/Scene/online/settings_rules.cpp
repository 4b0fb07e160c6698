/*
 * Keeps the settings screen's choices as data: a table of segmented rows, a lookup from a stored
 * value to a one-based segment, the row positions for a game mode and the languages' own names.
 * Both tables are function-local statics, built on first use and handed out by const reference, so
 * callers share one copy.
 */
#include "settings_rules.h"

namespace settingsrules {

const std::vector<SegmentRow>& segmentRows()
{
    using V = QList<QJsonValue>;
    static const std::vector<SegmentRow> rows{
        {QStringLiteral("Level"), {"1", "2", "3", "4", "5", "6", "7", "8"}, false, 44, Slot::AiLevelSet,
         V{1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {QStringLiteral("Minutes per side"), {"3", "5", "10", "15", "30"}, false, 50, Slot::AiTimeSet,
         V{180, 300, 600, 900, 1800}, 3},
        {QStringLiteral("Increment in seconds"), {"0", "2", "3", "5", "10"}, false, 50, Slot::AiIncSet,
         V{0, 2, 3, 5, 10}, 1},
        {QStringLiteral("Side"), {"White", "Random", "Black"}, true, 125, Slot::AiSideSet,
         V{"white", "random", "black"}, 2},
        {QStringLiteral("Mode"), {"Casual", "Rated"}, true, 187, Slot::HumanMode, V{0, 1}, 1},
        {QStringLiteral("Rating range"), {"Random", "+ - 100"}, true, 125, Slot::HumanRatingRange, V{0, 1}, 1},
        {QStringLiteral("Minutes per side"), {"8", "10", "15", "25", "30"}, false, 50, Slot::HumanTimeSet,
         V{8, 10, 15, 25, 30}, 1},
        {QStringLiteral("Increment in seconds"), {"0", "5", "10", "15"}, false, 50, Slot::HumanIncSet,
         V{0, 5, 10, 15}, 1},
    };
    return rows;
}

// The id is used directly as an index with no range check, so the table's rows must stay in the
// order of SegmentId.
const SegmentRow& segmentRow(SegmentId id) { return segmentRows()[size_t(id)]; }

int initialSegment(const SegmentRow& row, const QJsonValue& stored)
{
    // Type counts as well as value: for the AI minutes a stored number 600 is found at index 2 and
    // gives segment 3, while the string "600" is not found and gives the fallback.
    const int at = int(row.values.indexOf(stored));
    return at < 0 ? row.fallback : at + 1;
}

SettingsLayout settingsLayout(int humanMode, double c, double s)
{
    SettingsLayout l;
    for (int n = 1; n <= 11; ++n)
        l.rowY[n] = c / 2 + (n - 1) * s;
    l.ratingRangeShown = humanMode == 1;
    // With row 11 hidden, row 12 takes its place: both then lie at c / 2 + 10 * s, so no gap is
    // left.
    const double base = l.ratingRangeShown ? l.rowY[11] : l.rowY[10];
    l.rowY[12] = base + s;
    l.rowY[13] = l.rowY[12] + s;
    l.rowY[14] = l.rowY[13] + s + NoteGap;
    l.rowY[15] = l.rowY[14] + s + NoteGap;
    for (int n = 16; n <= 20; ++n)
        l.rowY[n] = l.rowY[n - 1] + s;
    l.scrollHeight = l.rowY[20] + 3 * c;
    return l;
}

const std::vector<LanguageName>& languageNames()
{
    static const std::vector<LanguageName> names{
        {"en", "English"},   {"zh", "中文"},      {"fr", "Français"}, {"de", "Deutsch"},
        {"it", "Italiano"},  {"ja", "日本語"},    {"pt", "Português"}, {"ru", "Русский"},
        {"es", "Española"},  {"tr", "Türkçe"},    {"hi", "हिन्दी"},
    };
    return names;
}

QString languageName(const QString& code)
{
    for (const LanguageName& l : languageNames())
        if (l.code == code)
            return l.name;
    return QStringLiteral("English");
}

} // namespace settingsrules
