// The collections the build made: the player list, the title map, the
// archives with exactly their entries, and in every database the rows the
// screens rely on, each final position checked against pgn-extract.
#include "database.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>

namespace {

// The paths are fixed when the test is compiled, so it does not depend on the working directory.
const QString Resources = QStringLiteral(QUENNET_RESOURCES_DIR);
const QString PgnExtract = QStringLiteral("/usr/games/pgn-extract");

// The names are sorted so that the order inside the archive does not matter. An archive that
// cannot be opened gives an empty list, which fails the comparison in the test.
QStringList entriesOf(const QString& zipPath)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    QStringList names = zip.getFileNameList();
    names.sort();
    return names;
}

QList<QByteArray> lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> out = f.readAll().split('\n');
    // A file that ends in a line break splits into one empty piece too many; without this the 29
    // players would count as 30.
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

// Which games of the PGN the import takes: those with a line holding "1." and "2.".
std::vector<bool> takenGames(const QList<QByteArray>& pgn)
{
    // One entry for each "[Event " line, untaken games included, so that the index still matches
    // the n-th game that pgn-extract reports.
    std::vector<bool> taken;
    for (const QByteArray& l : pgn) {
        if (l.startsWith("[Event "))
            taken.push_back(false);
        // Both numbers have to be on the same line: "1. e4 e5 2. Nf3" takes the game, "1. e4 *"
        // does not. Lines before the first event belong to no game and are passed over.
        if (!taken.empty() && l.size() > 1 && l.contains("1.") && l.contains("2."))
            taken.back() = true;
    }
    return taken;
}

// Has pgn-extract write the final position of each game as a quoted FEN in a comment and collects
// them in file order.
QStringList referenceFens(const QString& pgnPath)
{
    QProcess p;
    p.start(PgnExtract, {QStringLiteral("-s"), QStringLiteral("-F"), pgnPath});
    p.waitForFinished(120000);
    // Captures the text between the quotes of a comment in the form { "..." }.
    static const QRegularExpression fen(QStringLiteral("\\{ \"([^\"]+)\" \\}"));
    QStringList out;
    auto it = fen.globalMatch(QString::fromLatin1(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const QStringList fields = it.next().captured(1).split(u' ');
        // Keeps placement, side to move and castling rights, the three fields the database stores;
        // the en passant square and the move counters are dropped.
        out.append(fields.mid(0, 3).join(u' '));
    }
    return out;
}

TEST(Collections, PlayerListAndTitleMap)
{
    const QList<QByteArray> players = lines(Resources + QStringLiteral("/Scene/history/historyPlayers.txt"));
    ASSERT_EQ(players.size(), 29);
    // The index counts from 0, so this is the fourth line of the list.
    EXPECT_EQ(QJsonDocument::fromJson(players.at(3)).object().value(QStringLiteral("filename")).toString(),
              QStringLiteral("Morphy"));
    for (const QByteArray& l : lines(Resources + QStringLiteral("/Scene/history/historyTitles.txt"))) {
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        // Each line is an object with a single pair, a title and the name it stands for. Mapping a
        // title to itself would be pointless, hence the check below.
        ASSERT_EQ(o.size(), 1) << l.toStdString();
        EXPECT_NE(o.begin().key(), o.begin().value().toString());
    }
}

TEST(Collections, EveryDatabaseHoldsTheRowsTheScreensRelyOn)
{
    // Without the reference program there is nothing to compare the positions with, so the test is
    // skipped.
    if (!QFile::exists(PgnExtract))
        GTEST_SKIP() << "pgn-extract is not installed";
    for (const QByteArray& line : lines(Resources + QStringLiteral("/Scene/history/historyPlayers.txt"))) {
        const QString key = QJsonDocument::fromJson(line).object().value(QStringLiteral("filename")).toString();
        SCOPED_TRACE(key.toStdString());
        const QString zip = Resources + QStringLiteral("/Scene/history/") + key + QStringLiteral(".zip");
        const QString oldZip = Resources + QStringLiteral("/Scene/history_old/") + key + QStringLiteral(".zip");
        // ".db" sorts before ".pgn", which is the order entriesOf returns.
        EXPECT_EQ(entriesOf(zip), (QStringList{key + ".db", key + ".pgn"}));
        EXPECT_EQ(entriesOf(oldZip), (QStringList{key + ".pgn"}));

        // A new directory for each player, removed with its unpacked files at the end of the
        // round.
        QTemporaryDir docs;
        const auto db = zipreader::unpack(zip, key + QStringLiteral(".db"), docs.path());
        const auto pgn = zipreader::unpack(oldZip, key + QStringLiteral(".pgn"), docs.path());
        ASSERT_TRUE(db.ok && pgn.ok);
        database::Database d;
        ASSERT_TRUE(d.open(db.path, database::Access::ReadOnly));
        // One query returns five values. The first is 1 when no fen repeats; the others count the
        // rows that break a rule. A null has the type 'null', so it counts among the values that
        // are not text.
        const auto checks = d.firstRow(QStringLiteral(
            "SELECT count(*) = count(DISTINCT fen), "
            "sum(typeof(row_id) <> 'text' OR typeof(site) <> 'text' OR typeof(date) <> 'text' OR "
            "typeof(whiteName) <> 'text' OR typeof(blackName) <> 'text' OR typeof(winner) <> 'text' OR "
            "typeof(eco) <> 'text' OR typeof(moves) <> 'text' OR typeof(fen) <> 'text'), "
            "sum(fen = ''), sum(length(date) <> 4), "
            "sum(whiteName <> trim(whiteName) OR blackName <> trim(blackName)) FROM parties"));
        ASSERT_TRUE(checks);
        const QVariantList v = checks->values();
        EXPECT_EQ(v.at(0).toInt(), 1) << "repeated fen";
        EXPECT_EQ(v.at(1).toInt(), 0) << "a value that is not text";
        EXPECT_EQ(v.at(2).toInt(), 0) << "an empty fen";
        EXPECT_EQ(v.at(3).toInt(), 0) << "a date that is not 4 characters";
        EXPECT_EQ(v.at(4).toInt(), 0) << "a name with a blank at an end";

        // Row n is the n-th game taken; its fen is that game's final position.
        const std::vector<bool> taken = takenGames(lines(pgn.path));
        const QStringList fens = referenceFens(pgn.path);
        // Fatal, because the loop below uses an index into taken to read fens.
        ASSERT_EQ(qsizetype(taken.size()), fens.size());
        // Positions of the taken games alone, in order. With games 1 and 3 of three taken it holds
        // two entries, and row 2 must have the position of game 3.
        QStringList byId;
        for (size_t i = 0; i < taken.size(); ++i)
            if (taken[i])
                byId.append(fens.at(qsizetype(i)));
        int wrong = 0;
        d.query(QStringLiteral("SELECT row_id, fen FROM parties"), {}, [&](const database::Record& r) {
            // The id is stored as text and counts from 1. Text that is no number gives 0, which
            // the range check counts as wrong before the list is read.
            const int id = r.text(QStringLiteral("row_id")).toInt();
            if (id < 1 || id > byId.size() || byId.at(id - 1) != r.text(QStringLiteral("fen")))
                ++wrong;
            return true;
        });
        // Mismatches are counted rather than reported singly, so a shifted import gives one
        // failure for the player and not one for each row.
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Collections, NoPgnDataIsCommitted)
{
    QProcess git;
    git.setWorkingDirectory(QStringLiteral(QUENNET_SOURCE_DIR));
    // Lists tracked files alone, so collections that the build leaves in the tree do not count.
    git.start(QStringLiteral("git"), {QStringLiteral("ls-files")});
    // Skips when git is absent, hangs for 30 seconds or reports an error, as it does outside a
    // repository.
    if (!git.waitForFinished(30000) || git.exitCode() != 0)
        GTEST_SKIP() << "not a git checkout";
    // The test suite's own fixtures are written by hand and stay.
    for (const QString& f : QString::fromUtf8(git.readAllStandardOutput()).split(u'\n'))
        EXPECT_TRUE(f.startsWith(QLatin1String("tests/"))
                    || !(f.endsWith(QLatin1String(".pgn")) || f.contains(QLatin1String("resources/Scene/history"))))
            << f.toStdString();
}

} // namespace
