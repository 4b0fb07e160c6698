/*
 * Holds the lobby's decisions as functions of their arguments, without widgets or requests. The
 * body builders turn settings into form text, and judgeEventLine() reduces a stream line to an id,
 * a kind and a printable text, or to None. AcceptGate is the one part with state: admit() and
 * answered() must be called in pairs, or no further challenge is accepted.
 */
#include "seek_rules.h"

#include "requests.h"
#include "streamTail.h"

#include <QJsonDocument>

namespace seekrules {
namespace {

bool playedSpeed(const QString& speed)
{
    return speed == QLatin1String("blitz") || speed == QLatin1String("rapid") || speed == QLatin1String("classical");
}

// The variant key of a challenge: under challenge.variant, in the shape
// without it under game.variant; "" when neither names one.
QString variantOf(const QJsonObject& challenge, const QJsonObject& game)
{
    // The fallback depends on the key being present, not on its value: a challenge.variant without
    // a "key" gives "" and game.variant is not looked at.
    const QJsonValue variant = challenge.contains(QLatin1String("variant")) ? challenge.value(QLatin1String("variant"))
                                                                             : game.value(QLatin1String("variant"));
    return variant.toObject().value(QLatin1String("key")).toString();
}

QString withoutFullId(QJsonObject line)
{
    // toObject() returns a copy, so the shortened game has to be put back into the line.
    QJsonObject game = line.value(QLatin1String("game")).toObject();
    if (game.contains(QLatin1String("fullId"))) {
        game.remove(QLatin1String("fullId"));
        line.insert(QLatin1String("game"), game);
    }
    return QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<int> rangeCentre(int humanMode, int humanRatingRange, int minutes, int rapid, int classical)
{
    if (humanMode != 1 || humanRatingRange != 1)
        return std::nullopt;
    // Only exactly 30 minutes counts as classical here; 20 or 45 minutes are centred on the rapid
    // rating.
    return minutes == ClassicalMinutes ? classical : rapid;
}

// Mode 1, 10 minutes, increment 5 and centre 1500 give rated=true, time=10, increment=5 and
// ratingRange=1400-1600. Without a centre the range field is left out. If formBody() yields
// nothing, the body is empty.
QByteArray seekBody(int humanMode, int minutes, int increment, std::optional<int> centre)
{
    QList<FormField> fields{{QStringLiteral("rated"), humanMode == 0 ? QStringLiteral("false") : QStringLiteral("true")},
                            {QStringLiteral("time"), qint64(minutes)},
                            {QStringLiteral("increment"), qint64(increment)}};
    if (centre)
        fields.append({QStringLiteral("ratingRange"),
                       QStringLiteral("%1-%2").arg(*centre - RatingRangeHalf).arg(*centre + RatingRangeHalf)});
    return formBody(fields).value_or(QByteArray());
}

// The limit is in seconds, while seekBody() takes minutes: five minutes are 300 here and 5 there.
QByteArray aiBody(int level, int seconds, int increment, const QString& side)
{
    return formBody({{QStringLiteral("level"), qint64(level)},
                     {QStringLiteral("clock.limit"), qint64(seconds)},
                     {QStringLiteral("clock.increment"), qint64(increment)},
                     {QStringLiteral("color"), side}})
        .value_or(QByteArray());
}

QString titledRating(const QString& title, qint64 rating, bool provisional)
{
    QString text = QString::number(rating);
    if (provisional)
        text += QLatin1Char('?');
    return title.isEmpty() ? text : title + QLatin1Char(' ') + text;
}

QString ratingText(const QJsonObject& account)
{
    // Missing levels turn into empty objects, so an account without a rapid rating shows "0".
    const QJsonObject rapid = account.value(QLatin1String("perfs")).toObject().value(QLatin1String("rapid")).toObject();
    return titledRating(account.value(QLatin1String("title")).toString(),
                        rapid.value(QLatin1String("rating")).toInteger(), rapid.value(QLatin1String("prov")).toBool());
}

EventLine judgeEventLine(const QString& line)
{
    EventLine judged;
    const std::optional<QJsonObject> object = decodeStreamLine(line);
    if (!object)
        return judged;
    const QString type = object->value(QLatin1String("type")).toString();
    const QJsonObject game = object->value(QLatin1String("game")).toObject();
    if (type == QLatin1String("gameStart")) {
        judged.id = game.value(QLatin1String("id")).toString();
        judged.fen = game.value(QLatin1String("fen")).toString();
        // The id and fen are already filled in, so a refused line returns a fresh None instead of
        // judged.
        if (!playedSpeed(game.value(QLatin1String("speed")).toString()) || judged.id.isEmpty())
            return {};
        judged.kind = LineKind::GameStart;
    } else if (type == QLatin1String("challenge")) {
        const QJsonObject challenge = object->value(QLatin1String("challenge")).toObject();
        const QJsonValue direction = challenge.value(QLatin1String("direction"));
        const QString speed = challenge.contains(QLatin1String("speed"))
                                  ? challenge.value(QLatin1String("speed")).toString()
                                  : game.value(QLatin1String("speed")).toString();
        judged.id = challenge.value(QLatin1String("id")).toString();
        // The stream also announces the user's own outgoing challenges.
        const bool incoming = direction.isUndefined() || direction.isNull() || direction.toString() == QLatin1String("in");
        if (!playedSpeed(speed) || !incoming || judged.id.isEmpty() || !playableVariant(variantOf(challenge, game)))
            return {};
        judged.kind = LineKind::Challenge;
    } else {
        return judged;
    }
    // Reached only by lines the lobby acts on; for the others printable stays empty.
    judged.printable = withoutFullId(*object);
    return judged;
}

bool playableVariant(const QString& key)
{
    // An empty key, from a challenge that names no variant, is refused too.
    return key == QLatin1String("standard") || key == QLatin1String("fromPosition");
}

// If A is admitted, B is refused while A runs. If A's answer is "not taken", C may be admitted; if
// it is "taken", all are refused until newSearch().
bool AcceptGate::admit()
{
    if (m_running || m_taken)
        return false;
    m_running = true;
    return true;
}

void AcceptGate::answered(bool taken)
{
    // newSearch() does not clear m_running: an accept left from the last search blocks new ones
    // until it is answered, and if it was taken, the new search accepts nothing more.
    m_running = false;
    m_taken = m_taken || taken;
}

} // namespace seekrules
