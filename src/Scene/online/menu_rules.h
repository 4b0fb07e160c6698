#pragma once
// The online game screen's rules that need no display: the move lists of the
// game stream, the end texts, the hint's think time, the connection dots and
// the rating change of the exported game.
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace menurules {

// A move list text ("e2e4 e7e5", "" before the first move) as its moves.
QStringList splitMoves(const QString& moves);

// The last move of a move list text: the whole list when it is 4 long, else
// its last five characters, or four when those five begin with a blank.
QString lastMoveOf(const QString& moves);

// Whether the side of `userWhite` is to move after `count` half-moves.
inline bool userToMove(int count, bool userWhite) { return (count % 2 == 0) == userWhite; }

// How the board gets from the moves it shows to the server's list: take back
// `takeBack` half-moves, then play `forward`.
struct SyncPlan {
    int takeBack = 0;
    QStringList forward;
};
SyncPlan syncPlan(const QStringList& shown, const QStringList& server);

// A clock value of a state (wtime, btime) in ms, held to 0 ... MaxClockMs:
// a game without a clock reports the top of that range. Not a number (absent,
// null, text, NaN): `previous`, the value the clock had.
inline constexpr double MaxClockMs = 2147483647;
double clockMs(const QJsonValue& value, double previous);

// The end of a game: the keys of the end text (each passed to runText, the
// separators ". " and " " as they stand) and the score ("" for none). A
// winner other than "white" or "black" counts as none.
struct EndText {
    QStringList parts; // keys and separators, in order
    QString score;
};
EndText endText(const QString& status, const QString& winner);
// Joins the parts, translating every part but the separators.
QString joinEndText(const EndText& text);

// The hint's think time in seconds for the user's clock and the initial clock.
int hintThinkSeconds(double remainingMs, double initialMs);

// The connection dots: 0 green, 1 yellow, 2 red.
enum class Dot { Green, Yellow, Red };
Dot streamDot(qint64 silentSeconds); // the opponent's dot (the game stream)
Dot moveDot(qint64 waitedSeconds);   // the user's dot (the move request)

// The value of a PGN tag line such as [WhiteRatingDiff "+7"]: its characters
// from the 19th to the third-last; "" when the line is too short.
QString ratingDiffValue(const QString& line);

} // namespace menurules
