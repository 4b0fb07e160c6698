#pragma once
// Helpers of the library's end-to-end tests over AppDriver: rows read by
// scrolling a table through, taps on a row's text, the unpacked databases.
#include "app_driver.h"
#include "qstring_print.h"
#include "screen_helpers.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace historye2e {

using e2e::NoOverlay;
using e2e::waitForScreenUnder;

struct ListRow {
    int number = 0;
    QString label;
    int count = -1; // -1 for rows without a count (the library)
    bool operator==(const ListRow& o) const { return number == o.number && label == o.label && count == o.count; }
};
inline void PrintTo(const ListRow& r, std::ostream* os)
{
    *os << r.number << ' ' << r.label.toStdString() << ' ' << r.count;
}

// Every row of the table shown now, read while scrolling it from the top to
// the end; withCount reads rows of number, label, count and "❯".
QList<ListRow> readAllRows(AppDriver& app, bool withCount);
// Opens the screen as a screen of the app would, with the JSON parameters.
bool openScreen(AppDriver& app, const QString& screen, const QString& json = QString());
// Scrolls the table down until the text shows well inside it.
bool scrollToText(AppDriver& app, const QString& text);
// Taps the visible text item with exactly this text (the frontmost).
bool tapText(AppDriver& app, const QString& text);
// Scrolls the table to its top.
void scrollToTop(AppDriver& app);

// A card of a game list: white|black, and whether white is drawn at the
// bottom (the first rank label of its board is 8).
struct Card {
    QString players;
    bool whiteBottom = true;
};
QList<Card> visibleCards(AppDriver& app);
// The cards from the first to the last (scrolling through), each once.
QList<Card> allCards(AppDriver& app);

// Lays out in dir a resource directory that is the app's own (links to its
// files) but for the one file at relPath (e.g. "Scene/history/X.zip"), which
// holds content instead.
bool resourcesWithFile(const QString& dir, const QString& relPath, const QByteArray& content);

// The groups the year list must show for a collection database, by SQL.
QList<ListRow> yearRowsBySql(const QString& dbPath);
QList<ListRow> openingRowsBySql(const QString& dbPath);

} // namespace historye2e
