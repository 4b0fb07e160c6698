// Attack tests, ApplyMove / RetractMove and perft: the hot path, kept in one
// file so the compiler can inline across it.

#include "chessengine_brask.h"

#include <vector>

namespace brask {

long long applyCount = 0;

namespace {

std::vector<UndoRecord> undoStack;
std::vector<uint32_t> repetitionKeys;
constexpr size_t kUndoGrowth = 1024;

inline int psq(int type, int cell, int colour)
{
    return pieceSquare[type][colour == kWhite ? cell : mirrorCell[cell]];
}

// Fills the hole with the last entry, then zeroes the last slot, since SquareAttackedBy reads a
// list up to its first 0. Removing slot 0 of {a, b, c} leaves {c, b, 0}; when slot is the last
// one, the copy changes nothing.
inline void removeFromList(int index, int slot)
{
    const int last = --pieceCount[index];
    const int moved = pieceList[index * 16 + last];
    pieceList[index * 16 + slot] = moved;
    pieceIndex[moved] = slot;
    pieceList[index * 16 + last] = 0;
}

inline void appendToList(int index, int cell)
{
    pieceIndex[cell] = pieceCount[index];
    pieceList[index * 16 + pieceCount[index]] = cell;
    ++pieceCount[index];
}

// Moves the piece on `a` to the empty cell `b`, list slot included.
inline void shiftPiece(int a, int b)
{
    cells[b] = cells[a];
    cells[a] = 0;
    const int slot = pieceIndex[a];
    pieceIndex[b] = slot;
    pieceList[(cells[b] & 15) * 16 + slot] = b;
}

// Runs before ApplyMove negates baseEval, so the difference counts for the mover. RetractMove
// calls shiftPiece alone, because hash and score come back from the undo record.
inline void moveCastleRook(int a, int b, int colour)
{
    const int code = cells[a];
    const int index = code & 15;
    hashKeyLow ^= pieceKeyLow[a][index] ^ pieceKeyLow[b][index];
    hashKeyHigh ^= pieceKeyHigh[a][index] ^ pieceKeyHigh[b][index];
    baseEval += psq(kRook, b, colour) - psq(kRook, a, colour);
    shiftPiece(a, b);
}

inline int kingOf(int colour) { return pieceList[(colour | kKing) * 16]; }

} // namespace

const UndoRecord& undoRecord(int index) { return undoStack[size_t(index)]; }
uint32_t repetitionKey(int index) { return repetitionKeys[size_t(index)]; }

bool PieceAttacksSquare(int target, int from)
{
    const AttackVector& e = attackVector(from, target);
    const int p = cells[from];
    if (!(e.pieceMask[(p >> 3) & 1] & (1 << (p & 7))))
        return false;
    // The mask test has passed, so whole steps of delta lead to the target and the loop ends there
    // or at a blocker. The target is compared first, so an occupied target still counts as
    // attacked.
    for (int c = from + e.delta;; c += e.delta) {
        if (c == target)
            return true;
        if (cells[c] != 0)
            return false;
    }
}

bool SquareAttackedBy(int target, int colour)
{
    if (colour == kWhite) {
        if (cells[target + 17] == (kWhite | kPawn) || cells[target + 15] == (kWhite | kPawn))
            return true;
    } else if (cells[target - 15] == pieceCode(kBlack, kPawn) || cells[target - 17] == pieceCode(kBlack, kPawn)) {
        return true;
    }
    for (int type = kKnight; type <= kKing; ++type)
        for (const int* p = pieceList + (colour | type) * 16; *p; ++p)
            if (PieceAttacksSquare(target, *p))
                return true;
    return false;
}

// Tells whether the first piece seen from the king through the vacated cell attacks the king. The
// queen bit stands for a shared straight line. The vacated cell must already hold what the move
// left there, or the walk stops too early. A nonzero cell with neither bit 8 nor bit 16 is no
// piece and gives false.
bool MoveUncoversCheck(int vacated, int king)
{
    const AttackVector& e = attackVector(king, vacated);
    if (!(e.pieceMask[0] & (1 << kQueen)))
        return false;
    int c = king + e.delta;
    while (cells[c] == 0)
        c += e.delta;
    const int code = cells[c];
    const int kingColourBit = cells[king] & 24;
    if (!(code & 24) || (code & 24) == kingColourBit)
        return false;
    return attackVector(c, king).pieceMask[(code >> 3) & 1] & (1 << (code & 7));
}

bool ApplyMove(int move)
{
    ++applyCount;
    const int from = move & 255;
    const int to = (move >> 8) & 255;
    const int mover = toMove;
    const int other = kWhite - mover;
    const int piece = cells[from];
    const int type = piece & 7;
    int victimCell = to;
    if (move & kFlagEnPassant)
        victimCell = mover == kWhite ? to + 16 : to - 16;
    const int victim = cells[victimCell];

    if (size_t(undoCount) >= undoStack.size()) {
        undoStack.resize(undoStack.size() + kUndoGrowth);
        repetitionKeys.resize(undoStack.size());
    }
    // Saved before the position changes. A castling refused below has altered only undoCount, so
    // it just drops the record; a later refusal needs RetractMove.
    undoStack[size_t(undoCount)] = {ep, castleRights, inCheck, baseEval, hashKeyLow, hashKeyHigh, move50, victim};
    ++undoCount;

    if (move & (kFlagCastleKing | kFlagCastleQueen)) {
        const bool king = move & kFlagCastleKing;
        const int step = king ? 1 : -1;
        if (SquareAttackedBy(from + step, other) || SquareAttackedBy(from + 2 * step, other)) {
            --undoCount;
            return false;
        }
        if (king)
            moveCastleRook(to + 1, to - 1, mover);
        else
            moveCastleRook(to - 2, to + 1, mover);
    }
    ep = -1;
    if (victim) {
        // The victim leaves its list before the mover's slot is written to pieceIndex[to]. In a
        // plain capture both use that same entry, and the victim's slot would be lost.
        const int vIndex = victim & 15;
        removeFromList(vIndex, pieceIndex[victimCell]);
        baseEval += materialValue[victim & 7] + psq(victim & 7, victimCell, other);
        hashKeyLow ^= pieceKeyLow[victimCell][vIndex];
        hashKeyHigh ^= pieceKeyHigh[victimCell][vIndex];
        cells[victimCell] = 0;
        move50 = 0;
    } else if (type == kPawn) {
        // Rows are 16 cells apart, so a difference above 16 means a double step. White going from
        // 136 to 104 sets ep to 120, the cell skipped; a black capture there finds its victim at
        // 120 - 16 = 104.
        if (to - from > 16 || from - to > 16)
            ep = mover == kWhite ? to + 16 : to - 16;
        move50 = 0;
    }
    const int index = piece & 15;
    hashKeyLow ^= pieceKeyLow[from][index] ^ pieceKeyLow[to][index] ^ blackKeyLow;
    hashKeyHigh ^= pieceKeyHigh[from][index] ^ pieceKeyHigh[to][index] ^ blackKeyHigh;
    castleRights &= castleMask[size_t(from)] & castleMask[size_t(to)];
    baseEval -= psq(type, from, mover);
    pieceIndex[to] = pieceIndex[from];
    pieceList[index * 16 + pieceIndex[to]] = to;
    if (move & kFlagPromotion) {
        const int newType = (move & kFlagPromoKnight) ? kKnight
                            : (move & kFlagPromoQueen) ? kQueen
                            : (move & kFlagPromoBishop) ? kBishop
                                                         : kRook;
        const int newCode = pieceCode(mover, newType);
        hashKeyLow ^= pieceKeyLow[to][index] ^ pieceKeyLow[to][newCode & 15];
        hashKeyHigh ^= pieceKeyHigh[to][index] ^ pieceKeyHigh[to][newCode & 15];
        cells[to] = newCode;
        baseEval += psq(newType, to, mover) - materialValue[kPawn] + materialValue[newType];
        removeFromList(index, pieceIndex[to]);
        appendToList(newCode & 15, to);
    } else {
        cells[to] = piece;
        baseEval += psq(type, to, mover);
    }
    cells[from] = 0;
    toMove = other;
    baseEval = -baseEval;

    // Legality is tested on the finished position. The move is already undone when false is
    // returned, so a caller may retract only a move that returned true.
    if (SquareAttackedBy(kingOf(mover), other)) {
        RetractMove(move);
        return false;
    }
    const int k = kingOf(other);
    // Without castling or promotion, check comes from the piece on its new cell or along a line
    // opened at from or at the en passant victim's cell. Castling can give check with the rook,
    // which is on neither, so it takes the full scan.
    if ((move >> 16) == 0 || (move & 0xFF0000) == kFlagEnPassant) {
        inCheck = PieceAttacksSquare(k, to) || MoveUncoversCheck(from, k)
                  || ((move & kFlagEnPassant) && MoveUncoversCheck(victimCell, k));
    } else {
        inCheck = SquareAttackedBy(k, mover);
    }
    repetitionKeys[size_t(undoCount - 1)] = hashKeyLow;
    ++move50;
    return true;
}

void RetractMove(int move)
{
    const int from = move & 255;
    const int to = (move >> 8) & 255;
    toMove = kWhite - toMove;
    --undoCount;
    const UndoRecord& r = undoStack[size_t(undoCount)];
    ep = r.ep;
    castleRights = r.castleRights;
    inCheck = r.inCheck;
    baseEval = r.baseEval;
    hashKeyLow = r.hashKeyLow;
    hashKeyHigh = r.hashKeyHigh;
    move50 = r.move50;

    if (move & kFlagCastleKing)
        shiftPiece(to - 1, to + 1);
    else if (move & kFlagCastleQueen)
        shiftPiece(to + 1, to - 2);
    if (move & kFlagPromotion) {
        const int pawn = pieceCode(toMove, kPawn);
        cells[from] = pawn;
        removeFromList(cells[to] & 15, pieceIndex[to]);
        // Entered under to, not from, so that the shared lines below can carry the slot over to
        // from as for any other move.
        appendToList(pawn & 15, to);
    } else {
        cells[from] = cells[to];
    }
    int victimCell = to;
    if (move & kFlagEnPassant) {
        victimCell = toMove == kWhite ? to + 16 : to - 16;
        cells[to] = 0;
    }
    cells[victimCell] = r.captured;
    pieceIndex[from] = pieceIndex[to];
    pieceList[(cells[from] & 15) * 16 + pieceIndex[from]] = from;
    // Comes last because in a plain capture it overwrites pieceIndex[to], which was just copied to
    // from. The piece returns at the end of its list: capturing a out of {a, b, c} and retracting
    // gives {c, b, a}, so list order must not be relied on.
    if (r.captured)
        appendToList(r.captured & 15, victimCell);
}

// Counts the leaves of the legal move tree. Collected moves may leave the king attacked, and
// ApplyMove refuses those. From the usual starting position, depths 1 and 2 give 20 and 400.
uint64_t Perft(int depth)
{
    if (depth <= 0)
        return 1;
    MoveList list;
    CollectCaptures(list);
    CollectQuietMoves(list);
    uint64_t leaves = 0;
    for (int i = 0; i < list.count; ++i) {
        const int m = list.moves[i];
        if (!ApplyMove(m))
            continue;
        leaves += depth == 1 ? 1 : Perft(depth - 1);
        RetractMove(m);
    }
    return leaves;
}

} // namespace brask
