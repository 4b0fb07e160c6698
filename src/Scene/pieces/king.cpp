#include "king.h"

namespace {

bool isUnmovedRook(const PieceBoard& board, int sq, bool own)
{
    if (!onBoard(sq))
        return false;
    const auto& entry = board.piece[sq];
    return isRookCode(entry.f) && entry.piece && entry.piece->isNotMoved && entry.piece->own == own;
}

} // namespace

std::vector<int> King::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    slideDiagonals(board, 1, out);
    slideStraight(board, 1, out);
    if (!isNotMoved || board.player.isChecked)
        return out;

    const auto empty = [&](int sq) { return onBoard(sq) && board.piece[sq].empty(); };
    // The king's start squares: 5 and 61 with white at the bottom (the long
    // side on the left), 4 and 60 with black at the bottom (on the right).
    const bool longSideLeft = id == 5 || id == 61;
    if (!longSideLeft && id != 4 && id != 60)
        return out;
    const int shortDir = longSideLeft ? 1 : -1;
    const int longDir = -shortDir;
    if (empty(id + longDir) && empty(id + 2 * longDir) && empty(id + 3 * longDir)
        && isUnmovedRook(board, id + 4 * longDir, own))
        out.push_back(id + 2 * longDir);
    if (empty(id + shortDir) && empty(id + 2 * shortDir) && isUnmovedRook(board, id + 3 * shortDir, own))
        out.push_back(id + 2 * shortDir);
    return out;
}
