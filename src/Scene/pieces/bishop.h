/*
 * A piece that differs from its base in its move rule.
 */
#pragma once
#include "piece.h"

class Bishop : public Piece {
public:
    std::vector<int> legalMoves(const PieceBoard& board) const override;
};
