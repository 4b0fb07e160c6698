/*
 * Slides along the diagonals, up to 7 steps, the longest on an 8 x 8 board.
 */
#include "bishop.h"

std::vector<int> Bishop::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slideDiagonals(board, 7, out);
    return out;
}
