// The game against the computer: moves, the computer's answers, the hint and
// the take-back.
#include "offline.h"

#include "L10n.h"
#include "arrow.h"
#include "config.h"
#include "chessengine_brask.h"
#include "console.h"
#include "functions.h"
#include "game.h"
#include "globals.h"
#include "stockfish.h"

using offlinerules::GameState;
using offlinerules::Request;
using offlinerules::ReplyUse;

// The board has already made this move, so only the engine and the stored list have to follow.
void OfflineScreen::onUserMove(const QString& move)
{
    hideArrow();
    if (move.isEmpty())
        return;
    MakeEngineMove(move);
    changeSetting(Slot::OfflineMoves, offlinerules::appendMove(OfflineMoves, move));
    // After the engine's move ValidMoves belongs to the computer's side; empty means the user's
    // move ended the game, and no request is sent.
    if (ValidMoves.isEmpty()) {
        apply(GameState::ComputerHasNoMove);
        gamebar::keepAwake(false);
        return;
    }
    apply(GameState::ComputerThinking);
    askComputer(OfflineAiThinkSeconds);
}

void OfflineScreen::onEngineReply(const QJsonObject& event)
{
    // Other events of the module pass through here too and must not reach the reply counter.
    if (event.value(QStringLiteral("name")).toString() != QLatin1String(stockfish::AnswerEvent))
        return;
    const QString best = event.value(QStringLiteral("bestMove")).toString();
    // Has to run once for every answer, foreign ones included, because it counts down those queued
    // before ours. With two ahead, the first two calls give None and the third gives our request.
    const Request answered = m_replies.take();
    // The module gave up: no answer will come, so the user must be able to leave.
    if (event.value(QStringLiteral("unavailable")).toBool() && answered != Request::None) {
        setHintBlock(false);
        apply(answered == Request::Hint ? GameState::HintUnavailable : GameState::ComputerUnavailable);
        // Without a hint the game still goes on, so the display is released only when the
        // computer's move fails to come.
        if (answered == Request::Computer)
            gamebar::keepAwake(false);
        return;
    }
    // The moves are asked from the engine at this moment, so the answer is judged against the
    // position as it stands now.
    switch (offlinerules::judgeReply(answered, best, EngineLegalMoveTexts())) {
    case ReplyUse::Ignore:
        // A hint without a move ends the hint; the computer keeps waiting.
        if (answered == Request::Hint) {
            setHintBlock(false);
            apply(GameState::UserToMove);
        }
        return;
    case ReplyUse::Stray:
        console(QStringLiteral("Offline game: dropped the answer %1, not asked for by this game").arg(best));
        return;
    case ReplyUse::Illegal:
        // Most likely an earlier request's answer that was on its way when we
        // asked; ours is still to come.
        console(QStringLiteral("Offline game: dropped the answer %1, not a legal move here").arg(best));
        // take has used up the request, so it is entered again with nothing ahead: the next answer
        // counts as ours.
        m_replies.sent(answered, 0);
        return;
    case ReplyUse::DrawHint:
        drawHint(best);
        return;
    case ReplyUse::PlayMove:
        playComputerMove(best);
        return;
    }
}

void OfflineScreen::playComputerMove(const QString& move)
{
    // Unlike the user's move, this one is unknown to the board and must be handed to it; engine
    // and list follow, so all three agree before the state changes.
    m_board->hasMove(move);
    MakeEngineMove(move);
    changeSetting(Slot::OfflineMoves, offlinerules::appendMove(OfflineMoves, move));
    if (ValidMoves.isEmpty()) {
        apply(GameState::UserHasNoMove);
        gamebar::keepAwake(false);
        return;
    }
    apply(GameState::UserToMove);
}

void OfflineScreen::requestHint()
{
    // Sent without the delay used for the computer's move, and with a skill of its own, so the
    // hint does not depend on the chosen level.
    send(Request::Hint, HintSkill, ShortThinkSeconds);
    hideArrow();
    apply(GameState::HintPending);
    setHintBlock(true);
}

void OfflineScreen::drawHint(const QString& move)
{
    // Block and state are settled before the layer is checked, so the hint ends even if no arrow
    // can be drawn.
    setHintBlock(false);
    apply(GameState::UserToMove);
    if (!m_arrowLayer)
        return;
    // One arrow at a time: the previous one goes first.
    while (m_arrowLayer->numChildren() > 0)
        m_arrowLayer->child(0)->removeSelf();
    drawBestMoveArrow(m_arrowLayer, move, OfflineAiSide == QLatin1String("white"), config::squareUnit(),
                      config::CenterX, config::CenterY);
    m_arrowLayer->toFront();
    m_arrowLayer->setVisible(true);
}

void OfflineScreen::takeBack()
{
    // The length decides: "e2e4 e7e5" has 9 characters and passes, while a single promotion such
    // as "e7e8q" has 5 and does not.
    if (!m_board || !offlinerules::holdsTwoMoves(OfflineMoves))
        return;
    m_board->undoMove();
    apply(GameState::UserToMove);
    hideArrow();
}

void OfflineScreen::askComputer(int seconds)
{
    // At most one request waits for its delay. The seconds are fixed now; the skill is read when
    // the timer fires.
    timers::cancel(m_requestTimer);
    m_requestTimer = timers::performWithDelay(RequestDelayMs, [this, seconds] {
        m_requestTimer = 0;
        send(Request::Computer, OfflineAiSkill, seconds);
    });
}

void OfflineScreen::send(Request kind, int skill, int seconds)
{
    // The queue is measured before our request joins it. Counted afterwards, our own request would
    // seem to lie ahead and its answer would be missed.
    m_replies.sent(kind, stockfish::pendingRequests());
    stockfish::setFen(skill, seconds, QStringLiteral("position fen ") + StartFen);
}

void OfflineScreen::apply(GameState state)
{
    // The controls depend on the move list as well as the state, so callers update the list first.
    const offlinerules::Controls c = offlinerules::controlsFor(state, OfflineMoves);
    if (m_status) {
        m_status->setText(runText(offlinerules::statusKey(c.status)));
        m_status->setVisible(c.status != offlinerules::StatusText::Hidden);
    }
    if (m_yourMove)
        m_yourMove->setVisible(c.yourMove);
    m_bar->setShown(HintButton, c.hint);
    m_bar->setShown(TakeBackButton, c.takeBack);
    m_bar->setShown(MenuButton, c.menu);
}

void OfflineScreen::hideArrow()
{
    if (m_arrowLayer)
        m_arrowLayer->setVisible(false);
}

void OfflineScreen::setHintBlock(bool on)
{
    if (!m_hintBlock)
        return;
    m_hintBlock->setVisible(on);
    // Switched together with the visibility, so that a hidden block takes no touches.
    m_hintBlock->setHitTestable(on);
    if (on)
        m_hintBlock->toFront();
}
