#pragma once
#include "piece.h"

// Pushes, the double step while unmoved, captures, en passant beside a
// flagged opposing pawn.
class Pawn : public Piece {
public:
    std::vector<int> legalMoves(const PieceBoard& board) const override;
};
