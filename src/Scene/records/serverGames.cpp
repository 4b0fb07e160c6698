/*
 * Converts one line of a game export into the flat record that the game cards use. recordFromLine
 * filters out lines that are no game and passes the parsed object to recordFromGame, which lifts
 * nested players, opening and clock values to top-level keys. Lookups check the JSON type first,
 * so a malformed field is treated like a missing one and does not stop the conversion.
 */
#include "serverGames.h"

#include "L10n.h"

#include <QJsonDocument>

namespace servergames {
namespace {

// Gives an empty object when the key is missing or holds something else, so lookups can be chained
// without checks in between.
QJsonObject objectAt(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isObject() ? v.toObject() : QJsonObject();
}

bool has(const QJsonObject& o, const char* key, QJsonValue::Type type)
{
    return o.value(QLatin1String(key)).type() == type;
}

// A number as the server writes it: whole numbers without a decimal point.
QString numberText(double value)
{
    // Up to 15 significant digits: 1850.0 gives "1850", while a larger whole number would switch
    // to exponent form.
    return QString::number(value, 'g', 15);
}

struct Side {
    QString name;
    // Starts as an empty text rather than a JSON null, so an anonymous player's rating is "".
    QJsonValue rating = QString();
    QString ratingDiff;
};

// A user takes precedence over an aiLevel. A side with neither, including one missing from the
// game, becomes "Anonymous" with empty rating fields.
Side sideOf(const QJsonObject& side, Titles titles)
{
    Side out;
    if (has(side, "user", QJsonValue::Object)) {
        const QJsonObject user = objectAt(side, "user");
        out.name = user.value(QLatin1String("name")).toString();
        const bool provisional = side.value(QLatin1String("provisional")).toBool(false);
        const QString title = titles == Titles::Shown ? user.value(QLatin1String("title")).toString() : QString();
        const bool numeric = has(side, "rating", QJsonValue::Double);
        // With neither mark the rating stays a number: 1850 is stored as 1850. Provisional gives
        // the text "1850?", a shown title "GM 1850", and both together "GM 1850?".
        if (!provisional && title.isEmpty()) {
            out.rating = numeric ? side.value(QLatin1String("rating")) : QJsonValue(QString());
        } else {
            QString text = numeric ? numberText(side.value(QLatin1String("rating")).toDouble()) : QString();
            if (provisional)
                text += QLatin1Char('?');
            if (!title.isEmpty())
                text = title + QLatin1Char(' ') + text;
            out.rating = text;
        }
        if (has(side, "ratingDiff", QJsonValue::Double)) {
            const QString diff = numberText(side.value(QLatin1String("ratingDiff")).toDouble());
            // The leading blank lets the text follow the rating directly: 5 gives " (+5)", -7
            // gives " (-7)" and 0 gives " (+0)".
            out.ratingDiff = QStringLiteral(" (") + (diff.startsWith(QLatin1Char('-')) ? diff : QLatin1Char('+') + diff)
                + QLatin1Char(')');
        }
    } else if (has(side, "aiLevel", QJsonValue::Double)) {
        out.name = QStringLiteral("AI");
        // The computer's level takes the place of the rating, with the word "Level" passed through
        // runText; level 3 reads "Level 3" if that word comes back unchanged.
        out.rating = runText(QStringLiteral("Level")) + QLatin1Char(' ')
            + numberText(side.value(QLatin1String("aiLevel")).toDouble());
    } else {
        out.name = QStringLiteral("Anonymous");
    }
    return out;
}

// Leaves the target untouched when the source value is missing or of another type, so a reader of
// the record can tell absent from empty.
void copyIf(QJsonObject& to, const char* toKey, const QJsonObject& from, const char* fromKey, QJsonValue::Type type)
{
    if (has(from, fromKey, type))
        to.insert(QLatin1String(toKey), from.value(QLatin1String(fromKey)));
}

} // namespace

QJsonObject recordFromGame(const QJsonObject& game, Titles titles)
{
    QJsonObject r;
    copyIf(r, "id", game, "id", QJsonValue::String);
    const QJsonObject players = objectAt(game, "players");
    const Side white = sideOf(objectAt(players, "white"), titles);
    const Side black = sideOf(objectAt(players, "black"), titles);
    // The six player fields are inserted in every case, empty where nothing is known, unlike the
    // fields that go through copyIf.
    r.insert(QStringLiteral("whiteName"), white.name);
    r.insert(QStringLiteral("whiteRating"), white.rating);
    r.insert(QStringLiteral("whiteRatingDiff"), white.ratingDiff);
    r.insert(QStringLiteral("blackName"), black.name);
    r.insert(QStringLiteral("blackRating"), black.rating);
    r.insert(QStringLiteral("blackRatingDiff"), black.ratingDiff);
    copyIf(r, "createdAt", game, "createdAt", QJsonValue::Double);
    copyIf(r, "lastMoveAt", game, "lastMoveAt", QJsonValue::Double);
    copyIf(r, "status", game, "status", QJsonValue::String);
    copyIf(r, "winner", game, "winner", QJsonValue::String);
    if (has(game, "opening", QJsonValue::Object)) {
        const QJsonObject opening = objectAt(game, "opening");
        copyIf(r, "eco", opening, "eco", QJsonValue::String);
        copyIf(r, "name", opening, "name", QJsonValue::String);
    }
    if (has(game, "clock", QJsonValue::Object)) {
        const QJsonObject clock = objectAt(game, "clock");
        copyIf(r, "clockInitial", clock, "initial", QJsonValue::Double);
        copyIf(r, "clockIncrement", clock, "increment", QJsonValue::Double);
    }
    copyIf(r, "pgn", game, "pgn", QJsonValue::String);
    copyIf(r, "lastFen", game, "lastFen", QJsonValue::String);
    // A game from a position: its moves start there, not at the start position.
    copyIf(r, "initialFen", game, "initialFen", QJsonValue::String);
    // Also always present: a game without moves gets an empty text.
    r.insert(QStringLiteral("moves"), game.value(QLatin1String("moves")).toString());
    return r;
}

std::optional<QJsonObject> recordFromLine(const QByteArray& line, Titles titles)
{
    // Blank lines end here, before the parser sees them.
    if (line.trimmed().size() <= 1)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // The status test tells games from other objects: {"error":"x"} is valid JSON but gives no
    // record.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(QLatin1String("status")).isString())
        return std::nullopt;
    return recordFromGame(doc.object(), titles);
}

} // namespace servergames
