#pragma once
// Server game objects (one line of a user's game export) as game records,
// for the server game list and the single-game overlay.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace servergames {

// The list puts a player's title in front of the rating; the overlay does not.
enum class Titles { Shown, Left };

// The record of one game object: absent fields stay absent, a plain rating
// stays a number, one with "?" or a title becomes text. A value of the wrong
// JSON type counts as absent.
QJsonObject recordFromGame(const QJsonObject& game, Titles titles);

// One line of the export: nothing for a line of at most one character, one
// that does not decode as a JSON object, or one without a text `status`.
std::optional<QJsonObject> recordFromLine(const QByteArray& line, Titles titles);

} // namespace servergames
