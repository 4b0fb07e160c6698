/*
 * Builds a collection record from the text columns of a database row. A decisive result and a draw
 * are kept in different fields, and winnerColumn joins them again.
 */
#include "collectionRecord.h"

#include "ECO.h"

QString winnerColumn(const CollectionRecord& record)
{
    if (!record.winner.isEmpty())
        return record.winner;
    return record.status;
}

CollectionRecord recordFromRow(const QString& rowId, const QString& site, const QString& date,
                               const QString& whiteName, const QString& blackName, const QString& winner,
                               const QString& eco, const QString& moves, const QString& fen)
{
    CollectionRecord r;
    // Text that is not a number gives id 0.
    r.id = rowId.toInt();
    r.site = site;
    r.date = date;
    r.whiteName = whiteName;
    r.blackName = blackName;
    // Any other value leaves both winner and status untouched.
    if (winner == QLatin1String("white") || winner == QLatin1String("black"))
        r.winner = winner;
    else if (winner == QLatin1String("draw"))
        r.status = winner;
    r.eco = eco;
    // The opening name is looked up by the first three characters, the length of an ECO code such
    // as B90; r.eco keeps the full text.
    r.name = ecoToText(eco.left(3));
    r.moves = moves;
    r.fen = fen;
    return r;
}
