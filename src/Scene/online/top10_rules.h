#pragma once
// What the top-10 screen makes of the server's player lists: one row record
// per table row, header rows first in each speed. Pure text work.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace top10rules {

// One table row. A header row carries only its speed word in title; a player
// row its place, title (absent when none), user name, rating and the mark.
struct TopPlayerEntry {
    bool isHeader = false;
    QString speed; // "bullet", "blitz", "rapid", "classical": what a tap passes on
    std::optional<int> num;
    std::optional<QString> title;
    std::optional<QString> username;
    std::optional<int> rating;
    std::optional<QString> go;

    // The record as the game list receives it (absent fields left out).
    QJsonObject toJson() const;
};

inline constexpr int TopPlayersPerSpeed = 10;
// The speeds in display order with their header words.
const QStringList& topSpeeds();

// Reads the answer line by line: lines of at most one character and lines
// that are no JSON object are skipped; each object sets the speeds whose
// arrays it holds (a later line replaces a speed an earlier one set). A speed
// without its array has no rows; an array with fewer than ten players gives
// only the rows it has.
class TopPlayerReader {
public:
    void addLine(const QString& line);
    QList<TopPlayerEntry> entries() const; // in display order
private:
    QList<TopPlayerEntry> m_bySpeed[4]; // empty: that speed's array never came
};

} // namespace top10rules
