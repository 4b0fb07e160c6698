/*
 * Declares the knight, which supplies its own jump targets to Piece.
 */
#pragma once
#include "piece.h"

class Knight : public Piece {
public:
    std::vector<int> legalMoves(const PieceBoard& board) const override;
};
