#pragma once
// One game of a historical collection as the lists and the import hold it:
// a row of the table parties with the card's winner, status and opening name.
#include <QString>

struct CollectionRecord {
    int id = 0;       // running number in the import (row_id); 0 when not known
    QString site;
    QString date;     // the year, as a rule 4 characters
    QString whiteName;
    QString blackName;
    QString winner;   // "white", "black" or ""
    QString status;   // "draw" or ""
    QString eco;
    QString name;     // opening name
    QString moves;    // SAN joined by single blanks
    QString fen;      // engine FEN of the final position
};

// The winner column of a record: the winner, else the status, else "".
QString winnerColumn(const CollectionRecord& record);
// A record from the row's columns; winner "draw" becomes the status, and the
// opening name comes from the first three characters of eco.
CollectionRecord recordFromRow(const QString& rowId, const QString& site, const QString& date,
                               const QString& whiteName, const QString& blackName, const QString& winner,
                               const QString& eco, const QString& moves, const QString& fen);
