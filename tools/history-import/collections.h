#pragma once
// Builds the app's historical collections from the players' PGN files with
// the app's own import: per key the archive "Scene/history_old/<key>.zip"
// (the PGN with the player's spellings made one), the archive
// "Scene/history/<key>.zip" (the imported database and the PGN), then the
// player list and the title map. A game that the import refuses fails the
// build.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct CollectionEntry {
    QString key;          // file stem; letters, digits, "_" and "-" only
    QString title;        // shown in the library
    QString name;         // the player's name as the records write it
    QStringList spellings;// the player's names in his file, made `name` (may be none)
};

// The hand-made table, one JSON object per line, in the library's order.
std::optional<QList<CollectionEntry>> readCollectionTable(const QString& path, QString* error);

// The PGN with every White or Black tag value that is one of the spellings
// replaced by the name; every other byte stays.
QByteArray normaliseSpellings(const QByteArray& pgn, const CollectionEntry& entry);

// Writes a zip archive with these entries (name, content), replacing the file
// only once it is complete. Entry times are fixed, so equal input gives an
// equal archive.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries, QString* error);

// Games of a PGN counted by tag sections (a section starts at an Event tag)
// and those of them with a line that holds both "1." and "2.", which the
// import takes; the others it skips by rule.
struct GameCount {
    int games = 0;
    int withMovetextPair = 0;
};
GameCount countGames(const QByteArray& pgn);

struct BuildReport {
    bool ok = true;
    QStringList errors;
    int games = 0, taken = 0, skippedByRule = 0, repeated = 0, rows = 0;
};
using LogFn = std::function<void(const QString&)>;
// Builds every collection of the table from sourceDir into outDir (the
// resource directory: Scene/history and Scene/history_old below it).
BuildReport buildCollections(const QString& sourceDir, const QList<CollectionEntry>& table,
                             const QString& outDir, const LogFn& log);
