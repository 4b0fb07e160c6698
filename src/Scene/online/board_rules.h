#pragma once
// What the game-start step reads from a game's "gameFull" line: the players
// as the game screen shows them and the clock.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace boardrules {

struct Players {
    bool youWhite = false;
    QString whiteName, blackName;
    QString whiteRating, blackRating;
    std::optional<int> initClock; // ms; none for a game without a clock
    QString initialFen;           // the game's first position as a FEN
};

// The line as a "gameFull" object, or nothing.
std::optional<QJsonObject> gameFullOf(const QString& line);
// A side without a name is the server's AI: "AI" and "Level N".
QString playerName(const QJsonObject& player);
QString playerRating(const QJsonObject& player);
Players readGameFull(const QJsonObject& full, const QString& gamerName);

// A gameFull's initialFen as a FEN: "startpos" (or none) is the standard start.
QString initialPosition(const QString& initialFen);
// Whether two FENs give the same placement, side to move and castling rights.
bool samePosition(const QString& a, const QString& b);
bool blackMovesFirst(const QString& fen);

} // namespace boardrules
