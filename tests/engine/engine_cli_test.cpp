// engine-cli keeps its contract: answers in order, console lines before the
// answer, errors for what it cannot do, and the published perft counts.

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The tests start the command-line tool as a separate process, feed it a whole script on standard
// input and compare what it prints, line by line. Most go through one helper that returns the
// output as a list, so the position of a line matters as much as its text. State carries over
// between commands of one script, while a new run starts with a fresh process. The malformed-input
// test drives the process itself because it also needs the exit status and the error stream.
constexpr int kCliTimeoutMs = 60000;

// All commands are sent before any output is read, so a script cannot react to an answer. If the
// tool does not start, one marker line comes back and the caller's comparison fails on it.
QStringList runCli(const QStringList& commands)
{
    QProcess cli;
    cli.start(QStringLiteral(ENGINE_CLI_PATH), {});
    if (!cli.waitForStarted(kCliTimeoutMs))
        return {QStringLiteral("<not started>")};
    cli.write((commands.join(u'\n') + u'\n').toUtf8());
    // Closing the channel signals end of input. Scripts without a final "quit" depend on it for
    // the tool to end.
    cli.closeWriteChannel();
    cli.waitForFinished(kCliTimeoutMs);
    QString out = QString::fromUtf8(cli.readAllStandardOutput());
    // Just the last line break is removed. Without this the split would add an empty entry at the
    // end, while empty answers, such as "valid" with no moves, must stay in the list.
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out.split(u'\n');
}

TEST(EngineCli, AnswersFollowTheContract)
{
    const QStringList out = runCli({
        QStringLiteral("# comments and empty lines are ignored"),
        QString(),
        QStringLiteral("startfen"),
        QStringLiteral("reset rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
        QStringLiteral("valid"),
        QStringLiteral("make e2e4"),
        QStringLiteral("startfen"),
        QStringLiteral("fullfen"),
        QStringLiteral("make e2e5"),
        QStringLiteral("unmake"),
        QStringLiteral("unmake"),
        QStringLiteral("fen"),
        QStringLiteral("keys"),
        QStringLiteral("base"),
        QStringLiteral("check"),
        QStringLiteral("reset 8/8/8/8/8/8/8/8 w - - 0 1"),
        QStringLiteral("fen"),
        QStringLiteral("dance"),
        QStringLiteral("divide 1"),
        QStringLiteral("quit"),
        QStringLiteral("fen"),
    });
    // Commands and answers do not pair up one to one. The comment and the empty line print
    // nothing, and the refused "make e2e5" prints its console line and then still "ok". A refused
    // reset gives a console line plus an error, and the next "fen" shows the board unchanged.
    const QStringList expected = {
        QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
        QStringLiteral("ok"),
        QString(),
        QStringLiteral("ok"),
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"),
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
        QStringLiteral("busted! ->e2e5 fen:rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"),
        QStringLiteral("ok"),
        QStringLiteral("ok"),
        QStringLiteral("error: nothing to take back"),
        QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"),
        QStringLiteral("0x368E44E5 0xDFB729E5"),
        QStringLiteral("0"),
        QStringLiteral("false"),
        QStringLiteral("InitializeFromFen: refused FEN (each side needs exactly one king): 8/8/8/8/8/8/8/8 w - - 0 1"),
        QStringLiteral("error: each side needs exactly one king"),
        QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"),
        QStringLiteral("error: unknown command"),
    };
    // A shorter output would make the loop index past the end, so the test stops here in that
    // case.
    ASSERT_GE(out.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out[i], expected[i]) << "line " << i;
    // White has 20 first moves, so "divide 1" prints 20 rows and a total, which makes 21. The
    // "fen" after "quit" would add one more line if it were still answered.
    EXPECT_EQ(out.size(), expected.size() + 21) << "20 divide rows and the total, nothing after quit";
    EXPECT_EQ(out.last(), QStringLiteral("total: 20"));
    EXPECT_EQ(out[expected.size()], QStringLiteral("a2a3: 1")) << "divide rows sorted by move text";
}

// The count is kept as text because it is compared with a printed line.
struct CliPerft {
    const char* name;
    const char* fen;
    int depth;
    const char* leaves;
};

// The six published positions at depths that run in a few seconds; the
// benchmark runs the deeper ones.
const CliPerft kPerft[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, "4865609"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, "4085603"},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, "674624"},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, "422333"},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, "422333"},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, "2103487"},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, "3894594"},
};

TEST(EngineCli, PerftMatchesThePublishedCounts)
{
    // One process serves all positions in turn, which also shows that a reset clears what the
    // position before it left. Comparing the complete lists catches an extra line as well as a
    // wrong count.
    QStringList commands, expected;
    for (const CliPerft& row : kPerft) {
        commands << QStringLiteral("reset ") + QLatin1String(row.fen) << QStringLiteral("perft %1").arg(row.depth);
        expected << QStringLiteral("ok") << QLatin1String(row.leaves);
    }
    EXPECT_EQ(runCli(commands), expected);
}

} // namespace

namespace {

// Perft recurses once per ply: a depth in the thousands overflowed the stack.
TEST(EngineCli, DepthsBeyondTheLimitAreRefused)
{
    struct Row {
        const char* name;
        const char* command;
        const char* answer;
    };
    // The limit is inclusive: 20 is counted and 21 is refused. A negative depth has its own
    // message, so the two errors must not be merged.
    const Row rows[] = {
        {"the limit itself is counted (a mated side has no leaves)", "perft 20", "0"},
        {"divide at the limit", "divide 20", "total: 0"},
        {"one past the limit", "perft 21", "error: depth out of range"},
        {"the depth that overflowed the stack", "divide 4000", "error: depth out of range"},
        {"a negative depth stays a bad depth", "perft -1", "error: bad depth"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // White is already mated by the queen on h4 and has no moves. Depth 20 therefore ends at
        // once with 0, where an ordinary position would never finish in time.
        const QStringList out = runCli({QStringLiteral("reset rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"),
                                        QString::fromLatin1(row.command)});
        // The first line is the "ok" of the reset and the second is the answer under test. The
        // size is checked first because the next line reads index 1.
        ASSERT_EQ(out.size(), 2) << out.join(u'|').toStdString();
        EXPECT_EQ(out[1], QString::fromLatin1(row.answer));
    }
}

// Malformed FENs and move texts, extreme positions and bad arguments: the
// tool answers every command and exits cleanly (the sanitizer build turns any
// fault into a report on stderr and a failing status).
TEST(EngineCli, MalformedInputIsAnsweredWithoutFaults)
{
    QFile corpus(QStringLiteral(QUENNET_TEST_DATA_DIR "/engine/cli_malformed.txt"));
    ASSERT_TRUE(corpus.open(QIODevice::ReadOnly));
    QProcess cli;
    cli.start(QStringLiteral(ENGINE_CLI_PATH), {});
    ASSERT_TRUE(cli.waitForStarted(kCliTimeoutMs));
    cli.write(corpus.readAll());
    cli.closeWriteChannel();
    // A hang fails the test here, since a tool stuck on one bad line would otherwise look like one
    // with little output.
    ASSERT_TRUE(cli.waitForFinished(kCliTimeoutMs));
    const QString errors = QString::fromUtf8(cli.readAllStandardError());
    // A crash shows in the exit status and an orderly failure in the exit code, so both are
    // checked.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("error: nothing to take back")));
    // These are lower bounds, so more cases can join the corpus without a change here. They guard
    // against a run that ends cleanly but skipped the input.
    EXPECT_GE(out.count(QStringLiteral("error: unknown command")), 3);
    EXPECT_GE(out.count(QStringLiteral("InitializeFromFen: refused FEN")), 20);
}

} // namespace
