/*
 * Splits the stored list, plays it move by move on board and engine until one is refused, and
 * writes back what was played if that differs from the stored text.
 */
#include "offline_replay.h"

#include "chessengine_brask.h"
#include "console.h"
#include "game.h"
#include "offline_rules.h"

namespace offlinereplay {

int replayStoredGame(BoardView& board, Slot slot, const QString& what)
{
    const QString stored = *slotRow(slot).textGlobal;
    const QStringList moves = offlinerules::splitMoves(stored.simplified());
    const int played = board.replayMoves(moves, [](const QString& move) {
        if (!offlinerules::engineAccepts(move))
            return false;
        MakeEngineMove(move);
        return true;
    });
    if (played < moves.size())
        console(QStringLiteral("%1: move %2 (%3) cannot be played; the game is cut there")
                    .arg(what)
                    .arg(played + 1)
                    .arg(moves.at(played)));
    const QString replayed = offlinerules::joinMoves(moves.mid(0, played));
    // Compared with the raw text, so stray blanks alone cause a rewrite: a list with two blanks
    // between moves is saved with one.
    if (replayed != stored)
        changeSetting(slot, replayed);
    return played;
}

} // namespace offlinereplay
