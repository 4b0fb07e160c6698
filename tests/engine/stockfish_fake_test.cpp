// The module against the scripted fake engine: what reaches the process, and
// one answer per request in order whatever the engine does.
#include "chessengine_brask.h"
#include "stockfish_test_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using sftest::Recorder;

// Tests compare this text verbatim with what the process logged, so kStartFen must be a FEN the
// module forwards unchanged.
const QString StartCommand = QStringLiteral("position fen ") + kStartFen;

// The module is a set of free functions whose state outlives a test, so each test gets a fresh
// directory, a fresh process and its own timing, and must leave no request behind.
class FakeEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The fake engine finds its log and script through these variables, so they are set before
        // setBinary and the first request can lead to a new process.
        qputenv("FAKE_UCI_LOG", m_dir.filePath("log").toUtf8());
        qputenv("FAKE_UCI_MOVES", m_dir.filePath("moves").toUtf8());
        qunsetenv("FAKE_UCI_DEFAULT");
        stockfish::Timing timing;
        // The short graces let the stalled and dying engine cases finish well inside the
        // Recorder's 10000 ms default wait.
        timing.searchGraceMs = 500;
        timing.stopGraceMs = 300;
        timing.restartDelayMs = 50;
        stockfish::setTiming(timing);
        // A new binary stops the old process, so the next one sees this test's files.
        stockfish::setBinary(FAKE_UCI_PATH);
    }

    void TearDown() override
    {
        // A request left open here would be answered during the next test and shift its recorded
        // answers by one.
        EXPECT_EQ(stockfish::pendingRequests(), 0);
        stockfish::setTiming({});
    }

    // Opening for writing truncates, so a second call replaces the script instead of extending it.
    // {"die", "e7e5"} becomes "die\ne7e5\n", one line per search. A failed ASSERT here leaves only
    // this helper, not the calling test.
    void script(const QStringList& answers)
    {
        QFile file(m_dir.filePath("moves"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((answers.join('\n') + '\n').toUtf8());
    }

    // The log's texts of one kind: "in" (received), "out" (sent) or "start".
    QStringList logged(const QString& kind) const
    {
        QStringList texts;
        // A log entry has tab-separated fields, with the kind in field 1 and the text from field 2
        // on, so tabs inside the text survive.
        for (const QString& entry : wholeLog())
            if (entry.section('\t', 1, 1) == kind)
                texts << entry.section('\t', 2);
        return texts;
    }

    // The file is read anew on each call, so later entries show up. A log that doesn't exist yet
    // gives an empty list.
    QStringList wholeLog() const
    {
        QFile file(m_dir.filePath("log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QStringList positionsSent() const { return logged("in").filter(QRegularExpression("^position ")); }

    QTemporaryDir m_dir;
};

TEST_F(FakeEngineTest, SendsSkillPositionAndThinkTimeAndAnswersLater)
{
    Recorder recorder;
    script({"e2e4"});
    stockfish::setFen(15, 3, StartCommand);
    // The event loop has not run since setFen, so an answer here could only come from a direct
    // call inside it.
    EXPECT_TRUE(recorder.moves.isEmpty()) << "answered inside setFen";
    EXPECT_EQ(stockfish::pendingRequests(), 1);
    ASSERT_TRUE(recorder.waitForAnswers(1));
    EXPECT_EQ(recorder.moves, QStringList{"e2e4"});
    EXPECT_EQ(recorder.names, QStringList{"stockfish"});
    EXPECT_EQ(stockfish::name(), "stockfish");
    // Comparing the whole list checks the order and that nothing else was sent. The 3 seconds
    // arrive as 3000 because the fixture leaves msPerSecond at its default.
    EXPECT_EQ(logged("in"), (QStringList{"uci", "setoption name Skill Level value 15", StartCommand, "isready",
                                         "go movetime 3000"}));
    EXPECT_TRUE(recorder.console.isEmpty());
}

TEST_F(FakeEngineTest, SendsAFenTheEngineCanRead)
{
    // e2e4 a7a6 e4e5 d7d5: white may take en passant on d6, which the
    // three-field engine FEN does not show.
    ResetEngineGlobals();
    InitializeEval();
    ResetBraskGame();
    ASSERT_TRUE(InitializeFromFen(kStartFen));
    for (const char* move : {"e2e4", "a7a6", "e4e5", "d7d5"})
        ASSERT_TRUE(MakeEngineMove(move));
    // StartFen follows the moves made and has three fields without d6. The d6 expected below must
    // therefore come from the full-FEN source that main() links in.
    ASSERT_EQ(StartFen, "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq");

    // The first row is the engine's own current position, so its en-passant square can be filled
    // in; the second is a foreign position and gets "-". In the castling row only h1 and a8 hold
    // rooks, so K and q stay while Q and k go, turning KQkq into Kq.
    const struct {
        const char* name;
        QString command;
        QString sent;
    } rows[] = {
        {"engine position gets its en-passant square", "position fen " + StartFen,
         "position fen rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1"},
        {"another three-field FEN gets no en passant", "position fen 4k3/8/8/8/8/8/8/4K3 b -",
         "position fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"castling rights without their rook are dropped", "position fen r3k3/8/8/8/8/8/8/4K2R w KQkq",
         "position fen r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
        {"six fields pass unchanged", "position fen 4k3/8/8/8/8/8/8/4K3 w - - 7 40",
         "position fen 4k3/8/8/8/8/8/8/4K3 w - - 7 40"},
    };
    Recorder recorder;
    QStringList expected;
    for (const auto& row : rows) {
        stockfish::setFen(20, 1, row.command);
        expected << row.sent;
    }
    ASSERT_TRUE(recorder.waitForAnswers(int(std::size(rows))));
    const QStringList sent = positionsSent();
    // Must hold before the loop, which indexes sent, expected and rows with the same counter.
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(sent[i], expected[i]);
    }
    ResetEngineGlobals();
}

TEST_F(FakeEngineTest, RefusedCommandIsAnsweredNoneInItsTurn)
{
    Recorder recorder;
    // Three answers serve five requests, since a refused request never reaches the engine and uses
    // up no script line. The fourth request therefore gets d2d4.
    script({"e2e4", "d2d4", "(none)"});
    stockfish::setFen(20, 1, StartCommand);
    // UCI is read line by line, so forwarding this text would deliver "quit" as a command of its
    // own.
    stockfish::setFen(20, 1, "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1\nquit");
    stockfish::setFen(20, 1, "position startpos moves e2e4");
    stockfish::setFen(20, 1, StartCommand);
    stockfish::setFen(20, 1, StartCommand);
    ASSERT_TRUE(recorder.waitForAnswers(5));
    // Keeps the loop running after the fifth answer so that a surplus one would still be recorded
    // and break the comparison.
    spin(200);
    EXPECT_EQ(recorder.moves, (QStringList{"e2e4", "(none)", "(none)", "d2d4", "(none)"}));
    // Only the refused ones say the engine never saw them; the engine's own
    // "(none)" is an answer.
    EXPECT_EQ(recorder.unavailable, (QList<bool>{false, true, true, false, false}));
    EXPECT_EQ(positionsSent(), (QStringList{StartCommand, StartCommand, StartCommand}));
    EXPECT_FALSE(logged("in").contains("quit"));
    EXPECT_EQ(recorder.console.filter("refused").size(), 2);
}

TEST_F(FakeEngineTest, DeadEngineIsStartedAgainAndTheRequestAnswered)
{
    Recorder recorder;
    // The first search ends the process; the repeated search in the second process takes the next
    // line, e7e5. The caller sees one answer although "go" was sent twice.
    script({"die", "e7e5"});
    stockfish::setFen(20, 1, StartCommand);
    ASSERT_TRUE(recorder.waitForAnswers(1));
    spin(200);
    EXPECT_EQ(recorder.moves, QStringList{"e7e5"});
    EXPECT_EQ(logged("start").size(), 2);
    EXPECT_EQ(logged("in").filter(QRegularExpression("^go ")).size(), 2);
    EXPECT_EQ(recorder.console.size(), 1) << recorder.console.join('\n').toStdString();
}

TEST_F(FakeEngineTest, SilentEngineIsStoppedThenReplaced)
{
    Recorder recorder;
    script({"stall", "g1f3"});
    stockfish::setFen(20, 1, StartCommand);
    ASSERT_TRUE(recorder.waitForAnswers(1));
    EXPECT_EQ(recorder.moves, QStringList{"g1f3"});
    // The module first asks the stalled search to end, and only when that brings no answer starts
    // the second process counted below.
    EXPECT_TRUE(logged("in").contains("stop"));
    EXPECT_EQ(logged("start").size(), 2);
    EXPECT_EQ(recorder.console.size(), 1);
}

TEST_F(FakeEngineTest, DoubleAndLateAnswersKeepOneAnswerPerRequestInOrder)
{
    Recorder recorder;
    // If the second e2e4 were taken as the answer to request two, the list would read e2e4, e2e4,
    // d2d4 and so on, with each later answer one place off.
    script({"twice e2e4", "late 300 d2d4", "twice c2c4", "g1f3"});
    for (int i = 0; i < 4; ++i)
        stockfish::setFen(20, 1, StartCommand);
    ASSERT_TRUE(recorder.waitForAnswers(4));
    spin(400);
    EXPECT_EQ(recorder.moves, (QStringList{"e2e4", "d2d4", "c2c4", "g1f3"}));
    // Searches never overlap: each "go" follows the answer to the one before.
    int searching = 0;
    for (const QString& entry : wholeLog()) {
        if (entry.section('\t', 1, 1) == "in" && entry.section('\t', 2).startsWith("go ")) {
            EXPECT_EQ(++searching, 1) << "go sent while a search was running";
        }
        // Setting zero instead of counting down keeps the doubled bestmove lines from driving the
        // counter negative.
        if (entry.section('\t', 1, 1) == "out" && entry.section('\t', 2).startsWith("bestmove "))
            searching = 0;
    }
}

TEST_F(FakeEngineTest, RequestFromInsideAListenerIsServed)
{
    Recorder recorder;
    script({"e2e4", "e7e5"});
    // The request is made while the first answer is still being dispatched. The e2e4 condition
    // ends the chain, as otherwise every answer would ask for another.
    const auto id = appevents::addListener("stockfish", [](const QJsonObject& event) {
        if (event.value("bestMove").toString() == "e2e4")
            stockfish::setFen(20, 1, "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq");
    });
    stockfish::setFen(20, 1, StartCommand);
    // EXPECT lets the test go on to removeListener after a timeout; a listener left behind would
    // react to e2e4 in later tests.
    EXPECT_TRUE(recorder.waitForAnswers(2));
    appevents::removeListener(id);
    EXPECT_EQ(recorder.moves, (QStringList{"e2e4", "e7e5"}));
}

TEST_F(FakeEngineTest, EngineThatCannotStartAnswersNone)
{
    Recorder recorder;
    stockfish::setBinary(m_dir.filePath("no-such-engine"));
    stockfish::setFen(20, 1, StartCommand);
    stockfish::setFen(20, 1, StartCommand);
    // Even a start that fails at once is reported through the event loop, never from inside
    // setFen.
    EXPECT_TRUE(recorder.moves.isEmpty());
    ASSERT_TRUE(recorder.waitForAnswers(2));
    EXPECT_EQ(recorder.moves, (QStringList{"(none)", "(none)"}));
    EXPECT_EQ(recorder.unavailable, (QList<bool>{true, true}));
    EXPECT_FALSE(recorder.console.filter("cannot start").isEmpty());
    EXPECT_EQ(stockfish::processId(), 0);
}

} // namespace

TEST_F(FakeEngineTest, EachAnswerKnowsTheIssuerOfItsRequest)
{
    Recorder recorder;
    script({"late 200 e2e4", "twice d2d4", "c2c4"});
    QList<quint64> issuers;
    const auto id = appevents::addListener("stockfish", [&](const QJsonObject&) {
        // The issuer is readable only during the dispatch, so it is taken in the listener. The
        // third request passes none and reads as 0, and the doubled d2d4 must add no fourth entry.
        issuers << stockfish::answeringIssuer();
    });
    stockfish::setFen(20, 1, StartCommand, 7);
    stockfish::setFen(20, 1, StartCommand, 9);
    stockfish::setFen(20, 1, StartCommand);
    ASSERT_TRUE(recorder.waitForAnswers(3));
    spin(200);
    appevents::removeListener(id);
    EXPECT_EQ(issuers, (QList<quint64>{7, 9, 0}));
    EXPECT_EQ(stockfish::answeringIssuer(), 0u) << "outside a dispatch";
}
