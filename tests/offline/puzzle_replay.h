#pragma once
// Plays a puzzle row out the way the trainer does, on the app's own engine and
// on the puzzle board's model, and says what is wrong with it ("" when nothing).
#include <QString>

namespace puzzlereplay {

// The engine reset sequence with the FEN, then every move through
// MakeEngineMove: each must be legal, none but the last may end the game, and
// the last must mate.
QString replayOnEngine(const QString& fen, const QString& moves);
// On the board model as the trainer draws it (the user's colour at the
// bottom): every user move must be a target the user can tap; the opponent's
// moves must start from an occupied square.
QString replayOnBoard(const QString& fen, const QString& moves);
// Whether the row's solution promotes a user's pawn to anything but a queen,
// which a tap cannot do (the hint can).
bool userUnderpromotes(const QString& moves);
// Solution length of "mateInN" (2 N: the setup move and N moves of each
// side); 0 for any other theme.
int expectedLength(const QString& themes);

} // namespace puzzlereplay
