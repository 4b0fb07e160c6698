#pragma once
// The restore of an offline screen's stored game (OfflineMoves or
// OfflineMovesHH) onto its fresh board and the freshly reset engine.
#include "settings_slots.h"

#include <QString>

class BoardView;

namespace offlinereplay {

// Replays the list stored in `slot`. Stray blanks are read past, and a move
// the engine refuses cuts the game there (a console line beginning with
// `what` says so), so board, engine and list never part. The slot is then
// rewritten as the list replayed, in its canonical form (single blanks, none
// at either end), before any move is appended. Returns the moves replayed.
int replayStoredGame(BoardView& board, Slot slot, const QString& what);

} // namespace offlinereplay
