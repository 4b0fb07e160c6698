/*
 * Turns a stream line into the values the game screen shows, and compares FENs by their fields.
 * gameFullOf filters the line, then readGameFull combines the name, rating, clock and start
 * position helpers into one Players record. The functions keep no state, and missing JSON members
 * fall back to defaults instead of failing.
 */
#include "board_rules.h"

#include "L10n.h"
#include "chessengine_brask.h"
#include "menu_rules.h"
#include "seek_rules.h"
#include "streamTail.h"

namespace boardrules {
namespace {

// A null or missing name counts as the AI; an empty string is still a player's name.
bool isAi(const QJsonObject& player) { return !player.value(QLatin1String("name")).isString(); }

} // namespace

std::optional<QJsonObject> gameFullOf(const QString& line)
{
    std::optional<QJsonObject> object = decodeStreamLine(line);
    if (!object || object->value(QLatin1String("type")).toString() != QLatin1String("gameFull"))
        return std::nullopt;
    return object;
}

QString playerName(const QJsonObject& player)
{
    return isAi(player) ? QStringLiteral("AI") : player.value(QLatin1String("name")).toString();
}

QString playerRating(const QJsonObject& player)
{
    if (isAi(player))
        return runText(QStringLiteral("Level")) + QLatin1Char(' ')
               + QString::number(player.value(QLatin1String("aiLevel")).toInteger());
    return seekrules::titledRating(player.value(QLatin1String("title")).toString(),
                               player.value(QLatin1String("rating")).toInteger(),
                               player.value(QLatin1String("provisional")).toBool());
}

Players readGameFull(const QJsonObject& full, const QString& gamerName)
{
    const QJsonObject white = full.value(QLatin1String("white")).toObject();
    const QJsonObject black = full.value(QLatin1String("black")).toObject();
    Players players;
    // Without the isAi test a nameless side would read as "" and match an empty gamerName. The
    // comparison is case-sensitive, and no match leaves youWhite false.
    players.youWhite = !isAi(white) && white.value(QLatin1String("name")).toString() == gamerName;
    players.whiteName = playerName(white);
    players.whiteRating = playerRating(white);
    players.blackName = playerName(black);
    players.blackRating = playerRating(black);
    // A null clock leaves initClock unset, which BoardScreen::take answers by aborting the game.
    const QJsonValue clock = full.value(QLatin1String("clock"));
    if (clock.isObject())
        players.initClock = int(menurules::clockMs(clock.toObject().value(QLatin1String("initial")), 0));
    players.initialFen = initialPosition(full.value(QLatin1String("initialFen")).toString());
    return players;
}

QString initialPosition(const QString& initialFen)
{
    const QString fen = initialFen.trimmed();
    return fen.isEmpty() || fen == QLatin1String("startpos") ? QString::fromLatin1(kStartFen) : fen;
}

bool samePosition(const QString& a, const QString& b)
{
    // Fields 0 to 2 only: positions ending "w KQkq - 0 1" and "w KQkq e3 4 9" are the same if
    // their placements match.
    return a.simplified().section(QLatin1Char(' '), 0, 2) == b.simplified().section(QLatin1Char(' '), 0, 2);
}

bool blackMovesFirst(const QString& fen)
{
    // A FEN without a second field gives false, as if White moved first.
    return fen.simplified().section(QLatin1Char(' '), 1, 1) == QLatin1String("b");
}

} // namespace boardrules
