#include "queen.h"

std::vector<int> Queen::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slide(board, 9, 1, 7, out);
    slide(board, 7, 1, 7, out);
    slide(board, -9, -1, 7, out);
    slide(board, -7, -1, 7, out);
    slide(board, 1, 0, 7, out);
    slide(board, -1, 0, 7, out);
    slide(board, 8, AnyRow, 7, out);
    slide(board, -8, AnyRow, 7, out);
    return out;
}
