/*
 * Declares the rook, which supplies its straight sliding lines to Piece.
 */
#pragma once
#include "piece.h"

class Rook : public Piece {
public:
    std::vector<int> legalMoves(const PieceBoard& board) const override;
};
