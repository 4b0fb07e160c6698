// The puzzle trainer's puzzles: loading, the board, the listener that follows
// the solution, wrong moves, hints, retry and next.
#include "puzzles.h"

#include "L10n.h"
#include "chessengine_brask.h"
#include "config.h"
#include "console.h"
#include "functions.h"
#include "gamePZ.h"
#include "globals.h"
#include "puzzles_rules.h"

#include <algorithm>

using puzzlesrules::Verdict;

bool PuzzlesScreen::loadPuzzle(int number)
{
    number = std::max(1, number); // counters below 0 come only from a damaged record
    if (puzzlesrules::startsOver(number)) {
        number = 1;
        setSettingsSlot(Slot::PuzzlesSuccess, 0);
        setSettingsSlot(Slot::PuzzlesFail, 0);
        copySlotToGlobal(Slot::PuzzlesSuccess);
        copySlotToGlobal(Slot::PuzzlesFail);
        saveSettings();
    }
    m_number = number;
    m_loaded = false;
    m_unplayable = false;
    m_fen.clear();
    m_themes.clear();
    m_solution.clear();
    m_k = 1;
    const std::optional<PuzzleRow> row = m_db.rowAt(number);
    if (!row) {
        console(QStringLiteral("Puzzles: no puzzle at offset %1").arg(number));
        return false;
    }
    QString error;
    if (!ResetEngineToFen(row->fen, &error)) {
        console(QStringLiteral("Puzzles: puzzle %1 has an unreadable FEN: %2").arg(number).arg(error));
        m_unplayable = true;
        return false;
    }
    const QStringList solution = puzzlesrules::splitSolution(row->moves);
    // The board plays a setup move it cannot make as nothing at all, and the
    // puzzle would wait for it for ever.
    if (solution.isEmpty() || !EngineLegalMoveTexts().contains(solution.first())) {
        console(QStringLiteral("Puzzles: puzzle %1 cannot be set up: its first move \"%2\" is not legal there")
                    .arg(number)
                    .arg(solution.value(0)));
        m_unplayable = true;
        return false;
    }
    m_fen = row->fen;
    m_themes = row->themes;
    m_solution = solution;
    m_loaded = true;
    return m_loaded;
}

void PuzzlesScreen::servePuzzle()
{
    m_completed = false;
    m_hintPending = false;
    m_hintWanted = false; // live from the setup move on
    m_retryWanted = false;
    m_nextWanted = false;
    m_bar->setTwinShown(HintButton, true);
    m_bar->setTwinShown(RetryButton, false);
    m_bar->setTwinShown(NextButton, false);
    applyBar();
    if (!m_loaded) {
        showNoPuzzle();
        return;
    }
    setStatus(puzzlesrules::themeText(m_themes));
    setProgress(runText(QStringLiteral("Your move")));
    makeBoard();
}

void PuzzlesScreen::showNoPuzzle()
{
    cancelTimers();
    if (m_board)
        m_board->removeSelf();
    ++m_boardSerial;
    setStatus(runText(QStringLiteral("No puzzles found")));
    setProgress(QString());
    m_nextWanted = m_unplayable;
    applyBar();
}

void PuzzlesScreen::makeBoard()
{
    cancelTimers();
    if (m_board)
        m_board->removeSelf();
    ++m_boardSerial;
    const double c = config::squareUnit();
    BoardOptions o;
    o.fen = m_fen;
    o.white = puzzlesrules::userPlaysWhite(m_fen);
    o.width = c;
    o.marginX = config::safeX();
    o.marginY = config::CenterY - 4.5 * c;
    o.fonts = {display::SystemFont, display::SystemFontBold, gamebar::MonoFont};
    m_board = gamePZ::newBoard(m_view, [this](const BoardStatus& s) { onBoardMove(s.move); }, o);
    // The board starts with `white` to move; with black to move in the FEN the
    // opponent moves first, so the user waits for the setup move.
    if (o.white)
        m_board->player.current = !m_board->player.current;
    if (m_menu && m_menu->isOpen())
        m_menu->open();
    later(SetupDelayMs, [this] { playSetupMove(); });
}

void PuzzlesScreen::playSetupMove()
{
    m_board->hasMove(m_solution.value(0));
}

void PuzzlesScreen::onBoardMove(const QString& move)
{
    if (move.isEmpty() || !m_loaded || m_completed)
        return;
    puzzlesrules::MoveFacts facts;
    facts.made = MakeEngineMove(move);
    facts.noReply = ValidMoves.isEmpty();
    facts.inCheck = facts.made && EngineInCheck();
    const Verdict verdict = puzzlesrules::judgeMove(m_solution, m_k, move, facts);
    switch (verdict) {
    case Verdict::Setup:
        m_k = 2;
        m_hintWanted = true;
        applyBar();
        return;
    case Verdict::Broken:
        // Board and engine would part from here on; stop the puzzle.
        console(QStringLiteral("Puzzles: puzzle %1 cannot be played from its first move %2").arg(m_number).arg(move));
        m_board->player.finishGame = true;
        m_loaded = false;
        m_unplayable = true;
        showNoPuzzle();
        return;
    case Verdict::Completed:
        completePuzzle();
        return;
    case Verdict::Right:
    case Verdict::Wrong:
        m_hintWanted = false;
        applyBar();
        checkSolutionMove(move, verdict == Verdict::Right, facts.made);
        return;
    }
}

void PuzzlesScreen::checkSolutionMove(const QString&, bool right, bool made)
{
    if (right) {
        ++m_k;
        // An odd position is the opponent's answer, fed in after a pause; an
        // even one is that answer arriving here, and nothing more happens.
        if (m_k % 2 == 1)
            later(AnswerDelayMs, [this] { playAnswer(); });
        return;
    }
    // Only what the engine made is taken back there, so the two never part.
    if (made)
        UnmakeEngineMove();
    setStatus(runText(QStringLiteral("No")));
    if (!m_failed)
        changeSetting(Slot::PuzzlesFail, PuzzlesFail + 1);
    m_failed = true;
    setProgress(puzzlesrules::wrongMoveProgress(m_k, int(m_solution.size())));
    later(TakeBackDelayMs, [this] { takeBackWrongMove(); });
}

void PuzzlesScreen::playAnswer()
{
    m_board->hasMove(m_solution.value(m_k - 1));
    if (m_completed || m_k % 2 == 1)
        return; // the answer did not go through
    setProgress(puzzlesrules::keepGoingText(m_k, int(m_solution.size())));
    m_hintWanted = true;
    applyBar();
}

void PuzzlesScreen::takeBackWrongMove()
{
    m_board->undoMove();
    setStatus(puzzlesrules::themeText(m_themes));
    m_hintWanted = m_k % 2 == 0;
    applyBar();
}

void PuzzlesScreen::completePuzzle()
{
    m_completed = true;
    m_hintPending = false;
    if (!m_failed)
        changeSetting(Slot::PuzzlesSuccess, PuzzlesSuccess + 1);
    m_board->player.finishGame = true;
    m_hintWanted = false;
    m_retryWanted = true;
    m_nextWanted = true;
    m_bar->setTwinShown(HintButton, false);
    m_bar->setTwinShown(RetryButton, true);
    m_bar->setTwinShown(NextButton, true);
    applyBar();
    setStatus(puzzlesrules::completedText(m_themes));
    setProgress(runText(QStringLiteral("Success!")));
    refreshScore();
    bumpLikeAppCounter();
}

void PuzzlesScreen::hint()
{
    // Live only while the user is to move and nothing is pending.
    if (!m_board || !m_loaded || m_completed || m_hintPending || m_k < 2 || m_k % 2 == 1 || !m_board->player.current)
        return;
    m_hintWanted = false;
    applyBar();
    if (!m_failed)
        changeSetting(Slot::PuzzlesFail, PuzzlesFail + 1);
    m_failed = true;
    m_hintPending = true;
    // No taps until the hinted move is played, so it never lands on another.
    m_board->player.finishGame = true;
    later(HintDelayMs, [this] {
        m_hintPending = false;
        m_board->player.finishGame = false;
        m_board->hasMove(m_solution.value(m_k - 1));
    });
}

void PuzzlesScreen::retry()
{
    if (!m_completed)
        return;
    m_failed = true; // a retried puzzle never changes the counters
    // Each completed puzzle raised one counter, so their sum is its number.
    loadPuzzle(std::max(1, PuzzlesSuccess + PuzzlesFail));
    servePuzzle();
}

void PuzzlesScreen::next()
{
    if (!m_completed && !m_unplayable)
        return;
    // A row that cannot be played counts as failed, so that the counters
    // (which number the rows) move past it for good.
    if (m_unplayable)
        changeSetting(Slot::PuzzlesFail, PuzzlesFail + 1);
    m_failed = false;
    loadPuzzle(puzzlesrules::puzzleNumber(PuzzlesSuccess, PuzzlesFail));
    refreshHeader();
    refreshScore();
    servePuzzle();
}
