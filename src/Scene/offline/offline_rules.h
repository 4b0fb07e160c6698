#pragma once
// Decisions of the offline game screens that need no display: the stored
// move list string, which of the screen's requests a Stockfish answer
// belongs to, and which controls each state of a game shows.
#include <QString>
#include <QStringList>

namespace offlinerules {

// --- Move list string: coordinate moves joined by single blanks, "" for none.
// The list with move added at its end.
QString appendMove(const QString& list, const QString& move);
// The moves of the list in order; a move is four characters, five when a
// fifth follows that is not a blank.
QStringList splitMoves(const QString& list);
// The list joined again from moves.
QString joinMoves(const QStringList& moves);
// The list without its last half-move ("" when it held one).
QString takeBackMove(const QString& list);
// A list longer than this holds at least two moves.
inline constexpr int TwoMovesLength = 8;
inline bool holdsTwoMoves(const QString& list) { return list.size() > TwoMovesLength; }

// Whether the position engine has move among the legal moves of the side to
// move now (ValidMoves is stale right after a reset, so this asks the engine).
bool engineAccepts(const QString& move);

// --- Stockfish answers. Answers carry no identity, but the module answers
// every request once and in request order, so an answer is ours when the
// answers of every request queued before ours have gone by.
enum class Request { None, Computer, Hint };

class ReplyTracker {
public:
    // Before our request is sent; answersAhead: requests still unanswered.
    void sent(Request kind, int answersAhead);
    // An answer arrived: the request of ours it answers, None when it is an
    // earlier request's answer or nothing of ours waits.
    Request take();
    Request waiting() const { return m_waiting; }
    void clear();

private:
    Request m_waiting = Request::None;
    int m_ahead = 0;
};

enum class ReplyUse {
    Ignore,    // no move in it ("(none)" or absent)
    Stray,     // not an answer to a request of ours
    Illegal,   // ours, but not a legal move of the current position
    DrawHint,  // the hint's best move
    PlayMove,  // the computer's move
};
// answered: what take() gave for this answer; legalMoves: of the current position.
ReplyUse judgeReply(Request answered, const QString& bestMove, const QStringList& legalMoves);

// --- Game against the computer: what each state shows.
enum class GameState {
    UserToMove,
    ComputerThinking,
    HintPending,
    UserHasNoMove,     // over: mated or stalemated after the computer's move
    ComputerHasNoMove, // over after the user's move
    // The Stockfish module gave up on the request (the engine cannot run):
    // the computer's move, or the hint, will not come. The stored game stays.
    ComputerUnavailable,
    HintUnavailable,
};
enum class StatusText { Hidden, Thinking, GameOver, EngineUnavailable };
// The UI text key of a shown status.
QString statusKey(StatusText status);
struct Controls {
    StatusText status = StatusText::Hidden;
    bool yourMove = false;
    bool hint = false;
    bool takeBack = false;
    bool menu = false;
};
Controls controlsFor(GameState state, const QString& moves);

// Whether the user is to move after the list, white moving first.
bool userToMove(const QString& moves, bool userWhite);

// --- Two-player game: the turn label of each row.
struct TurnLabels {
    bool topShown = false;
    bool bottomShown = false;
    bool over = false; // both read "Game Over" instead of "Your move"
};
TurnLabels turnLabels(bool topToMove, bool over);

} // namespace offlinerules
