#include "rook.h"

std::vector<int> Rook::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slide(board, 1, 0, 7, out);
    slide(board, -1, 0, 7, out);
    slide(board, 8, AnyRow, 7, out);
    slide(board, -8, AnyRow, 7, out);
    return out;
}
