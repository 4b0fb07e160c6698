/*
 * Drives the running app with text commands and turns what it shows into plain lists, which can be
 * compared with lists computed straight from the database by SQL. The list readers alternate
 * between reading the texts on screen and dragging, and they stop once a pass brings nothing new.
 * They only move forward, so scrollToTop has to come first when the list may already be scrolled.
 * A text is likewise brought into view before it is tapped. One helper prepares a resource
 * directory in which a single file is replaced.
 */
#include "history_e2e.h"

#include "ECO.h"
#include "database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <algorithm>

namespace historye2e {

namespace {

constexpr double TableX = 384;
constexpr int DragMs = 60;
// An item counts as visible only when its y lies strictly between these two.
constexpr double VisibleTop = 150, VisibleBottom = 990;

bool isNumber(const QString& s, int* value)
{
    bool ok = false;
    *value = s.toInt(&ok);
    return ok;
}

// A row shows as number, label, an optional count and the arrow: "1", "1858", "3", "❯" gives row 1
// with count 3. withCount must fit the screen. Without it the same texts would match from "1858"
// on, as row 1858 labelled "3".
QList<ListRow> rowsInTexts(const QStringList& texts, bool withCount)
{
    QList<ListRow> rows;
    const int width = withCount ? 4 : 3;
    for (int i = 0; i + width - 1 < texts.size(); ++i) {
        int number = 0, count = -1;
        if (!isNumber(texts[i], &number) || texts[i + width - 1] != QStringLiteral("❯"))
            continue;
        if (withCount && !isNumber(texts[i + 2], &count))
            continue;
        rows.append({number, texts[i + 1], count});
        // Together with the loop's own step this moves past the arrow, so a label that is a number
        // cannot start another row.
        i += width - 1;
    }
    return rows;
}

} // namespace

bool openScreen(AppDriver& app, const QString& screen, const QString& json)
{
    return e2e::ok(app.send(QStringLiteral("open ") + screen + (json.isEmpty() ? QString() : u' ' + json)));
}

// Makes a fixed 40 drags without checking the position, so a very long list may need more.
void scrollToTop(AppDriver& app)
{
    for (int i = 0; i < 40; ++i)
        app.send(QStringLiteral("drag %1 200 %1 1000 %2").arg(TableX).arg(DragMs));
}

QList<ListRow> readAllRows(AppDriver& app, bool withCount)
{
    // Rows seen again after a drag fall on the same number, and the map returns them in ascending
    // order.
    QMap<int, ListRow> seen;
    int unchanged = 0;
    while (unchanged < 1) {
        const qsizetype before = seen.size();
        for (const ListRow& r : rowsInTexts(app.texts(), withCount))
            seen.insert(r.number, r);
        unchanged = seen.size() == before ? unchanged + 1 : 0;
        app.send(QStringLiteral("drag %1 900 %1 250 %2").arg(TableX).arg(DragMs));
    }
    return seen.values();
}

// If the text occurs more than once, the last item in the scene is tapped, at its centre: x 100
// and width 40 give 120. Returns false when the text is not there.
bool tapText(AppDriver& app, const QString& text)
{
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items[i].toObject();
        if (item.value(QStringLiteral("text")).toString() != text)
            continue;
        const double x = item.value(QStringLiteral("x")).toDouble() + item.value(QStringLiteral("w")).toDouble() / 2;
        const double y = item.value(QStringLiteral("y")).toDouble() + item.value(QStringLiteral("h")).toDouble() / 2;
        return e2e::ok(app.send(QStringLiteral("tap %1 %2").arg(x).arg(y)));
    }
    return false;
}

bool scrollToText(AppDriver& app, const QString& text)
{
    // Each drag covers 300 while the visible band is 840 high, so an item should not pass through
    // it between two looks. A text above the starting point is not found.
    for (int k = 0; k < 40; ++k) {
        const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
        for (const QJsonValue& v : items) {
            const QJsonObject item = v.toObject();
            const double y = item.value(QStringLiteral("y")).toDouble();
            if (item.value(QStringLiteral("text")).toString() == text && y > VisibleTop && y < VisibleBottom)
                return true;
        }
        app.send(QStringLiteral("drag %1 800 %1 500 %2").arg(TableX).arg(DragMs));
    }
    return false;
}

QList<Card> visibleCards(AppDriver& app)
{
    const QStringList t = app.texts();
    QList<Card> cards;
    for (qsizetype i = 0; i + 2 < t.size(); ++i) {
        if (t[i] != QStringLiteral("•"))
            continue;
        for (qsizetype j = i + 3; j < t.size(); ++j) {
            // With White at the bottom rank 8 is on top, so the rank label met first tells which
            // way the board is turned.
            if (t[j] == QStringLiteral("8") || t[j] == QStringLiteral("1")) {
                cards.append({t[i + 1] + u'|' + t[i + 2], t[j] == QStringLiteral("8")});
                break;
            }
        }
    }
    return cards;
}

QList<Card> allCards(AppDriver& app)
{
    QList<Card> cards;
    int unchanged = 0;
    // Two passes in a row without a new card are needed to stop. Cards with the same players text
    // count as one, and the first reading is kept.
    while (unchanged < 2) {
        const qsizetype before = cards.size();
        for (const Card& c : visibleCards(app)) {
            const bool seen =
                std::any_of(cards.begin(), cards.end(), [&c](const Card& d) { return d.players == c.players; });
            if (!seen)
                cards.append(c);
        }
        unchanged = cards.size() == before ? unchanged + 1 : 0;
        app.send(QStringLiteral("drag %1 980 %1 150 %2").arg(TableX).arg(DragMs));
    }
    return cards;
}

// Links every entry beside the path and creates only the folders on it. For "a/b.txt" the folder a
// is made new, its other entries are linked and b.txt is written. If a were a link, the write
// would land in the real resources. The folders must exist there, and dir must not yet contain any
// of the names.
bool resourcesWithFile(const QString& dir, const QString& relPath, const QByteArray& content)
{
    QDir real(AppDriver::resourcesPath());
    QDir mine(dir);
    const QStringList parts = relPath.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        for (const QFileInfo& entry : real.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.fileName() != parts[i] && !QFile::link(entry.absoluteFilePath(), mine.filePath(entry.fileName())))
                return false;
        }
        if (i + 1 == parts.size())
            break;
        if (!mine.mkdir(parts[i]) || !real.cd(parts[i]) || !mine.cd(parts[i]))
            return false;
    }
    QFile f(mine.filePath(parts.last()));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Numbers the years from 1 in ascending order, as the rows on screen are numbered. The list is
// empty if the database cannot be opened.
QList<ListRow> yearRowsBySql(const QString& dbPath)
{
    database::Database db;
    QList<ListRow> rows;
    if (!db.open(dbPath, database::Access::ReadOnly))
        return rows;
    db.query(QStringLiteral("SELECT trim(date) AS y, count(*) AS n FROM parties WHERE length(trim(date)) = 4 "
                            "GROUP BY y ORDER BY y"),
             {}, [&rows](const database::Record& r) {
                 rows.append({int(rows.size()) + 1, r.text(QStringLiteral("y")), r.value(QStringLiteral("n")).toInt()});
                 return true;
             });
    return rows;
}

QList<ListRow> openingRowsBySql(const QString& dbPath)
{
    database::Database db;
    QMap<QString, int> byName;
    if (!db.open(dbPath, database::Access::ReadOnly))
        return {};
    db.query(QStringLiteral("SELECT substr(trim(eco), 1, 3) AS code, count(*) AS n FROM parties "
                            "WHERE length(substr(trim(eco), 1, 3)) = 3 GROUP BY code"),
             {}, [&byName](const database::Record& r) {
                 // Several codes can share a name, so their counts are added up here: B20 and B99
                 // both go to "Sicilian defence". The map also sorts by name, which gives the row
                 // numbers below.
                 byName[ecoToText(r.text(QStringLiteral("code")))] += r.value(QStringLiteral("n")).toInt();
                 return true;
             });
    QList<ListRow> rows;
    for (auto it = byName.begin(); it != byName.end(); ++it)
        rows.append({int(rows.size()) + 1, it.key(), it.value()});
    return rows;
}

} // namespace historye2e
