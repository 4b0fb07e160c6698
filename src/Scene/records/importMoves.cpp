/*
 * Resolves a collection game's move text on a fresh board, returning one text per ply and the full
 * result through resolved.
 */
#include "historyImport.h"

QStringList resolveCollectionMoves(const QString& moves, bool whiteAtBottom, ResolvedGame* resolved)
{
    ModelBoard board;
    *resolved = resolveMoves(board, moves, QString(), whiteAtBottom);
    QStringList out;
    out.reserve(qsizetype(resolved->plies.size()));
    for (const PlyRecord& ply : resolved->plies)
        out.append(plyMoveText(ply, whiteAtBottom));
    return out;
}
