/*
 * Lists a pawn's pseudo-legal targets in three steps: pushes, diagonal captures, then en passant.
 * The sign of forward turns one set of offsets into both directions of play.
 */
#include "pawn.h"

std::vector<int> Pawn::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    const int f = forward;
    const auto isEmpty = [&](int sq) { return onBoard(sq) && board.piece[sq].f == NoPiece; };

    const int push = id + 8 * f;
    if (isEmpty(push)) {
        out.push_back(push);
        // Nested in the single push, so a piece directly ahead blocks the double step too.
        if (isNotMoved && isEmpty(id + 16 * f))
            out.push_back(id + 16 * f);
    }
    for (int step : {7, 9}) {
        const int target = id + step * f;
        // The row test stops wrapping at the edges: from 16 with f = 1, step 9 gives 25 in row 4,
        // not row 3, and is dropped.
        if (!onBoard(target) || board.piece[target].f == NoPiece || squareRow(target) != squareRow(id) + f)
            continue;
        if (board.piece[target].piece && board.piece[target].piece->own != own)
            out.push_back(target);
    }
    for (int beside : {id - 1, id + 1}) {
        if (!onBoard(beside) || squareRow(beside) != squareRow(id))
            continue;
        const auto& entry = board.piece[beside];
        if (isPawnCode(entry.f) && entry.piece && entry.piece->own != own && entry.piece->isReadyToTaking
            && isEmpty(beside + 8 * f))
            out.push_back(beside + 8 * f);
    }
    return out;
}
