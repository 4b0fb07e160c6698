#pragma once
// The single-game overlay "party": the first game of the last game-list
// download, its players, time control, date, result and opening above a
// board in the game's start position.
#include "scenes.h"

#include <QDateTime>
#include <QJsonObject>
#include <optional>

class PartyScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
};

namespace party {
// The first usable game of "games.txt" (its record without titles, pgn and
// final position), or nothing when the file is missing or holds none.
std::optional<QJsonObject> firstGame();
// "14.11.2023 22:23": day and month without leading zeros, local time.
QString dateText(const QDateTime& at);
} // namespace party
