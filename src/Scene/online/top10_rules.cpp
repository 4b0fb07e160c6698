#include "top10_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace top10rules {

namespace {

const char* const GoMark = "❯";

// A field that is missing or of another type stays unset, so the row simply lacks that text.
TopPlayerEntry playerEntry(const QJsonObject& player, const QString& speed, int place)
{
    TopPlayerEntry e;
    e.speed = speed;
    e.num = place;
    if (player.value(QStringLiteral("title")).isString())
        e.title = player.value(QStringLiteral("title")).toString();
    if (player.value(QStringLiteral("username")).isString())
        e.username = player.value(QStringLiteral("username")).toString();
    // Each missing step yields an empty object, so the chain needs no checks between: without
    // "perfs" or the speed's entry the value is undefined and fails the isDouble() test.
    const QJsonValue rating = player.value(QStringLiteral("perfs")).toObject().value(speed).toObject().value(
        QStringLiteral("rating"));
    if (rating.isDouble())
        e.rating = rating.toInt();
    e.go = QString::fromUtf8(GoMark);
    return e;
}

} // namespace

// Neither isHeader nor speed is written; a caller that needs the speed passes it separately.
QJsonObject TopPlayerEntry::toJson() const
{
    QJsonObject o;
    if (num)
        o.insert(QStringLiteral("num"), *num);
    if (title)
        o.insert(QStringLiteral("title"), *title);
    if (username)
        o.insert(QStringLiteral("username"), *username);
    if (rating)
        o.insert(QStringLiteral("rating"), *rating);
    if (go)
        o.insert(QStringLiteral("go"), *go);
    return o;
}

const QStringList& topSpeeds()
{
    static const QStringList speeds{QStringLiteral("bullet"), QStringLiteral("blitz"), QStringLiteral("rapid"),
                                    QStringLiteral("classical")};
    return speeds;
}

void TopPlayerReader::addLine(const QString& line)
{
    if (line.size() <= 1)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject answer = doc.object();
    for (int s = 0; s < int(topSpeeds().size()); ++s) {
        const QString& speed = topSpeeds()[s];
        const QJsonValue list = answer.value(speed);
        // Leaves what an earlier line set for this speed.
        if (!list.isArray())
            continue;
        QList<TopPlayerEntry>& rows = m_bySpeed[s];
        // Emptied first, so a repeated speed replaces its rows instead of adding a second header.
        // An empty array still leaves the header row.
        rows.clear();
        TopPlayerEntry header;
        header.isHeader = true;
        header.speed = speed;
        header.title = speed.toUpper();
        rows.append(header);
        const QJsonArray players = list.toArray();
        // The place is the position in the array, and the limit counts positions too. If the third
        // element is no object, the rows show places 1, 2 and 4, with nothing moved up.
        for (int i = 0; i < players.size() && i < TopPlayersPerSpeed; ++i)
            if (players[i].isObject())
                rows.append(playerEntry(players[i].toObject(), speed, i + 1));
    }
}

QList<TopPlayerEntry> TopPlayerReader::entries() const
{
    QList<TopPlayerEntry> all;
    for (const QList<TopPlayerEntry>& rows : m_bySpeed)
        all += rows;
    return all;
}

} // namespace top10rules
