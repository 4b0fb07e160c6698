/*
 * Opens the puzzle file read-only, counts its rows, and serves single rows or a filtered listing.
 * The count taken in open() bounds the offsets in rowAt(), which returns nothing until open() has
 * succeeded.
 */
#include "puzzleDb.h"

#include <algorithm>

int clampOffset(int offset, int rowCount)
{
    // The inner max keeps the upper bound at 0 for an empty table, as std::clamp needs low <=
    // high. With 10 rows, 12 becomes 9 and -1 becomes 0.
    return std::clamp(offset, 0, std::max(0, rowCount - 1));
}

bool PuzzleDb::open(const QString& path, QString* error)
{
    close();
    QString reason;
    if (m_db.open(path, database::Access::ReadOnly, &reason)) {
        const auto count = m_db.firstRow(QStringLiteral("SELECT COUNT(*) FROM mates"), {}, &reason);
        if (count) {
            m_rows = count->values().value(0).toInt();
            return true;
        }
        reason = QStringLiteral("no table mates in ") + reason;
    }
    if (error)
        *error = reason;
    close();
    return false;
}

void PuzzleDb::close()
{
    m_rows = 0;
    m_db.close();
}

std::optional<PuzzleRow> PuzzleDb::rowAt(int offset) const
{
    if (m_rows <= 0 || !isOpen())
        return std::nullopt;
    const auto r = m_db.firstRow(QStringLiteral("SELECT * FROM mates LIMIT 1 OFFSET ?"),
                                 {clampOffset(offset, m_rows)});
    if (!r)
        return std::nullopt;
    PuzzleRow row{r->text(QStringLiteral("FEN")), r->text(QStringLiteral("Moves")), r->text(QStringLiteral("Themes"))};
    if (row.fen.isEmpty() || row.moves.isEmpty())
        return std::nullopt;
    return row;
}

QStringList PuzzleDb::knightPromotionLines() const
{
    QStringList lines;
    m_db.query(QStringLiteral("SELECT ROW_NUMBER() OVER(order by Themes desc) AS NoID, * FROM mates"), {},
               [&lines](const database::Record& r) {
                   const QString moves = r.text(QStringLiteral("Moves"));
                   // Squares use no letter n, so "n " marks a promotion with a move after it; a
                   // list ending in "e7e8n" does not match on that last move.
                   if (moves.contains(QStringLiteral("n ")))
                       lines.append(r.text(QStringLiteral("NoID")) + QLatin1Char(' ') + moves);
                   return true;
               });
    return lines;
}
