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

// Kings stand on at most a few squares; a piece that cannot reach any of them
// by its geometry, or whose line to them is blocked, is not asked for its
// moves (this scan is the cost of every legality test). Pushes and castling
// only enter empty squares, so a pawn reaches a king only by a capture and a
// king only by one step. Only kings of one side count: no piece enters a
// square of its own side.
struct KingSquares {
    int count = 0;
    std::array<int, 4> ids{};
    // Set when a fifth king turns up; mayReachAny then stops filtering, so no king is missed for
    // lack of room.
    bool overflow = false;
};

// Tests only the squares strictly between the two ends. They must share a row, column or diagonal,
// otherwise the loop would step past `to`. From 1 to 28, dr and dc are both 3, so the step is 9
// and squares 10 and 19 are tested.
bool lineIsOpen(const PieceBoard& board, int from, int to, int dr, int dc)
{
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((dc > 0) - (dc < 0));
    for (int sq = from + step; sq != to; sq += step) {
        if (!board.piece[sq].empty())
            return false;
    }
    return true;
}

bool mayReach(const PieceBoard& board, int code, const Piece& piece, int to)
{
    const int dr = squareRow(to) - squareRow(piece.id);
    const int dc = squareColumn(to) - squareColumn(piece.id);
    const int ar = std::abs(dr), ac = std::abs(dc);
    const bool diagonal = ar == ac && ar != 0;
    const bool straight = (ar == 0) != (ac == 0);
    switch (code) {
    case BlackPawn: case WhitePawn: return dr == piece.forward && ac == 1;
    case BlackKnight: case WhiteKnight: return (ar == 1 && ac == 2) || (ar == 2 && ac == 1);
    case BlackBishop: case WhiteBishop: return diagonal && lineIsOpen(board, piece.id, to, dr, dc);
    case BlackRook: case WhiteRook: return straight && lineIsOpen(board, piece.id, to, dr, dc);
    case BlackQueen: case WhiteQueen: return (diagonal || straight) && lineIsOpen(board, piece.id, to, dr, dc);
    case BlackKing: case WhiteKing: return std::max(ar, ac) == 1;
    default: return true;
    }
}

bool mayReachAny(const PieceBoard& board, const KingSquares& kings, int code, const Piece& piece)
{
    // With too many kings, or an id that gives no usable row and column, the filter cannot be
    // relied on and the full move list is asked for.
    if (kings.overflow || !onBoard(piece.id))
        return true;
    for (int k = 0; k < kings.count; ++k) {
        if (mayReach(board, code, piece, kings.ids[size_t(k)]))
            return true;
    }
    return false;
}

// The first target of the attacker's moves that holds a king, else 0.
int kingTarget(const PieceBoard& board, const Piece& attacker)
{
    for (int target : attacker.legalMoves(board)) {
        if (isKingCode(board.piece[target].f))
            return target;
    }
    // Zero can mean "none" because square ids start at 1.
    return 0;
}

// The first square holding a king that a piece whose `own` is `attackers`
// reaches with its moves, pieces taken in square order; 0 when none. One pass
// finds the kings and the attackers.
int firstKingTarget(const PieceBoard& board, bool attackers)
{
    KingSquares kings;
    std::array<int, 64> found{};
    int count = 0;
    for (int sq = 1; sq <= 64; ++sq) {
        const auto& entry = board.piece[sq];
        if (!entry.piece)
            continue;
        // Pieces of the attacking side are collected whatever their kind, so their own king is an
        // attacker here and not a target.
        if (entry.piece->own == attackers) {
            found[size_t(count++)] = sq;
        } else if (isKingCode(entry.f)) {
            if (kings.count == int(kings.ids.size()))
                kings.overflow = true;
            else
                kings.ids[size_t(kings.count++)] = sq;
        }
    }
    // Without an opposing king there is nothing to attack, so no move list is built.
    if (kings.count == 0)
        return 0;
    for (int k = 0; k < count; ++k) {
        const auto& entry = board.piece[found[size_t(k)]];
        // The filter only saves work; the answer still comes from legalMoves in kingTarget.
        if (!mayReachAny(board, kings, entry.f, *entry.piece))
            continue;
        if (const int target = kingTarget(board, *entry.piece))
            return target;
    }
    return 0;
}

} // namespace

// The bounds test comes first because it guards the array index below.
bool Piece::canEnter(const PieceBoard& board, int target) const
{
    if (!onBoard(target))
        return false;
    const auto& entry = board.piece[target];
    return entry.empty() || entry.piece->own != own;
}

// Each step is paired with its row change: 9 and 7 go one row down, -9 and -7 one row up.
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
    // A step of 8 changes the row by exactly one and cannot wrap, so leaving the board is its only
    // limit.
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
        // Stops a line that wraps round an edge: from 16, step 9 gives 25 in row 4 where row 3 is
        // expected, and from 8, step 1 gives 9 in row 2 where row 1 is expected.
        if (rowStep != AnyRow && squareRow(target) != startRow + k * rowStep)
            return;
        out.push_back(target);
        // An opposing piece is a target itself but ends the line; own pieces were already stopped
        // by canEnter.
        if (!board.piece[target].empty())
            return;
    }
}

bool kingAttacked(const PieceBoard& board, bool mover)
{
    // The attackers are the side whose `own` differs from mover, hence the negation.
    return firstKingTarget(board, !mover) != 0;
}

// The moved object keeps its old id during the trial. That does no harm when mover is its own
// side, because only opponents are asked for moves and kings are located by square.
bool Piece::hasCheck(PieceBoard& board, int from, bool mover, int to) const
{
    // A pawn's diagonal step onto an empty square takes the pawn beside it.
    int passedId = 0;
    PieceEntry passed;
    const PieceEntry moving = board.piece[from];
    // A double step gets in here as well, but the square found is the empty one it crossed, so
    // lifting it changes nothing.
    if (isPawnCode(moving.f) && std::abs(from - to) != 8 && board.piece[to].empty() && moving.piece) {
        // The taken pawn stands one row behind the target: moving from 29 to 20 with forward -1
        // gives 20 + 8 = 28, beside the start.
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
    // Zero means that no square was lifted, which includes a computed square off the board.
    if (passedId)
        board.piece[passedId] = passed;
    return attacked;
}

std::vector<int> Piece::legalLocations(PieceBoard& board) const
{
    // Taken before any trial move, so the list reflects the actual position.
    std::vector<int> targets = legalMoves(board);
    std::vector<int> kept;
    const bool isKing = isKingCode(board.piece[id].f);
    if (isKing)
        std::sort(targets.begin(), targets.end());
    // Computed once for the whole list, since only castling needs it and it is the same for each
    // target.
    const bool inCheckNow = isKing && kingAttacked(board, own);
    for (int target : targets) {
        if (keepsTarget(board, target, isKing, inCheckNow))
            kept.push_back(target);
    }
    return kept;
}

bool Piece::isLegalLocation(PieceBoard& board, int target) const
{
    // Membership is tested first, so a target the piece cannot reach costs no trial move.
    const std::vector<int> targets = legalMoves(board);
    if (std::find(targets.begin(), targets.end(), target) == targets.end())
        return false;
    const bool isKing = isKingCode(board.piece[id].f);
    return keepsTarget(board, target, isKing, isKing && kingAttacked(board, own));
}

bool Piece::keepsTarget(PieceBoard& board, int target, bool isKing, bool inCheckNow) const
{
    const int side = target - id;
    // An ordinary king step changes the id by 1, 7, 8 or 9, so a difference of 2 can only be
    // castling. From 61 to 63, square 62 is tried here and 63 by the final test.
    if (isKing && (side == 2 || side == -2)) {
        // Castling: never out of check, through an attacked square or into check.
        if (inCheckNow || hasCheck(board, id, own, id + side / 2))
            return false;
    }
    return !hasCheck(board, id, own, target);
}

void Piece::moveLocations(PieceBoard& board) const
{
    for (int target : legalLocations(board))
        toggleSelect(board, target);
}

int Piece::checkLocationId(const PieceBoard& board) const
{
    // Passes own itself, so this looks for attacks by this piece's side, the reverse of
    // kingAttacked(board, own).
    return firstKingTarget(board, own);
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

// Records the current placement as well as comparing it, so each call adds one occurrence; call it
// once per position. Only squares and codes are compared, not the side to move or castling and en
// passant rights.
bool Piece::checkRepeat(PieceBoard& board) const
{
    std::vector<std::pair<int, int>> snapshot;
    for (int sq = 1; sq <= 64; ++sq) {
        if (!board.piece[sq].empty())
            snapshot.emplace_back(sq, board.piece[sq].f);
    }
    board.moves.push_back(snapshot);
    // Starts at one for the snapshot just added, and the loop begins before it, so two earlier
    // matches make three.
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
        // A copy, because hasCheck empties and refills this square while the piece is in use.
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

// Reads the flag that checkSelect sets, so checkLocations has to run on the position first.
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
    case BlackPawn: case WhitePawn: return std::make_shared<Pawn>();
    case BlackRook: case WhiteRook: return std::make_shared<Rook>();
    case BlackKnight: case WhiteKnight: return std::make_shared<Knight>();
    case BlackBishop: case WhiteBishop: return std::make_shared<Bishop>();
    case BlackQueen: case WhiteQueen: return std::make_shared<Queen>();
    case BlackKing: case WhiteKing: return std::make_shared<King>();
    default: return nullptr;
    }
}

std::shared_ptr<Piece> newPieceOn(int code, int id, bool whiteBottom)
{
    std::shared_ptr<Piece> piece = newPiece(code);
    if (piece) {
        piece->id = id;
        piece->own = isWhiteCode(code) == whiteBottom;
        piece->forward = piece->own ? -1 : 1;
    }
    return piece;
}
