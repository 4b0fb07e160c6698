/*
 * Turns the lines of a PGN file into games with a final position and stores them. ImportReader
 * gathers tags and move tokens until the next Date line, or finish, closes the game; takeGame then
 * resolves the moves to coordinates and replays them on the engine. The engine's state is global,
 * so games are replayed strictly one after another.
 */
#include "historyImport.h"

#include "ECO.h"
#include "chessengine_brask.h"
#include "functions.h"
#include "historyDb.h"

ImportReader::ImportReader(QString title, QString key, ConsoleFn console)
    : m_title(std::move(title)), m_key(std::move(key)), m_console(std::move(console))
{
}

void ImportReader::addLine(const QString& rawLine)
{
    if (rawLine.size() <= 1)
        return;
    const QString line = pgn::cleanLine(rawLine);
    if (pgn::isSiteLine(line)) {
        m_previousSite = m_site;
        m_site = pgn::siteValue(line);
    }
    if (pgn::isDateLine(line)) {
        // The next game's Site line has been read by now: the game closed
        // here keeps the site before it.
        if (m_movetext)
            takeGame(m_previousSite);
        m_date = pgn::dateValue(line);
    }
    // Comes after the date check: takeGame clears the tags, and a tag read before it would be
    // lost.
    m_tags.readLine(line);
    if (pgn::opensMovetext(line))
        m_movetext = true;
    if (m_movetext && pgn::isMovetextLine(line))
        pgn::addMovetextLine(line, m_tokens);
}

void ImportReader::finish()
{
    // No Site line has followed the last game, so m_site is still its own.
    if (m_movetext)
        takeGame(m_site);
}

bool collectionWhiteAtBottom(const QString& title, const QString& key, const CollectionRecord& record)
{
    // For these keys any winner text other than "white", also an empty one, puts black at the
    // bottom.
    if (key == QLatin1String("64_great_games") || key == QLatin1String("2724_immortal_games"))
        return record.winner == QLatin1String("white");
    return record.whiteName == title;
}

void ImportReader::takeGame(const QString& site)
{
    ImportedGame game;
    CollectionRecord& r = game.record;
    r.id = int(m_games.size()) + 1;
    r.site = site;
    r.date = m_date;
    // Names are trimmed so that the card's orientation by name works for
    // files that write a blank after a name.
    r.whiteName = m_tags.white.trimmed();
    r.blackName = m_tags.black.trimmed();
    r.winner = pgn::winnerOfResult(m_tags.result);
    r.status = pgn::statusOfResult(m_tags.result);
    r.eco = m_tags.eco;
    r.name = m_tags.name;
    r.moves = pgn::movesOfTokens(m_tokens.list);
    // Needs the trimmed name and the winner set above, and decides the orientation in which the
    // moves are resolved.
    game.whiteAtBottom = collectionWhiteAtBottom(m_title, m_key, r);
    const QStringList coordinates = resolveCollectionMoves(r.moves, game.whiteAtBottom, &game.resolved);
    if (m_console)
        m_console(QString::number(r.id));
    // m_games is empty only for the first game, so the tables are built once per reader; the
    // append has to stay below this call.
    r.fen = replayOnEngine(game, coordinates, m_console, &game.engineRefused, m_games.isEmpty());
    m_games.append(std::move(game));
    clearGame();
}

// m_site is kept, since a game closed by a Date line has already been followed by the next game's
// Site line.
void ImportReader::clearGame()
{
    m_movetext = false;
    m_tokens.clear();
    m_date.clear();
    m_tags.clear();
}

QString replayOnEngine(const ImportedGame& game, const QStringList& coordinateMoves, const ConsoleFn& console,
                       QStringList* refused, bool resetTables)
{
    StartFen = QString::fromLatin1(kStartFen);
    UnmakeEngineMoves.clear();
    // The tables that InitializeEval and ResetBraskGame build are the same
    // for every game (fixed seed); building them once per import keeps the
    // replay of a large collection fast. Every game starts from the FEN.
    if (resetTables) {
        InitializeEval();
        ResetBraskGame();
    }
    InitializeFromFen(StartFen);
    bool failed = false;
    QStringList made;
    made.reserve(coordinateMoves.size());
    // The loop goes on after a gap so that each one is reported: "e2e4", "", "g1f3" prints ply 2,
    // plays the other two and returns "".
    for (int ply = 0; ply < coordinateMoves.size(); ++ply) {
        const QString& move = coordinateMoves.at(ply);
        if (!move.isEmpty()) {
            made.append(move);
            continue;
        }
        failed = true;
        if (console)
            console(QString::number(game.record.id) + QLatin1Char('\t') + QString::number(ply + 1)
                    + QStringLiteral("\tnil"));
    }
    MakeEngineMoveList(made, refused);
    return failed ? QString() : StartFen;
}

QList<ImportedGame> importCollection(const QString& pgnPath, const QString& dbPath, const QString& title,
                                     const QString& key, const ConsoleFn& console, bool* opened)
{
    ImportReader reader(title, key, console);
    const bool ok = pgn::readLines(pgnPath, [&reader](const QString& line) {
        reader.addLine(line);
        return true;
    });
    if (opened)
        *opened = ok;
    if (!ok)
        return {};
    reader.finish();
    // Without a game the writer is not called, so an earlier database keeps its table.
    if (!reader.games().isEmpty())
        writeHistoryDb(dbPath, reader.games(), console);
    return reader.games();
}
