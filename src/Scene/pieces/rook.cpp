/*
 * Slides along rows and columns; seven steps cross the whole board.
 */
#include "rook.h"

std::vector<int> Rook::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slideStraight(board, 7, out);
    return out;
}
