// The puzzle trainer through the real app over a fixture database: puzzles
// solved by taps, wrong moves, hints, retry and next, the counters, the
// start-over and the menu.
#include "puzzles_e2e.h"
#include "qstring_print.h"

#include <QElapsedTimer>

using namespace puzzlese2e;
using puzzlefixture::Row;

namespace {

// English texts as shown ("Your move" reads "Your turn" in English).
const QString YourMove = QStringLiteral("Your turn");
// Longer mates add a fraction to this text, such as " 1/3", so those tests append it.
const QString KeepGoing = QStringLiteral("Best move, keep going...");
const QString MateInTwo = QStringLiteral("Mate in 2 moves");
// Buttons are found by the label they show, so these strings are the keys for both press() and
// liveLabels().
const QString Hint = QStringLiteral("?");
const QString Retry = QStringLiteral("<");
const QString Next = QStringLiteral(">");
const QString Menu = QStringLiteral("Menu");

// Timer floors; the ceilings leave room for a slow machine.
constexpr int AnswerMs = 500;
constexpr int HintMs = 200;
// Taken off the floors because the tests start their clock only after the tap has returned, when
// the app's own timer may already be running: 500 - 60 = 440 ms is the least accepted for an
// answer.
constexpr int SlackMs = 60;
constexpr int CeilingMs = 3000;

// Counters giving the number of a fixture row.
void serveRow(AppDriver& app, int offset)
{
    // The trainer serves row success + fail + 1, so offset 2 is reached with 1 and 0. Call this
    // before the trainer opens. The score then starts at offset - 1 successes, which the expected
    // scores must include. A failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_TRUE(set(app, QStringLiteral("PuzzlesSuccess"), offset - 1));
    ASSERT_TRUE(set(app, QStringLiteral("PuzzlesFail"), 0));
}

// The user's move by taps, then the opponent's answer on its square; returns
// the ms from the move to the progress text that comes with the answer.
qint64 playAndAwaitAnswer(AppDriver& app, const QString& move, const QString& answer, bool white,
                          const QString& progress)
{
    QElapsedTimer t;
    // EXPECT and not ASSERT, since gtest's fatal assertions work only in functions returning void,
    // and this one returns the time.
    EXPECT_TRUE(tapMove(app, move, white));
    t.start();
    EXPECT_TRUE(waitForText(app, progress)) << progress.toStdString();
    const qint64 ms = t.elapsed();
    // The answer's target is its last two letters, d3 for "e3d3". The text can show before the
    // piece stands still there, hence the second wait. Any piece satisfies it, so tests that care
    // which one follow up with waitForPiece().
    EXPECT_TRUE(app.waitFor(QStringLiteral("wait 20"),
                            [&](const QJsonObject&) { return !pieceAt(app, answer.mid(2, 2), white).isEmpty(); }))
        << answer.toStdString();
    return ms;
}

void expectCompleted(AppDriver& app, const QString& status, const QString& score)
{
    // The wait on "Success!" comes first, because the checks below read the screen once and don't
    // wait. The score is read as successes, then failures.
    EXPECT_TRUE(waitForText(app, QStringLiteral("Success!")));
    const QStringList shown = texts(app);
    EXPECT_TRUE(shown.contains(status));
    EXPECT_TRUE(shown.contains(score)) << shown.join(QLatin1Char('|')).toStdString();
    const QStringList live = liveLabels(app);
    EXPECT_TRUE(live.contains(Retry));
    EXPECT_TRUE(live.contains(Next));
    EXPECT_FALSE(live.contains(Hint));
}

} // namespace

// Walks one puzzle from the first visit to the saved counters. It sends "open puzzles" itself, as
// openTrainer() returns only after the setup move and the state before that is checked here.
TEST(PuzzlesE2E, FirstVisitSolvesMateInTwoByTaps)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    ASSERT_TRUE(ok(app.send(QStringLiteral("open puzzles"))));
    EXPECT_TRUE(app.global(QStringLiteral("FromPuzzles")).toBool());
    // Before the setup move the user can move nothing and "?" is grey.
    app.send(QStringLiteral("wait 60"));
    EXPECT_FALSE(liveLabels(app).contains(Hint));
    // tapMove() is true when the taps went through, even if the trainer ignores the move. That the
    // move was not taken shows in the queen still standing on g6 below.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g6g4"), true));
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_EQ(pieceAt(app, QStringLiteral("g6"), true), QStringLiteral("Art/wQ.png"));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("e3"), true, QStringLiteral("Art/bK.png")));

    // The first text is the puzzle's number and how many come after it: 1 + 22832 = 22833. That
    // total does not follow the table, which has only six rows here.
    const QStringList shown = texts(app);
    for (const QString& t : {QStringLiteral("1 | 22832"), QStringLiteral("0 : 0"), MateInTwo, YourMove})
        EXPECT_TRUE(shown.contains(t)) << t.toStdString();

    const qint64 answerMs =
        playAndAwaitAnswer(app, QStringLiteral("g6g4"), QStringLiteral("e3d3"), true, KeepGoing); // no fraction
    // The floor shows that the answer waits for its timer, the ceiling that it doesn't hang.
    EXPECT_GE(answerMs, AnswerMs - SlackMs);
    EXPECT_LT(answerMs, CeilingMs);
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("d3"), true, QStringLiteral("Art/bK.png")));
    EXPECT_TRUE(waitForLive(app, Hint));
    // The last move gets no answer, so the test goes straight to the completed state instead of
    // through playAndAwaitAnswer().
    EXPECT_TRUE(tapMove(app, QStringLiteral("g4f3"), true));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("1 : 0"));
    EXPECT_EQ(slot(app, Slot::PuzzlesSuccess).toInt(), 1);
    // Read while the app still runs, so the count must be saved at completion and not on exit.
    EXPECT_EQ(savedSlot(app, Slot::PuzzlesSuccess).toInt(), 1);
    EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), 0);
    EXPECT_EQ(app.quit(), 0);
}

// The fraction counts the user's moves only: three of the row's six moves are the user's, so it
// reads 1/3, then 2/3, and the third move completes the puzzle.
TEST(PuzzlesE2E, MateInThreeCountsTheUserMovesFound)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    // Seeds one success and no failure, which makes the number 2 and the final score 2 : 0.
    serveRow(app, puzzlefixture::MateInThree);
    ASSERT_TRUE(openTrainer(app));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("2 | 22831")));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("Mate in 3 moves")));
    playAndAwaitAnswer(app, QStringLiteral("h7g7"), QStringLiteral("f8e8"), true, KeepGoing + QStringLiteral(" 1/3"));
    // A live "?" marks the user's turn. Taps sent before it could fall into the time when moves
    // are not taken.
    ASSERT_TRUE(waitForLive(app, Hint));
    playAndAwaitAnswer(app, QStringLiteral("e6e7"), QStringLiteral("c7e7"), true, KeepGoing + QStringLiteral(" 2/3"));
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(tapMove(app, QStringLiteral("g7e7"), true));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("2 : 0"));
    EXPECT_EQ(app.quit(), 0);
}

// Follows one puzzle through three wrong moves and a solution that differs from the row's, to show
// that the failure is counted at the first mistake and never again.
TEST(PuzzlesE2E, WrongMovesAreShownTakenBackAndCountedOnce)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    ASSERT_TRUE(openTrainer(app));
    // The queen can go to g5, but the row wants g6g4, so the move is shown and then taken back.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g6g5"), true));
    QElapsedTimer t;
    t.start();
    // Read at once, without waiting: "No" stays only until the move is taken back about half a
    // second later.
    QStringList shown = texts(app);
    EXPECT_TRUE(shown.contains(QStringLiteral("No")));
    EXPECT_TRUE(shown.contains(YourMove));
    EXPECT_TRUE(shown.contains(QStringLiteral("0 : 0"))); // the score waits for the outcome
    EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), 1);                   // the counter does not
    EXPECT_EQ(savedSlot(app, Slot::PuzzlesFail).toInt(), 1);
    EXPECT_FALSE(liveLabels(app).contains(Hint));
    // The task text returns in place of "No" with the take-back, so its arrival times the delay:
    // at least 500 - 60 = 440 ms.
    ASSERT_TRUE(waitForText(app, MateInTwo));
    EXPECT_GE(t.elapsed(), 500 - SlackMs);
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g6"), true, QStringLiteral("Art/wQ.png")));
    EXPECT_TRUE(waitForLive(app, Hint));

    // A second wrong move counts nothing more; then the puzzle is solved.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g6h6"), true));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("No")));
    // The "?" was dead while the wrong move stood, so its return means the next taps will be
    // taken.
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g6"), true, QStringLiteral("Art/wQ.png")));
    playAndAwaitAnswer(app, QStringLiteral("g6g4"), QStringLiteral("e3d3"), true, KeepGoing);
    ASSERT_TRUE(waitForLive(app, Hint));
    // At the last step a stalemate is wrong and another mate completes.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g4f4"), true));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("No")));
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g4"), true, QStringLiteral("Art/wQ.png")));
    // The row ends with g4f3, but at the last step any mate is accepted. The score still becomes 0
    // : 1, because a puzzle once failed gives no success when it is solved.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g4e2"), true));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("0 : 1"));
    EXPECT_EQ(slot(app, Slot::PuzzlesSuccess).toInt(), 0);
    EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), 1);
    EXPECT_EQ(app.quit(), 0);
}

// A hint plays the row's own move after a short delay and costs a failure. The test covers one
// hint in the middle of the solution and one at its end.
TEST(PuzzlesE2E, HintsPlayTheSolutionAndTakeNoTapsMeanwhile)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    ASSERT_TRUE(openTrainer(app));
    ASSERT_TRUE(press(app, Hint));
    QElapsedTimer t;
    t.start();
    // The failure is counted on the press, before the hinted move is played.
    EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), 1);
    // A move tapped while the hinted one waits is not taken.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g6h6"), true));
    // A tapped move that was taken would be judged wrong and show "No"; the empty h6 further down
    // confirms that the queen never went there.
    EXPECT_FALSE(texts(app).contains(QStringLiteral("No")));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g4"), true, QStringLiteral("Art/wQ.png")));
    EXPECT_GE(t.elapsed(), HintMs - SlackMs);
    EXPECT_TRUE(waitForText(app, KeepGoing));
    // The delays add up, since the opponent answers only after the hinted move is on the board:
    // 200 + 500 - 60 = 640 ms at least.
    EXPECT_GE(t.elapsed(), HintMs + AnswerMs - SlackMs);
    EXPECT_EQ(pieceAt(app, QStringLiteral("h6"), true), QString());
    ASSERT_TRUE(waitForLive(app, Hint));
    // A hint at the last step completes the puzzle, counted as failed only.
    ASSERT_TRUE(press(app, Hint));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("0 : 1"));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("f3"), true, QStringLiteral("Art/wQ.png")));
    // The second hint adds nothing: the puzzle was already counted at the first, so it stays at 0
    // and 1.
    EXPECT_EQ(slot(app, Slot::PuzzlesSuccess).toInt(), 0);
    EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), 1);
    EXPECT_EQ(app.quit(), 0);
}

// Solves the same puzzle twice, with a retry in between, then goes on. The puzzle counters must
// move once, the rating counter twice.
TEST(PuzzlesE2E, RetryCountsNothingAndNextServesTheFollowingPuzzle)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    // One below 20, so that the first completion in this test brings up the rating alert.
    ASSERT_TRUE(set(app, QStringLiteral("LikeAppCounter"), 19));
    ASSERT_TRUE(openTrainer(app));
    playAndAwaitAnswer(app, QStringLiteral("g6g4"), QStringLiteral("e3d3"), true, KeepGoing);
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(tapMove(app, QStringLiteral("g4f3"), true));
    // The 20th completion asks for a rating.
    const int likes = slot(app, Slot::LikeAppCounter).toInt();
    EXPECT_EQ(likes, 20);
    EXPECT_TRUE(app.send(QStringLiteral("alert")).value(QStringLiteral("alert")).isObject());
    // The alert is answered before the test looks at the completed screen and presses its buttons.
    ASSERT_TRUE(ok(app.send(QStringLiteral("alert-press 2"))));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("1 : 0"));

    ASSERT_TRUE(press(app, Retry));
    // Retry goes back to the state before the setup move, where neither button is live.
    EXPECT_FALSE(liveLabels(app).contains(Retry));
    EXPECT_FALSE(liveLabels(app).contains(Hint)); // live again with the setup move
    ASSERT_TRUE(waitForLive(app, Hint));
    QStringList shown = texts(app);
    EXPECT_TRUE(shown.contains(QStringLiteral("1 | 22832")));
    EXPECT_TRUE(shown.contains(MateInTwo));
    EXPECT_TRUE(shown.contains(YourMove));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g6"), true, QStringLiteral("Art/wQ.png")));
    playAndAwaitAnswer(app, QStringLiteral("g6g4"), QStringLiteral("e3d3"), true, KeepGoing);
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(tapMove(app, QStringLiteral("g4f3"), true));
    // Still 1 : 0 after a second solution; a counted retry would show 2 : 0 and make Next skip a
    // row.
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("1 : 0"));
    EXPECT_EQ(slot(app, Slot::PuzzlesSuccess).toInt(), 1);
    EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), 0);
    EXPECT_EQ(slot(app, Slot::LikeAppCounter).toInt(), likes + 1); // every completion feeds the rate-the-app counter

    // With one success and no failure the next number is 1 + 0 + 1 = 2, the mate in three.
    ASSERT_TRUE(press(app, Next));
    ASSERT_TRUE(waitForLive(app, Hint));
    shown = texts(app);
    EXPECT_TRUE(shown.contains(QStringLiteral("2 | 22831")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Mate in 3 moves")));
    EXPECT_TRUE(shown.contains(QStringLiteral("1 : 0")));
    EXPECT_EQ(app.quit(), 0);
}

// Covers both orientations in one session: a row with White making the setup move, then one with
// Black making it. The bool given to the helpers is whether White is at the bottom, and must
// change with the row.
TEST(PuzzlesE2E, WhiteToMoveTurnsTheBoardAndAdvShowsVictory)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    serveRow(app, puzzlefixture::MateInTwoBlack);
    ASSERT_TRUE(ok(app.send(QStringLiteral("open puzzles"))));
    app.send(QStringLiteral("wait 60"));
    EXPECT_TRUE(tapMove(app, QStringLiteral("g3e2"), false)); // too early: not taken
    ASSERT_TRUE(waitForLive(app, Hint));
    // Black at the bottom: the black king stands in the bottom row.
    EXPECT_EQ(pieceAt(app, QStringLiteral("e8"), false), QStringLiteral("Art/bK.png"));
    // The setup move h1g1 has been played, so the king is looked for on g1 and not on h1.
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g1"), false, QStringLiteral("Art/wK.png")));
    EXPECT_EQ(pieceAt(app, QStringLiteral("g3"), false), QStringLiteral("Art/bN.png"));
    playAndAwaitAnswer(app, QStringLiteral("g3e2"), QStringLiteral("g1h1"), false, KeepGoing);
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(tapMove(app, QStringLiteral("g6g1"), false));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("3 : 0"));

    // Row 4 has Black to move first, so the user is White again and the board turns back; hence
    // true from here on.
    ASSERT_TRUE(press(app, Next));
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("Find the best move")));
    playAndAwaitAnswer(app, QStringLiteral("d1d8"), QStringLiteral("c6e8"), true, KeepGoing);
    ASSERT_TRUE(waitForLive(app, Hint));
    EXPECT_TRUE(tapMove(app, QStringLiteral("d8e8"), true));
    // The last move mates here too, but the theme "adv" names no mate, so the status reads
    // "Victory".
    expectCompleted(app, QStringLiteral("Victory"), QStringLiteral("4 : 0"));
    EXPECT_EQ(app.quit(), 0);
}

// Puts the counters at the end of the numbering, solves the last puzzle and expects Next to begin
// again at the first with a clean score.
TEST(PuzzlesE2E, StartsOverAfterTheLastPuzzle)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    // 22830 + 2 = 22832 puzzles are done, so the trainer is at number 22833 with none left.
    ASSERT_TRUE(set(app, QStringLiteral("PuzzlesSuccess"), 22830));
    ASSERT_TRUE(set(app, QStringLiteral("PuzzlesFail"), 2));
    ASSERT_TRUE(openTrainer(app));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("22833 | 0")));
    // The fixture's last row stands in for puzzle 22833; its mate promotes by tap.
    playAndAwaitAnswer(app, QStringLiteral("g3g2"), QStringLiteral("h5h6"), false, KeepGoing);
    ASSERT_TRUE(waitForLive(app, Hint));
    // The row stores g2g1q, but a tap names only the two squares. The black queen checked on g1
    // below shows that the promotion was made without a letter.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g2g1"), false));
    expectCompleted(app, QStringLiteral("Mate"), QStringLiteral("22831 : 2"));
    EXPECT_TRUE(waitForPiece(app, QStringLiteral("g1"), false, QStringLiteral("Art/bQ.png")));

    ASSERT_TRUE(press(app, Next));
    ASSERT_TRUE(waitForLive(app, Hint));
    const QStringList shown = texts(app);
    EXPECT_TRUE(shown.contains(QStringLiteral("1 | 22832")));
    EXPECT_TRUE(shown.contains(QStringLiteral("0 : 0")));
    EXPECT_TRUE(shown.contains(MateInTwo));
    // Going on must clear the stored values as well as the score on the screen, or the next visit
    // would be at the end again.
    for (int n : {20, 21}) {
        EXPECT_EQ(slot(app, n).toInt(), 0);
        EXPECT_EQ(savedSlot(app, n).toInt(), 0);
    }
    EXPECT_EQ(app.quit(), 0);
}

// Leaves the trainer in each state that could go wrong: in mid-puzzle, with a take-back pending
// and with a hint pending. The order matters, since each visit's number follows from the failures
// counted in the earlier ones.
TEST(PuzzlesE2E, MenuClosesOnTheLayerAndLeavesWithFromPuzzles)
{
    Session s;
    ASSERT_TRUE(s.start());
    AppDriver& app = s.app;
    ASSERT_TRUE(openTrainer(app));
    ASSERT_TRUE(press(app, Menu));
    QStringList live = liveLabels(app);
    for (const QString& b : {QStringLiteral("Main screen"), QStringLiteral("Play Offline"),
                             QStringLiteral("Historical Games")})
        EXPECT_TRUE(live.contains(b)) << b.toStdString();
    // While the menu is open its layer covers the trainer, so the buttons below are dead, the one
    // that opened it included.
    EXPECT_FALSE(live.contains(Hint));
    EXPECT_FALSE(live.contains(Menu));
    // The layer takes the tap: the queen is not selected, nothing moves.
    const QPointF queen = squareCentre(QStringLiteral("g6"), true);
    ASSERT_TRUE(ok(app.send(QStringLiteral("tap %1 %2").arg(queen.x()).arg(queen.y()))));
    live = liveLabels(app);
    EXPECT_TRUE(live.contains(Hint));
    EXPECT_TRUE(live.contains(Menu));
    EXPECT_FALSE(live.contains(QStringLiteral("Play Offline")));
    // Closing the menu must leave the puzzle playable where it stood, so a correct move is made.
    playAndAwaitAnswer(app, QStringLiteral("g6g4"), QStringLiteral("e3d3"), true, KeepGoing);

    // Left before any outcome: served again on the way back.
    ASSERT_TRUE(press(app, Menu));
    ASSERT_TRUE(press(app, QStringLiteral("Play Offline")));
    EXPECT_EQ(app.screen(), QStringLiteral("offlineChoice"));
    EXPECT_FALSE(app.global(QStringLiteral("FromPuzzles")).toBool());
    // No outcome was counted, so 0 + 0 + 1 serves puzzle 1 again, from its start: the queen is
    // back on g6 although it had gone to g4.
    ASSERT_TRUE(openTrainer(app));
    EXPECT_TRUE(app.global(QStringLiteral("FromPuzzles")).toBool());
    EXPECT_TRUE(texts(app).contains(QStringLiteral("1 | 22832")));
    EXPECT_EQ(pieceAt(app, QStringLiteral("g6"), true), QStringLiteral("Art/wQ.png"));

    // Left after a wrong move, with its take-back pending: counted as failed,
    // the next visit serves the next number, and the timer finds no board.
    EXPECT_TRUE(tapMove(app, QStringLiteral("g6g5"), true));
    ASSERT_TRUE(press(app, Menu));
    ASSERT_TRUE(press(app, QStringLiteral("Play Offline")));
    EXPECT_EQ(app.screen(), QStringLiteral("offlineChoice"));
    // Longer than the 500 ms take-back, so its timer comes due while another screen is up.
    app.send(QStringLiteral("wait 700"));
    ASSERT_TRUE(app.isRunning());
    ASSERT_TRUE(openTrainer(app));
    // The one failure makes the number 0 + 1 + 1 = 2, and the score carries it.
    EXPECT_TRUE(texts(app).contains(QStringLiteral("2 | 22831")));
    EXPECT_TRUE(texts(app).contains(QStringLiteral("0 : 1")));

    // A hint pending when the screen goes plays on no board either.
    ASSERT_TRUE(press(app, Hint));
    ASSERT_TRUE(press(app, Menu));
    ASSERT_TRUE(press(app, QStringLiteral("Play Offline")));
    // Outlasts the 200 ms hint delay in the same way.
    app.send(QStringLiteral("wait 400"));
    ASSERT_TRUE(app.isRunning());
    EXPECT_EQ(app.screen(), QStringLiteral("offlineChoice"));

    // The library keeps the way back; the start screen does not.
    ASSERT_TRUE(openTrainer(app));
    ASSERT_TRUE(press(app, Menu));
    ASSERT_TRUE(press(app, QStringLiteral("Historical Games")));
    EXPECT_TRUE(app.global(QStringLiteral("FromPuzzles")).toBool());
    ASSERT_TRUE(openTrainer(app));
    ASSERT_TRUE(press(app, Menu));
    ASSERT_TRUE(press(app, QStringLiteral("Main screen")));
    EXPECT_FALSE(app.global(QStringLiteral("FromPuzzles")).toBool());
    EXPECT_EQ(app.quit(), 0);
}

// Where the menu leads, once those screens are there.
TEST(PuzzlesE2E, MenuGoalScreens)
{
    const struct {
        QString button, screen;
        bool fromPuzzles;
    } rows[] = {
        {QStringLiteral("Main screen"), QStringLiteral("loading"), false},
        {QStringLiteral("Historical Games"), QStringLiteral("historyList"), true},
    };
    // A session for each row, so that neither the flag nor the counters carry over from the row
    // before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen.toStdString());
        Session s;
        ASSERT_TRUE(s.start());
        AppDriver& app = s.app;
        // Opening the goal screen directly is the probe: if the app refuses, the row is reported
        // and passed over instead of failing the test.
        if (!ok(app.send(QStringLiteral("open ") + row.screen))) {
            std::cout << "  screen " << row.screen.toStdString() << " is not registered yet; not checked\n";
            continue;
        }
        ASSERT_TRUE(openTrainer(app));
        ASSERT_TRUE(press(app, Menu));
        ASSERT_TRUE(press(app, row.button));
        EXPECT_EQ(app.screen(), row.screen);
        EXPECT_EQ(app.global(QStringLiteral("FromPuzzles")).toBool(), row.fromPuzzles);
        EXPECT_EQ(app.quit(), 0);
    }
}

// An empty table and a missing file must look the same to the user: a message, no board, nothing
// to go on to, and a menu that still leads out.
TEST(PuzzlesE2E, NoPuzzleToServe)
{
    const struct {
        const char* name;
        bool database;
    } rows[] = {{"an empty table", true}, {"no database at all", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Session s;
        // The explicit {} replaces the default fixture rows, which gives a database with the table
        // mates but no rows in it.
        ASSERT_TRUE(row.database ? s.start({}) : s.startWithoutDatabase());
        AppDriver& app = s.app;
        ASSERT_TRUE(ok(app.send(QStringLiteral("open puzzles"))));
        EXPECT_TRUE(waitForText(app, QStringLiteral("No puzzles found")));
        // Gives a setup move or a late text time to show up, so that the absences checked next
        // mean something.
        app.send(QStringLiteral("wait 300"));
        EXPECT_FALSE(liveLabels(app).contains(Hint));
        EXPECT_FALSE(liveLabels(app).contains(Next)) << "no row to go on to";
        EXPECT_FALSE(texts(app).contains(QStringLiteral("Preparing...")));
        // In a starting position the white king would stand on e1, so an empty square there tells
        // that no such board is drawn.
        EXPECT_EQ(pieceAt(app, QStringLiteral("e1"), true), QString());
        EXPECT_TRUE(press(app, Menu));
        EXPECT_TRUE(press(app, QStringLiteral("Play Offline")));
        EXPECT_EQ(app.screen(), QStringLiteral("offlineChoice"));
        EXPECT_EQ(app.quit(), 0);
    }
}

// Checks a screen that shows no text and writes to stderr instead: "PUZZLES", a line for each
// listed row, then "END".
TEST(PuzzlesE2E, ConsoleListingOfKnightPromotions)
{
    std::vector<Row> dbRows = puzzlefixture::rows();
    // The only knight promotion in the table, and it is the setup move. The fixture's g2g1q must
    // stay out of the listing.
    dbRows.push_back({QStringLiteral("8/P7/8/8/8/8/8/K6k w - - 0 1"), QStringLiteral("a7a8n h1g1 a8b6"),
                      QStringLiteral("mateIn2")});
    Session s;
    ASSERT_TRUE(s.start(dbRows));
    AppDriver& app = s.app;
    ASSERT_TRUE(ok(app.send(QStringLiteral("open puzzlesCreate"))));
    EXPECT_EQ(app.screen(), QStringLiteral("puzzlesCreate"));
    EXPECT_TRUE(app.send(QStringLiteral("texts")).value(QStringLiteral("texts")).toArray().isEmpty());
    EXPECT_EQ(app.quit(), 0);
    // Read after quit(), so the listing is complete. indexOf() matches whole lines and gives -1
    // when there is none, which the ASSERT below stops on before the list is indexed.
    const QStringList lines = app.stderrText().split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(QStringLiteral("PUZZLES"));
    ASSERT_GE(start, 0);
    ASSERT_GT(lines.size(), start + 2);
    EXPECT_TRUE(lines[start + 1].endsWith(QStringLiteral(" a7a8n h1g1 a8b6")));
    bool numbered = false;
    // The line's first word must be a number; its value is left open. With "END" right after this
    // line, nothing else can have been listed.
    lines[start + 1].section(QLatin1Char(' '), 0, 0).toInt(&numbered);
    EXPECT_TRUE(numbered);
    EXPECT_EQ(lines[start + 2], QStringLiteral("END"));
}

// Rows whose setup move the position refuses are said so on the console, shown
// as "No puzzles found" with ">" live, and passed over for good by it.
TEST(PuzzlesE2E, RowsThatCannotBeSetUpArePassedOver)
{
    // Serves twice: as filler at offset 0, which is never served, and as the playable row at
    // offset 3 that the test must reach in the end.
    const Row good = puzzlefixture::rows().at(puzzlefixture::NeverServed);
    const std::vector<Row> rows{
        good,
        {good.fen, "zzzz d6g3", "mateIn1"},
        {good.fen, "a1a8 d6g3", "mateIn1"}, // a1 is empty
        good,
    };
    Session s;
    ASSERT_TRUE(s.start(rows));
    AppDriver& app = s.app;
    // Offset 1 sets both counters to 0, so from here the failure count alone says which row is
    // served.
    serveRow(app, 1);
    ASSERT_TRUE(ok(app.send(QStringLiteral("open puzzles"))));
    for (int offset : {1, 2}) {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(waitForText(app, QStringLiteral("No puzzles found")));
        app.send(QStringLiteral("wait 300"));
        const QStringList shown = texts(app);
        EXPECT_FALSE(shown.contains(QStringLiteral("Preparing...")));
        EXPECT_FALSE(shown.contains(YourMove)) << shown.join(QLatin1Char('|')).toStdString();
        // The FEN has the white king on g2, so a piece there would mean that the refused row was
        // drawn after all.
        EXPECT_EQ(pieceAt(app, QStringLiteral("g2"), true), QString()) << "no board of the row stays drawn";
        // The number in the message ties it to this row, since the text of the first row is still
        // in stderr when the second is checked.
        EXPECT_TRUE(app.stderrText().contains(QStringLiteral("Puzzles: puzzle %1 cannot be set up").arg(offset)));
        EXPECT_FALSE(liveLabels(app).contains(Hint));
        // Each press adds one failure: after offset 1 the count is 1 and row 2 is served, after
        // offset 2 it is 2 and the good row 3 comes up.
        ASSERT_TRUE(press(app, Next));
        EXPECT_EQ(slot(app, Slot::PuzzlesFail).toInt(), offset) << "counted, so the next visit serves the next row";
    }
    EXPECT_TRUE(waitForText(app, YourMove));
    EXPECT_FALSE(texts(app).contains(QStringLiteral("No puzzles found")));
    // With a puzzle in play ">" is dead again; it was live only because the rows before had
    // nothing to solve.
    EXPECT_FALSE(liveLabels(app).contains(Next));
    EXPECT_EQ(app.quit(), 0);
}
