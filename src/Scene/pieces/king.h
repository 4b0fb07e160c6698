#pragma once
#include "piece.h"

// One step each way, and the two-square castling step of an unmoved king
// beside an unmoved own rook with empty squares between (never while
// player.isChecked).
class King : public Piece {
public:
    std::vector<int> legalMoves(const PieceBoard& board) const override;
};
