#pragma once
// What the app writes into the documents directory, named in one place, and
// the start-up cleanup of what an interrupted write of it left there.
#include <QString>

namespace documents {

// Written whole beside themselves and renamed (storage::writeFile).
inline const QString SettingsFile = QStringLiteral("settings.json");
inline const QString SavesFile = QStringLiteral("saves.json");
inline const QString FavoritesFile = QStringLiteral("favorites.txt");

// Resource folders of the collection archives "<key>.zip". Their entries
// "<key>.db" and "<key>.pgn" (only "<key>.pgn" of the earlier archives) are
// unpacked into the documents directory the same way.
inline const QString CollectionArchives = QStringLiteral("Scene/history/");
inline const QString EarlierArchives = QStringLiteral("Scene/history_old/");

// Whether the app writes the documents file of this name through a
// temporary copy beside it.
bool isWrittenWhole(const QString& name);

// Removes the temporary copies of those files and the partial files of
// downloads that a kill left behind; a name that only looks like one stays.
// Returns how many went.
int removeLeftovers();

} // namespace documents
