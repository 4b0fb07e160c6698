#include "bishop.h"

std::vector<int> Bishop::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slide(board, 9, 1, 7, out);
    slide(board, 7, 1, 7, out);
    slide(board, -9, -1, 7, out);
    slide(board, -7, -1, 7, out);
    return out;
}
