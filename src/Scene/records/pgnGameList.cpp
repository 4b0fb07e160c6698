/*
 * Holds one game at a time while the lines come in and turns it into a card record. A game's end
 * shows only at the next Date line, so addLine() records the held game there, before the new date
 * replaces the one passes() tests, and finish() records the game still held at the end. Moves are
 * collected only while passes() is true, so the tag it tests has to come before them.
 */
#include "pgnGameList.h"

#include "ECO.h"
#include "functions.h"

PgnGameListReader::PgnGameListReader(PgnListFilter filter) : m_filter(std::move(filter))
{
    m_clock.start();
}

bool PgnGameListReader::passes() const
{
    if (m_filter.fromHistory)
        return true;
    if (m_filter.filterDate.isEmpty())
        return false;
    return m_filter.isNotECO ? m_date == m_filter.filterDate : m_tags.name == m_filter.filterDate;
}

bool PgnGameListReader::addLine(const QString& rawLine)
{
    if (m_stopped)
        return false;
    if (rawLine.size() <= 1)
        return true;
    const QString line = pgn::cleanLine(rawLine);
    if (pgn::isSiteLine(line)) {
        // A Site line after the movetext began opens the next game's tags.
        if (m_movetext) {
            // The earlier game is not recorded until the Date line that follows, and until then
            // m_site still belongs to it.
            m_nextSite = pgn::siteValue(line);
            m_hasNextSite = true;
        } else {
            m_site = pgn::siteValue(line);
        }
    }
    if (pgn::isDateLine(line)) {
        bool recorded = false;
        if (m_movetext && passes()) {
            if (m_clock.elapsed() + m_offsetMs >= BudgetMs) {
                m_stopped = true;
                return false;
            }
            record();
            recorded = true;
        }
        if (m_hasNextSite) {
            m_site = m_nextSite;
            m_hasNextSite = false;
        } else if (recorded) {
            m_site.clear();
        }
        m_date = pgn::dateValue(line);
    }
    m_tags.readLine(line);
    if (pgn::opensMovetext(line))
        m_movetext = true;
    if (m_movetext && passes() && pgn::isMovetextLine(line))
        pgn::addMovetextLine(line, m_tokens);
    return true;
}

void PgnGameListReader::finish()
{
    // After a stop on the time budget the game at hand is still held, so it is recorded here.
    if (m_movetext && passes())
        record();
}

void PgnGameListReader::record()
{
    PgnListGame game;
    CollectionRecord& r = game.record;
    r.site = m_site;
    r.date = m_date;
    r.whiteName = m_tags.white;
    r.blackName = m_tags.black;
    r.winner = pgn::winnerOfResult(m_tags.result);
    r.status = pgn::statusOfResult(m_tags.result);
    r.eco = m_tags.eco;
    r.name = m_tags.name;
    r.moves = pgn::movesOfTokens(m_tokens.list);
    m_games.append(std::move(game));
    m_movetext = false;
    m_tokens.clear();
    m_date.clear();
    m_tags.clear();
}
