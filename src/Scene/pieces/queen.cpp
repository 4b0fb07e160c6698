/*
 * Joins the diagonals and straight lines; seven steps span the board.
 */
#include "queen.h"

std::vector<int> Queen::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slideDiagonals(board, 7, out);
    slideStraight(board, 7, out);
    return out;
}
