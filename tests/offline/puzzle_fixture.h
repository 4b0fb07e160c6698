#pragma once
// A small puzzle database for tests, written with QtSql from hand-checked rows,
// and a resource directory that holds the app's resources with that database
// in place of "Scene/puzzles.db".
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace puzzlefixture {

struct Row {
    QString fen;
    QString moves;
    QString themes;
};

// Offsets 0 to 5. Offset 0 is never served.
enum Offset {
    NeverServed = 0,
    MateInTwoWhite = 1, // user white; last step: two other mates, two stalemates
    MateInThree = 2,    // user white; three user moves
    MateInTwoBlack = 3, // white to move first: user black, board turned
    Advantage = 4,      // theme "adv"
    PromotionMate = 5,  // user black; the last move promotes to a queen by tap
};
const std::vector<Row>& rows();

// Writes a table mates (FEN, Moves, Themes) holding the rows, in order.
bool writeDatabase(const QString& path, const std::vector<Row>& rows, QString* error = nullptr);

// The app's built resources, linked entry by entry, with Scene/puzzles.db
// being the database written from the rows.
class Resources {
public:
    bool build(const std::vector<Row>& dbRows, QString* error = nullptr);
    // The real resources, but no puzzle database at all.
    void buildWithoutDatabase();
    QString path() const { return m_dir.path(); }
    QString databasePath() const;

private:
    QTemporaryDir m_dir;
};

} // namespace puzzlefixture
