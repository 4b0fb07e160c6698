#pragma once
// Read-only access to the puzzle database ("Scene/puzzles.db" among the
// resources): table mates with the columns FEN, Moves and Themes, addressed by
// row offset in the table's stored order.
#include "database.h"

#include <QString>
#include <QStringList>
#include <optional>

struct PuzzleRow {
    QString fen;    // full FEN; the side to move is the opponent's
    QString moves;  // coordinate move texts joined by single blanks
    QString themes; // one word ("mateIn2", "mateIn3", "adv", ...)
};

// The offset kept inside 0 .. rowCount - 1 (0 when the table is empty).
int clampOffset(int offset, int rowCount);

class PuzzleDb {
public:
    // Opens the SQLite file read-only and counts the rows of mates. False
    // (with the reason in `error`) when the file is missing, cannot be read
    // or has no such table; a missing file is never created.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    int rowCount() const { return m_rows; } // 0 while closed

    // The row at the offset clamped to the table's range; nothing when the
    // database is closed, the table is empty or the row cannot be read.
    std::optional<PuzzleRow> rowAt(int offset) const;
    // The console listing: "NoID Moves" for every row, numbered by Themes
    // descending, whose Moves holds a knight promotion followed by a move.
    QStringList knightPromotionLines() const;

private:
    database::Database m_db;
    int m_rows = 0;
};
