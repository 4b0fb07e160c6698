#include "piece.h"

#include "bishop.h"
#include "king.h"
#include "knight.h"
#include "pawn.h"
#include "queen.h"
#include "rook.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool targetsKing(const PieceBoard& board, const Piece& attacker)
{
    for (int target : attacker.legalMoves(board)) {
        if (isKingCode(board.piece[target].f))
            return true;
    }
    return false;
}

} // namespace

bool Piece::canEnter(const PieceBoard& board, int target) const
{
    if (!onBoard(target))
        return false;
    const auto& entry = board.piece[target];
    return entry.empty() || entry.piece->own != own;
}

void Piece::slideDiagonals(const PieceBoard& board, int reach, std::vector<int>& out) const
{
    slide(board, 9, 1, reach, out);
    slide(board, 7, 1, reach, out);
    slide(board, -9, -1, reach, out);
    slide(board, -7, -1, reach, out);
}

void Piece::slideStraight(const PieceBoard& board, int reach, std::vector<int>& out) const
{
    slide(board, 1, 0, reach, out);
    slide(board, -1, 0, reach, out);
    slide(board, 8, AnyRow, reach, out);
    slide(board, -8, AnyRow, reach, out);
}

void Piece::slide(const PieceBoard& board, int step, int rowStep, int reach, std::vector<int>& out) const
{
    const int startRow = squareRow(id);
    for (int k = 1; k <= reach; ++k) {
        const int target = id + k * step;
        if (!canEnter(board, target))
            return;
        if (rowStep != AnyRow && squareRow(target) != startRow + k * rowStep)
            return;
        out.push_back(target);
        if (!board.piece[target].empty())
            return;
    }
}

bool kingAttacked(const PieceBoard& board, bool mover)
{
    for (int sq = 1; sq <= 64; ++sq) {
        const auto& entry = board.piece[sq];
        if (!entry.empty() && entry.piece->own != mover && targetsKing(board, *entry.piece))
            return true;
    }
    return false;
}

bool Piece::hasCheck(PieceBoard& board, int from, bool mover, int to) const
{
    // A pawn's diagonal step onto an empty square takes the pawn beside it.
    int passedId = 0;
    PieceEntry passed;
    const PieceEntry moving = board.piece[from];
    if (isPawnCode(moving.f) && std::abs(from - to) != 8 && board.piece[to].empty() && moving.piece) {
        passedId = to - 8 * moving.piece->forward;
        if (onBoard(passedId)) {
            passed = board.piece[passedId];
            board.piece[passedId] = PieceEntry{};
        } else {
            passedId = 0;
        }
    }
    const PieceEntry saved = board.piece[to];
    board.piece[to] = moving;
    board.piece[from] = PieceEntry{};

    const bool attacked = kingAttacked(board, mover);

    board.piece[from] = moving;
    board.piece[to] = saved;
    if (passedId)
        board.piece[passedId] = passed;
    return attacked;
}

std::vector<int> Piece::legalLocations(PieceBoard& board) const
{
    std::vector<int> targets = legalMoves(board);
    std::vector<int> kept;
    if (!isKingCode(board.piece[id].f)) {
        for (int target : targets) {
            if (!hasCheck(board, id, own, target))
                kept.push_back(target);
        }
        return kept;
    }
    std::sort(targets.begin(), targets.end());
    const bool inCheckNow = kingAttacked(board, own);
    for (int target : targets) {
        const int side = target - id;
        if (side == 2 || side == -2) {
            // Castling: never out of check, through an attacked square or into check.
            if (inCheckNow || hasCheck(board, id, own, id + side / 2))
                continue;
        }
        if (!hasCheck(board, id, own, target))
            kept.push_back(target);
    }
    return kept;
}

void Piece::moveLocations(PieceBoard& board) const
{
    for (int target : legalLocations(board))
        toggleSelect(board, target);
}

int Piece::checkLocationId(const PieceBoard& board) const
{
    for (int sq = 1; sq <= 64; ++sq) {
        const auto& entry = board.piece[sq];
        if (entry.empty() || entry.piece->own != own)
            continue;
        for (int target : entry.piece->legalMoves(board)) {
            if (isKingCode(board.piece[target].f))
                return target;
        }
    }
    return 0;
}

void Piece::checkLocations(PieceBoard& board) const
{
    if (const int square = checkLocationId(board))
        checkSelect(board, square);
}

void Piece::toggleSelect(PieceBoard& board, int square) const
{
    board.drawTargetMarker(square);
}

void Piece::checkSelect(PieceBoard& board, int square) const
{
    board.drawCheckMark(square);
    board.player.isChecked = true;
    board.checkId = square;
}

bool Piece::checkRepeat(PieceBoard& board) const
{
    std::vector<std::pair<int, int>> snapshot;
    for (int sq = 1; sq <= 64; ++sq) {
        if (!board.piece[sq].empty())
            snapshot.emplace_back(sq, board.piece[sq].f);
    }
    board.moves.push_back(snapshot);
    int count = 1;
    for (int k = int(board.moves.size()) - 2; k >= 0; --k) {
        if (board.moves[k] == snapshot && ++count >= 3)
            return true;
    }
    return false;
}

bool Piece::hasNoMoves(PieceBoard& board) const
{
    for (int sq = 1; sq <= 64; ++sq) {
        const auto entry = board.piece[sq];
        if (entry.empty() || entry.piece->own == own)
            continue;
        for (int target : entry.piece->legalMoves(board)) {
            if (!entry.piece->hasCheck(board, sq, entry.piece->own, target))
                return false;
        }
    }
    return true;
}

bool Piece::checkMate(PieceBoard& board) const
{
    return board.player.isChecked && hasNoMoves(board);
}

bool Piece::checkPat(PieceBoard& board) const
{
    return hasNoMoves(board);
}

std::shared_ptr<Piece> newPiece(int code)
{
    switch (code) {
    case 1: case 7: return std::make_shared<Pawn>();
    case 2: case 8: return std::make_shared<Rook>();
    case 3: case 9: return std::make_shared<Knight>();
    case 4: case 10: return std::make_shared<Bishop>();
    case 5: case 11: return std::make_shared<Queen>();
    case 6: case 12: return std::make_shared<King>();
    default: return nullptr;
    }
}
