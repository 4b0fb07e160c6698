// The collection import on small hand-made PGN files: the exact rows of the
// table parties and the console lines, one row of the table per case.
#include "ECO.h"
#include "chessengine_brask.h"
#include "database.h"
#include "historyImport.h"
#include "qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// These are the first three FEN fields: placement, side to move and castling rights. The en
// passant field and the move counters are not part of the stored text, so an expected fen must
// leave them out.
const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq";
// The position after 1. e4 e5 2. Nf3 Nc6.
const char* const AfterNc6 = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq";
// The position after 1. d4 d5 2. Nf3 Nf6.
const char* const AfterNf6 = "rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq";

struct ImportCase {
    const char* name;
    QByteArray pgn;             // "\n" line ends; crlf turns them into "\r\n"
    bool crlf;
    // Ids count the games taken, even one that leaves no row: after the game with castling by
    // zeros as number 1, the next is stored as 2. A game that is not taken uses up no number, so
    // "Kept" is 1 although "Lost" stands before it.
    QStringList rows;           // the nine columns joined by "|"
    // In "1, 7, nil" the first number is the game's id, and 7 fits the half move that could not be
    // resolved: three full pairs make six, and 0-0 is the seventh. The last line counts the games
    // left without a position.
    QStringList consoleLines;   // those with a tab (the id lines left out)
};

// GoogleTest finds this overload by the argument's type and shows the description when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

// Builds the tag section of one game, with the empty line that parts it from the moves. The six
// values go in with a single arg call, so a percent sign inside a value would not be taken for a
// further place marker.
QString tags(const char* site, const char* date, const char* white, const char* black, const char* result,
             const char* eco)
{
    return QStringLiteral("[Event \"Match\"]\n[Site \"%1\"]\n[Date \"%2\"]\n[Round \"1\"]\n[White \"%3\"]\n"
                          "[Black \"%4\"]\n[Result \"%5\"]\n[ECO \"%6\"]\n\n")
        .arg(QString::fromUtf8(site), QString::fromUtf8(date), QString::fromUtf8(white), QString::fromUtf8(black),
             QString::fromUtf8(result), QString::fromUtf8(eco));
}

QString row(const QString& id, const QString& site, const QString& date, const QString& white, const QString& black,
            const QString& winner, const QString& eco, const QString& moves, const QString& fen)
{
    return QStringList{id, site, date, white, black, winner, eco, moves, fen}.join(u'|');
}

// What one import leaves behind: the stored rows, the console lines with a tab and the list of
// games it returned.
struct Imported {
    QStringList rows;
    QStringList console;
    QList<ImportedGame> games;
};

// Writes the PGN bytes to a new directory, imports them and reads the table back. The directory is
// deleted on return, so everything a test needs is copied into the result first.
Imported runImport(const QByteArray& pgn, const QString& title = QStringLiteral("Morphy, Paul"))
{
    QTemporaryDir dir;
    const QString pgnPath = dir.filePath(QStringLiteral("Morphy.pgn"));
    QFile f(pgnPath);
    f.open(QIODevice::WriteOnly);
    f.write(pgn);
    // Closing flushes the buffered bytes. Without it the import could read a file that is still
    // incomplete.
    f.close();
    Imported out;
    const QString db = dir.filePath(QStringLiteral("history.db"));
    out.games = importCollection(pgnPath, db, title, QStringLiteral("Morphy"),
                                 [&out](const QString& line) {
                                     if (line.contains(u'\t'))
                                         out.console.append(line);
                                 });
    database::Database d;
    // If the import left no database, the open fails and the rows stay empty, which the test
    // without a game relies on. The rows are read by SQLite's own rowid, not by the text column
    // row_id, which would sort "10" before "2".
    if (d.open(db, database::Access::ReadOnly))
        d.query(QStringLiteral("SELECT * FROM parties ORDER BY rowid"), {}, [&out](const database::Record& r) {
            QStringList cols;
            for (const QVariant& v : r.values()) {
                // Every value is stored as text.
                EXPECT_EQ(v.typeId(), QMetaType::QString) << v.toString().toStdString();
                cols.append(v.toString());
            }
            out.rows.append(cols.join(u'|'));
            return true;
        });
    return out;
}

class ImportFixture : public ::testing::TestWithParam<ImportCase> {
protected:
    // Runs once for all cases, before the first import.
    static void SetUpTestSuite()
    {
        setECO();
        setEngineConsole([](const QString&) {});
    }
};

TEST_P(ImportFixture, WritesTheExpectedRowsAndConsoleLines)
{
    const ImportCase& c = GetParam();
    // The parameter is const and shared, so the line ends are changed in a copy. The expected rows
    // are the same for both kinds of line end.
    QByteArray pgn = c.pgn;
    if (c.crlf)
        pgn.replace("\n", "\r\n");
    const Imported got = runImport(pgn);
    EXPECT_EQ(got.rows, c.rows);
    EXPECT_EQ(got.console, c.consoleLines);
}

const QString Sicilian = QStringLiteral("Sicilian defence");

std::vector<ImportCase> importCases()
{
    auto text = [](const QString& s) { return s.toUtf8(); };
    // In the case with equal positions the two games differ in players, date and move order, yet
    // only the first is kept, so the final position alone decides what is a duplicate. In the last
    // case the comment contains the word Round, which makes the import skip the whole third line:
    // d4 and cxd4 are missing and the position is the one after 2... d6.
    return {
        {"each game keeps its own site, the first taken after the next Site line, the last at the end",
         text(tags("Lacrosse", "1858.??.??", "Morphy, Paul ", "Anderssen, Adolf", "1/2-1/2", "C44")
              + "1.e4 e5 2.Nf3 Nc6 1/2-1/2\n\n"
              + tags("?", "????.??.??", "Anderssen, Adolf", "Morphy, Paul ", "*", "D00") + "1.d4 d5 2.Nf3 *\n"),
         true,
         {row("1", "Laosse", "1858", "Morphy, Paul", "Anderssen, Adolf", "draw", "C44", "e4 e5 Nf3 Nc6", AfterNc6),
          row("2", "", "..", "Anderssen, Adolf", "Morphy, Paul", "", "D00", "d4 d5 Nf3",
              "rnbqkbnr/ppp1pppp/8/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq")},
         {QStringLiteral("emptyFenCount = \t0")}},
        {"a game without movetext is taken by a date line holding 1. and 2., with the start position",
         text(tags("Paris", "1921.02.??", "Morphy, Paul", "NN", "1-0", "C00") + "1-0\n"), false,
         {row("1", "Paris", "1921", "Morphy, Paul", "NN", "white", "C00", "", Start)},
         {QStringLiteral("emptyFenCount = \t0")}},
        {"a game with one move pair per line is not taken and the next game's tags replace its own",
         text(tags("Lost", "1850.??.??", "A", "B", "1-0", "A00") + "1. e4 e5\n2. Nf3 Nc6\n1-0\n\n"
              + tags("Kept", "1851.??.??", "Morphy, Paul", "C", "0-1", "D00") + "1. d4 d5 2. Nf3 Nf6 0-1\n"),
         false,
         {row("1", "Kept", "1851", "Morphy, Paul", "C", "black", "D00", "d4 d5 Nf3 Nf6", AfterNf6)},
         {QStringLiteral("emptyFenCount = \t0")}},
        {"a result alone on its line, or after two blanks, leaves the last move in place",
         text(tags("A", "1859.??.??", "Morphy, Paul", "D", "1-0", "C44") + "1. e4 e5 2. Nf3 Nc6\n1-0\n\n"
              + tags("B", "1860.??.??", "E", "Morphy, Paul", "0-1", "D00") + "1. d4 d5 2. Nf3 Nf6 0-1  \n"),
         false,
         {row("1", "A", "1859", "Morphy, Paul", "D", "white", "C44", "e4 e5 Nf3 Nc6", AfterNc6),
          row("2", "B", "1860", "E", "Morphy, Paul", "black", "D00", "d4 d5 Nf3 Nf6", AfterNf6)},
         {QStringLiteral("emptyFenCount = \t0")}},
        {"signs and annotation marks go, a promotion gets its =, a move number apart is dropped",
         text(tags("A", "1861.??.??", "Morphy, Paul", "F", "1-0", "C20")
              + "1. e4! e5?! 2. Qh5 Nc6 3. Bc4 Nf6?? 4. Qxf7# 1-0\n\n"
              + tags("B", "1862.??.??", "Morphy, Paul", "G", "1-0", "B01")
              + "1. e4 d5 2. exd5 c6 3. dxc6 Qb6 4. cxb7 Qc6 5. bxa8Q 1-0\n"),
         false,
         {row("1", "A", "1861", "Morphy, Paul", "F", "white", "C20", "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7",
              "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq"),
          row("2", "B", "1862", "Morphy, Paul", "G", "white", "B01", "e4 d5 exd5 c6 dxc6 Qb6 cxb7 Qc6 bxa8=Q",
              "Qnb1kbnr/p3pppp/2q5/8/8/8/PPPP1PPP/RNBQKBNR b KQk")},
         {QStringLiteral("emptyFenCount = \t0")}},
        {"castling written with zeros resolves nothing: no row, a nil line and the count",
         text(tags("A", "1863.??.??", "Morphy, Paul", "H", "1-0", "C50")
              + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 1-0\n\n"
              + tags("B", "1864.??.??", "Morphy, Paul", "I", "1-0", "D00") + "1. d4 d5 2. Nf3 Nf6 1-0\n"),
         false,
         {row("2", "B", "1864", "Morphy, Paul", "I", "white", "D00", "d4 d5 Nf3 Nf6", AfterNf6)},
         {QStringLiteral("1\t7\tnil"), QStringLiteral("emptyFenCount = \t1")}},
        {"two games that end in the same position leave the first",
         text(tags("A", "1865.??.??", "Morphy, Paul", "J", "1/2-1/2", "A04") + "1. Nf3 Nf6 2. Nc3 Nc6 1/2-1/2\n\n"
              + tags("B", "1866.??.??", "K", "Morphy, Paul", "1/2-1/2", "A00") + "1. Nc3 Nc6 2. Nf3 Nf6 1/2-1/2\n"),
         false,
         {row("1", "A", "1865", "Morphy, Paul", "J", "draw", "A04", "Nf3 Nf6 Nc3 Nc6",
              "r1bqkb1r/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R w KQkq")},
         {QStringLiteral("emptyFenCount = \t0")}},
        {"an apostrophe stays, a blank at a name's end goes, a star gives no winner, a tag word skips a line",
         text(tags("Dublin", "1867.??.??", "O'Kelly, Alberic", " Morphy, Paul ", "*", "B20")
              + "1. e4 c5 2. Nf3 d6\n3. d4 {Round two begins} cxd4 *\n"),
         false,
         {row("1", "Dublin", "1867", "O'Kelly, Alberic", "Morphy, Paul", "", "B20", "e4 c5 Nf3 d6",
              "rnbqkbnr/pp2pppp/3p4/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq")},
         {QStringLiteral("emptyFenCount = \t0")}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportFixture, ::testing::ValuesIn(importCases()),
                         [](const ::testing::TestParamInfo<ImportCase>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the descriptions with their blanks cannot serve, and the
                             // index does: case0, case1 and so on.
                             return "case" + std::to_string(param.index);
                         });

TEST(ImportFile, ALatinOneNameIsReadAndNoGameLeavesNoDatabase)
{
    // A plain TEST has no fixture to do this setup.
    setECO();
    QByteArray pgn = tags("A", "1868.??.??", "Morphy, Paul", "Andr", "1-0", "C44").toUtf8();
    // The byte is put in after toUtf8, which would have written é as two bytes. A lone E9 before a
    // quote is not valid UTF-8, so the name can only come out right if the import reads it as
    // Latin-1.
    pgn.replace("Andr", "Andr\xe9"); // not UTF-8
    pgn += "1. e4 e5 2. Nf3 Nc6 1-0\n";
    const Imported got = runImport(pgn);
    ASSERT_EQ(got.rows.size(), 1);
    // The bars on both sides make sure that the name fills its column exactly.
    EXPECT_TRUE(got.rows.first().contains(QStringLiteral("|André|")));

    // There is a single move and no "2.", so no line makes the import take a game.
    const Imported none = runImport("[Event \"x\"]\n[White \"A\"]\n1. e4 1-0\n");
    EXPECT_TRUE(none.games.isEmpty());
    EXPECT_TRUE(none.rows.isEmpty());
}

TEST(ImportOrientation, CardsFollowTheTitleOrTheWinnerForTheWinnerKeys)
{
    CollectionRecord r;
    r.whiteName = QStringLiteral("Morphy, Paul");
    r.winner = QStringLiteral("black");
    // The title equals White's name, so White is at the bottom even though Black won.
    EXPECT_TRUE(collectionWhiteAtBottom(QStringLiteral("Morphy, Paul"), QStringLiteral("Morphy"), r));
    // The comparison is exact: one blank at the end of the title is enough to miss.
    EXPECT_FALSE(collectionWhiteAtBottom(QStringLiteral("Morphy, Paul "), QStringLiteral("Morphy"), r));
    // With this key the winner decides and the title does not count, so Black's win turns the
    // board although the title names White.
    EXPECT_FALSE(collectionWhiteAtBottom(QStringLiteral("Morphy, Paul"), QStringLiteral("64_great_games"), r));
    r.winner = QStringLiteral("white");
    // The title matches nobody here, so White at the bottom can only come from the winner.
    EXPECT_TRUE(collectionWhiteAtBottom(QStringLiteral("x"), QStringLiteral("2724_immortal_games"), r));
}

} // namespace
