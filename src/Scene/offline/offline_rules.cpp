/*
 * Turns plain values into decisions for the offline screens: move lists into moves, engine answers
 * into uses, and game states into visible controls. An answer passes through ReplyTracker::take(),
 * whose result judgeReply() weighs together with the current legal moves. The tracker is the one
 * piece that keeps state between calls; the free functions work on their arguments, apart from
 * engineAccepts(), which asks the engine.
 */
#include "offline_rules.h"

#include "chessengine_brask.h"

namespace offlinerules {

QString appendMove(const QString& list, const QString& move)
{
    return list.isEmpty() ? move : list + QLatin1Char(' ') + move;
}

QStringList splitMoves(const QString& list)
{
    QStringList moves;
    const int n = int(list.size());
    int i = 0; // 0-based start of the next move
    while (i < n) {
        // In "e2e4 e7e8q" index 4 is a blank, so the first move ends at 3 and the next starts at
        // 5. There index 9 is 'q', which makes a five-character move.
        int e = i + 4; // 0-based index of a fifth character
        if (e >= n || list.at(e) == QLatin1Char(' '))
            e = i + 3;
        moves.append(list.mid(i, e - i + 1));
        i = e + 2;
    }
    return moves;
}

QString joinMoves(const QStringList& moves)
{
    return moves.join(QLatin1Char(' '));
}

QString takeBackMove(const QString& list)
{
    const int n = int(list.size());
    // A single move of four or five characters has no blank.
    if (!list.contains(QLatin1Char(' ')))
        return QString();
    // "e2e4 e7e5" has 9 characters with a blank at 4, so 5 go; "e2e4 e7e8q" has 10 with no blank
    // at 5, so 6 go. Both leave "e2e4".
    const int cut = (n >= 5 && list.at(n - 5) == QLatin1Char(' ')) ? 5 : 6;
    return list.left(n - cut);
}

bool engineAccepts(const QString& move)
{
    return EngineLegalMoveTexts().contains(move);
}

// With two answers ahead, take() returns None twice and the request on the third call. A newer
// request replaces one still waiting.
void ReplyTracker::sent(Request kind, int answersAhead)
{
    m_waiting = kind;
    m_ahead = answersAhead > 0 ? answersAhead : 0;
}

Request ReplyTracker::take()
{
    if (m_waiting == Request::None)
        return Request::None;
    if (m_ahead > 0) {
        --m_ahead;
        return Request::None;
    }
    const Request answered = m_waiting;
    m_waiting = Request::None;
    return answered;
}

void ReplyTracker::clear()
{
    m_waiting = Request::None;
    m_ahead = 0;
}

ReplyUse judgeReply(Request answered, const QString& bestMove, const QStringList& legalMoves)
{
    // Tested first, so an answer without a move is Ignore even when nothing was asked.
    if (bestMove.isEmpty() || bestMove == QLatin1String("(none)"))
        return ReplyUse::Ignore;
    if (answered == Request::None)
        return ReplyUse::Stray;
    if (!legalMoves.contains(bestMove))
        return ReplyUse::Illegal;
    return answered == Request::Hint ? ReplyUse::DrawHint : ReplyUse::PlayMove;
}

Controls controlsFor(GameState state, const QString& moves)
{
    const bool two = holdsTwoMoves(moves);
    switch (state) {
    case GameState::UserToMove:
        return {StatusText::Hidden, true, true, two, true};
    case GameState::ComputerThinking:
        return {StatusText::Thinking, false, false, false, false};
    case GameState::HintPending:
        return {StatusText::Thinking, true, false, false, false};
    case GameState::UserHasNoMove:
        return {StatusText::GameOver, false, false, two, true};
    case GameState::ComputerHasNoMove:
        return {StatusText::GameOver, false, false, false, true};
    case GameState::ComputerUnavailable:
        return {StatusText::EngineUnavailable, false, false, false, true};
    case GameState::HintUnavailable:
        return {StatusText::EngineUnavailable, true, true, two, true};
    }
    return {};
}

QString statusKey(StatusText status)
{
    switch (status) {
    case StatusText::GameOver: return QStringLiteral("Game Over");
    case StatusText::EngineUnavailable: return QStringLiteral("Engine not available");
    case StatusText::Hidden:
    case StatusText::Thinking: break;
    }
    return QStringLiteral("Thinking...");
}

bool userToMove(const QString& moves, bool userWhite)
{
    // An even count means white moves: after "e2e4 e7e5" the count is 2.
    const bool whiteToMove = splitMoves(moves).size() % 2 == 0;
    return whiteToMove == userWhite;
}

TurnLabels turnLabels(bool topToMove, bool over)
{
    if (over)
        return {true, true, true};
    return {topToMove, !topToMove, false};
}

} // namespace offlinerules
