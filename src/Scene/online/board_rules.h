#pragma once
// What the game-start step reads from a game's "gameFull" line: the players
// as the game screen shows them and the clock.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace gamestart {

struct Players {
    bool youWhite = false;
    QString whiteName, blackName;
    QString whiteRating, blackRating;
    std::optional<int> initClock; // ms; none for a game without a clock
};

// The line as a "gameFull" object, or nothing.
std::optional<QJsonObject> gameFullOf(const QString& line);
// A side without a name is the server's AI: "AI" and "Level N".
QString playerName(const QJsonObject& player);
QString playerRating(const QJsonObject& player);
Players readGameFull(const QJsonObject& full, const QString& gamerName);

} // namespace gamestart
