/*
 * Declares the queen, which supplies its combined sliding lines to Piece.
 */
#pragma once
#include "piece.h"

class Queen : public Piece {
public:
    std::vector<int> legalMoves(const PieceBoard& board) const override;
};
