#pragma once
// The settings screen's decisions as plain data and functions: its eight
// segmented controls, which segment each opens with, where the rows go for
// either game mode, and the languages' own names (shared with the language
// screen).
#include "settings_slots.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace settingsrules {

struct SegmentRow {
    QString label;        // the row's label (a text key)
    QStringList segments; // segment labels
    bool translated;      // the labels pass through runText (one that is no key, "+ - 100", stays)
    double segmentWidth;
    Slot slot;
    QList<QJsonValue> values; // what segment n (from 1) writes
    int fallback;             // the segment shown for a stored value not among them
};

// The controls top to bottom: "Level", AI minutes, AI increment, "Side",
// "Mode", "Rating range", human minutes, human increment.
enum class SegmentId { Level, AiTime, AiInc, AiSide, Mode, RatingRange, HumanTime, HumanInc };
const std::vector<SegmentRow>& segmentRows();
const SegmentRow& segmentRow(SegmentId id);

// The segment of a stored value; a value outside the list shows the fallback
// (and stays stored: the selection only shows it).
int initialSegment(const SegmentRow& row, const QJsonValue& stored);

// Vertical centres of the rows in the scroll view's content (0 at its top), by
// the screen's row number 1 to 20; c the layout unit, s the row step.
struct SettingsLayout {
    double rowY[21] = {};     // rowY[n] for row n
    bool ratingRangeShown = false;
    double scrollHeight = 0;  // the donation row's place + 3c, shown or not
};
SettingsLayout settingsLayout(int humanMode, double c, double s);
inline constexpr double NoteGap = 17; // extra space above the note and the "About" heading

// Whether the donation row shows: from the eleventh start on.
inline bool donationShown(int appRunCounter) { return appRunCounter > 10; }

// The interface languages in the language screen's order, by their own names.
struct LanguageName {
    QString code;
    QString name;
};
const std::vector<LanguageName>& languageNames();
// The own name of a code; "English" for "en" and for any unknown code.
QString languageName(const QString& code);

} // namespace settingsrules
