#pragma once
// The earlier collection game list's reading of a collection PGN: every game
// that passes the filter becomes a record,
// in file order, without sorting or removing repeated games (the card host
// resolves each one as the list is filled). Reading stops
// at a game's end once 5 seconds have passed.
#include "collectionRecord.h"
#include "pgnLines.h"

#include <QElapsedTimer>
#include <QList>

struct PgnListGame {
    CollectionRecord record; // no fen: the card resolves the moves for its position
};

struct PgnListFilter {
    bool fromHistory = false;
    bool isNotECO = false;
    QString filterDate; // a year, or an opening name as ecoToText gives it
};

class PgnGameListReader {
public:
    static constexpr qint64 BudgetMs = 5000;
    explicit PgnGameListReader(PgnListFilter filter);
    // False once reading has stopped (time budget); the caller stops feeding.
    bool addLine(const QString& rawLine);
    void finish();
    const QList<PgnListGame>& games() const { return m_games; }
    // Tests set the clock's start back to reach the budget.
    void setElapsedOffsetMs(qint64 ms) { m_offsetMs = ms; }

private:
    bool passes() const;
    void record();

    PgnListFilter m_filter;
    QList<PgnListGame> m_games;
    QString m_site, m_nextSite;
    bool m_hasNextSite = false;
    QString m_date;
    pgn::GameTags m_tags;
    bool m_movetext = false;
    bool m_stopped = false;
    pgn::Tokens m_tokens;
    QElapsedTimer m_clock;
    qint64 m_offsetMs = 0;
};
