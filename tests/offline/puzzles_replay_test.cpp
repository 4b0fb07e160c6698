// Every row of the puzzle database played out on the app's own engine and on
// the puzzle board's model; and the checker itself on the fixture rows.
#include "event_loop.h"
#include "puzzleDb.h"
#include "puzzle_fixture.h"
#include "puzzle_replay.h"
#include "puzzles_rules.h"
#include "qstring_print.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace puzzlereplay;

namespace {

// QUENNET_PUZZLE_DB checks another file (a candidate before it is put in place).
QString sourceDatabase()
{
    // An unset variable and one set to the empty string both read as empty here, so either way the
    // file under the source directory is used.
    const QString other = qEnvironmentVariable("QUENNET_PUZZLE_DB");
    return other.isEmpty() ? QStringLiteral(QUENNET_SOURCE_DIR "/resources/Scene/puzzles.db") : other;
}
// Offsets 0 to PuzzleTotal: the first row is never served.
constexpr int DatabaseRows = puzzlesrules::PuzzleTotal + 1;
// Faults past this number are still counted, just not printed, so a thoroughly bad database gives
// a readable log and the right total.
constexpr int MaxReportedFaults = 20;

// The theme string is used whole as a map key later on, so a row with two themes in it would count
// as a theme of its own.
struct Row {
    QString fen, moves, themes;
};

// The index in the result is the row's offset in the database. When the file cannot be opened the
// result is empty and the reason is left to `error`, which the caller has to look at before the
// size.
std::vector<Row> readAll(const QString& path, QString* error)
{
    ensureTestApp();
    std::vector<Row> out;
    PuzzleDb db;
    if (!db.open(path, error))
        return out;
    for (int i = 0; i < db.rowCount(); ++i) {
        const std::optional<PuzzleRow> r = db.rowAt(i);
        // A row that cannot be read becomes an empty one instead of being left out; otherwise the
        // rows after it would move down and faults would name the wrong offset.
        out.push_back(r ? Row{r->fen, r->moves, r->themes} : Row{});
    }
    return out;
}

// The theme counts the generator wrote beside the rows, when it did.
std::map<QString, int> plannedCounts(const QString& path)
{
    // Stays empty when the file does not open, the query fails, there is no such key or the value
    // is not a JSON object. The caller takes an empty map as nothing to compare with.
    std::map<QString, int> counts;
    const QString connection = QStringLiteral("planned-counts");
    {
        // The inner block makes `db` and `q` go out of scope before removeDatabase() below. Qt
        // warns that a connection is still in use, and breaks its queries, when it is removed
        // while such objects live.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Opened read-only, so that SQLite neither changes the file nor creates one at a wrong
        // path.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT value FROM generator WHERE key = 'counts'")) && q.next()) {
            const QJsonObject o = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
            for (auto it = o.begin(); it != o.end(); ++it)
                counts[it.key()] = it.value().toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return counts;
}

} // namespace

TEST(PuzzleReplay, FixtureRowsPlayOutAndBrokenRowsAreCaught)
{
    for (const puzzlefixture::Row& r : puzzlefixture::rows()) {
        SCOPED_TRACE(r.fen.toStdString());
        // An empty string is the checkers' way to say that no fault was found.
        EXPECT_EQ(replayOnEngine(r.fen, r.moves), QString());
        EXPECT_EQ(replayOnBoard(r.fen, r.moves), QString());
    }
    // The broken solutions are variations of this position's line f4e3 g6g4 e3d3 g4f3. Moves are
    // numbered from 1 in the faults, so g6f5 in second place is "move 2", and a fifth move after
    // the mate is reported against move 4, the one that ended the game.
    const QString fen = puzzlefixture::rows()[puzzlefixture::MateInTwoWhite].fen;
    const struct {
        const char* name;
        QString moves;
        QString fault;
    } broken[] = {
        {"an illegal move", QStringLiteral("f4e3 g6f5 e3d3 g4f3"), QStringLiteral("move 2 (g6f5) is not legal")},
        {"no mate at the end", QStringLiteral("f4e3 g6g4 e3d3 g4g3"), QStringLiteral("the last move does not mate")},
        {"a stalemate at the end", QStringLiteral("f4e3 g6g4 e3d3 g4f4"), QStringLiteral("the last move does not mate")},
        {"the game over before the end", QStringLiteral("f4e3 g6g4 e3d3 g4f3 d3d2"),
         QStringLiteral("the game ends at move 4 (g4f3)")},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(replayOnEngine(fen, b.moves), b.fault);
    }
    EXPECT_EQ(replayOnBoard(fen, QStringLiteral("f4e3 g6c2 e3d3 g4f3")),
              QStringLiteral("move 2 (g6c2) cannot be tapped"));
    // A solution starts with the opponent's move, so a mate in N has 2N moves: for N = 3 one
    // opening move, three by the user and two replies make 6. Zero stands for a theme that is not
    // a mate in N.
    EXPECT_EQ(expectedLength(QStringLiteral("mateIn3")), 6);
    EXPECT_EQ(expectedLength(QStringLiteral("adv")), 0);
}

TEST(PuzzleReplay, EveryRowOfTheDatabase)
{
    const QString path = sourceDatabase();
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << path.toStdString() << " does not exist yet; nothing to replay";
    QString error;
    const std::vector<Row> all = readAll(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Fatal, because a wrong number of rows would make the offsets and counts below meaningless.
    ASSERT_EQ(int(all.size()), DatabaseRows);

    std::map<QString, int> themes;
    int faults = 0;
    int underpromotions = 0;
    // Counts first and prints second. One row can add several faults, since the checks in the loop
    // do not stop at the first.
    auto fault = [&](int offset, const QString& what) {
        if (++faults <= MaxReportedFaults)
            ADD_FAILURE() << "row at offset " << offset << ": " << what.toStdString() << " ("
                          << all[size_t(offset)].fen.toStdString() << " | " << all[size_t(offset)].moves.toStdString()
                          << ")";
    };
    for (int i = 0; i < int(all.size()); ++i) {
        const Row& r = all[size_t(i)];
        ++themes[r.themes];
        const int length = int(puzzlesrules::splitSolution(r.moves).size());
        const int expected = expectedLength(r.themes);
        // Tested before the length, so that a foreign theme is reported as such and not as a
        // mismatch with a length of 0.
        if (expected == 0)
            fault(i, QStringLiteral("theme %1 is not a mate in N").arg(r.themes));
        else if (length != expected)
            fault(i, QStringLiteral("%1 moves for %2").arg(length).arg(r.themes));
        if (const QString e = replayOnEngine(r.fen, r.moves); !e.isEmpty())
            fault(i, QStringLiteral("engine: ") + e);
        if (const QString e = replayOnBoard(r.fen, r.moves); !e.isEmpty())
            fault(i, QStringLiteral("board: ") + e);
        // Counted for the printed summary only; such a row is no fault.
        if (userUnderpromotes(r.moves))
            ++underpromotions;
    }
    EXPECT_EQ(faults, 0);

    int counted = 0;
    for (const auto& [theme, n] : themes) {
        std::cout << "  " << theme.toStdString() << ": " << n << "\n";
        counted += n;
    }
    std::cout << "  user underpromotions (hint only): " << underpromotions << "\n";
    EXPECT_EQ(counted, DatabaseRows);
    // The trainer names mates in 2 and 3; both must be there.
    EXPECT_GT(themes[QStringLiteral("mateIn2")], 0);
    // Looking up a missing theme with [] adds it with a count of 0, but then this check has failed
    // already, so the comparison below is not spoilt for a good database.
    EXPECT_GT(themes[QStringLiteral("mateIn3")], 0);
    const std::map<QString, int> planned = plannedCounts(path);
    if (!planned.empty()) {
        // Map equality covers the keys too: a theme found on one side only fails like a wrong
        // count.
        EXPECT_EQ(themes, planned) << "theme counts differ from those the generator recorded";
    }
}
