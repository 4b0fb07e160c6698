#pragma once
// The reading side of a collection database (table parties, every value
// text): the freshness check, the year and opening groups and the game list.
// Readers open the file read-only and never create a missing one; every
// value from outside goes into the SQL as a bound parameter.
#include "collectionRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace historydb {

enum class State { Missing, Current, Stale };
// Current when the first row of parties has a fen that is not empty; Stale
// for a file without rows, without the table, or that is no database.
State checkState(const QString& path);

struct Group {
    QString label; // a year, or an opening name
    int count = 0;
};
// Adds one to the group of the label (a new group when there is none yet);
// sortGroups then orders the groups by label, by plain character comparison.
void addToGroup(QList<Group>& groups, const QString& label);
void sortGroups(QList<Group>& groups);

// Years: the dates trimmed with mtrim that are exactly 4 characters long.
// Openings: ecoToText of the first 3 characters of eco trimmed with mtrim,
// codes that share a name in one group. Both sorted by label. Nothing when
// the file cannot be opened or the query fails (no table parties).
std::optional<QList<Group>> yearGroups(const QString& path);
std::optional<QList<Group>> openingGroups(const QString& path);

struct Filter {
    enum class Kind { All, Year, Opening, Nothing } kind = Kind::All;
    QString value;
};
// The filter of the list's parameters (all games, a year, an opening name).
Filter filterOf(bool fromHistory, bool isNotECO, const QString& filterDate);

// The rows that pass, ordered by date; a year takes the rows whose date,
// trimmed as the year list trims it, is that year, so the counts of the year
// list and the rows it opens agree. Reading stops after budgetMs. Nothing
// when the file cannot be opened or the query fails.
std::optional<QList<CollectionRecord>> listRecords(const QString& path, const Filter& filter,
                                                   int budgetMs = 5000);

} // namespace historydb
