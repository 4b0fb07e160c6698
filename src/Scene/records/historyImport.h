#pragma once
// The collection import without display: reads a collection's PGN lines,
// takes every game whose movetext began, resolves and replays its moves on
// the position engine for the final position, and writes the table parties
// of "history.db". The screen historyPartyListCreate and the collection
// build tool both run it.
#include "collectionRecord.h"
#include "resolver.h"
#include "pgnLines.h"

#include <QList>
#include <QString>
#include <functional>

struct ImportedGame {
    CollectionRecord record; // fen "" when a ply has no coordinate move
    ResolvedGame resolved;   // for the card, in its orientation
    bool whiteAtBottom = true;
    QStringList engineRefused; // coordinate moves the engine did not make
};

using ConsoleFn = std::function<void(const QString&)>;

class ImportReader {
public:
    // title orients the cards (white at the bottom when it equals the game's
    // white name, or by winner for the two winner-oriented keys).
    ImportReader(QString title, QString key, ConsoleFn console);
    void addLine(const QString& rawLine);
    // Takes the last game when its movetext began.
    void finish();
    const QList<ImportedGame>& games() const { return m_games; }

private:
    void takeGame(const QString& site);
    void clearGame();

    QString m_title, m_key;
    ConsoleFn m_console;
    QList<ImportedGame> m_games;
    QString m_site, m_previousSite;
    QString m_date;
    pgn::GameTags m_tags;
    bool m_movetext = false;
    pgn::Tokens m_tokens;
};

// Resolves the moves in the card's orientation into `resolved` and gives one
// coordinate move text per ply ("" for a ply that resolved nothing).
QStringList resolveCollectionMoves(const QString& moves, bool whiteAtBottom, ResolvedGame* resolved);

// Whether a collection's cards put white at the bottom for this record.
bool collectionWhiteAtBottom(const QString& title, const QString& key, const CollectionRecord& record);

// Replays the resolved plies on the position engine from the start position.
// Returns the engine FEN, or "" when a ply had no coordinate move (one console
// line "<id>\t<ply>\tnil" each). Moves the engine refuses go to `refused`.
// resetTables runs the whole engine reset sequence first.
QString replayOnEngine(const ImportedGame& game, const QStringList& coordinateMoves, const ConsoleFn& console,
                       QStringList* refused, bool resetTables = true);

// Writes every game with a fen into the table parties of the database at
// path (created when missing; the table dropped and created again), removes
// rows that repeat an earlier row's fen, prints "emptyFenCount = \t<n>" and
// vacuums. Values are bound as text. Returns the number of games without fen.
int writeHistoryDb(const QString& path, const QList<ImportedGame>& games, const ConsoleFn& console);

// Removes from the database at path the rows that repeat an earlier row in
// all eight data columns, then vacuums. A missing file is left missing, and a
// file without the table parties stays as it is. False when nothing ran.
bool removeDoubleRows(const QString& path);

// Reads the PGN file at pgnPath and imports it; "history.db" goes to dbPath
// unless no game was taken. Returns the games taken (empty when the file
// cannot be opened or holds none).
QList<ImportedGame> importCollection(const QString& pgnPath, const QString& dbPath, const QString& title,
                                     const QString& key, const ConsoleFn& console, bool* opened = nullptr);
