#include "knight.h"

namespace {

// Jumps in pairs by their sideways part; a pair is tried only when that
// sideways step stays in the knight's row.
struct JumpPair {
    int sideways;
    int first;
    int second;
};
constexpr JumpPair Jumps[] = {{1, 17, -15}, {-1, -17, 15}, {2, 10, -6}, {-2, -10, 6}};

} // namespace

std::vector<int> Knight::legalMoves(const PieceBoard& board) const
{
    std::vector<int> out;
    for (const JumpPair& pair : Jumps) {
        if (squareRow(id + pair.sideways) != squareRow(id) || !onBoard(id + pair.sideways))
            continue;
        for (int jump : {pair.first, pair.second}) {
            if (canEnter(board, id + jump))
                out.push_back(id + jump);
        }
    }
    return out;
}
