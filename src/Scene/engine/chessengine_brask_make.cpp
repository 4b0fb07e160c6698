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
// Cached data pointers of the two vectors, so the hot path skips their size.
UndoRecord* undoBase = nullptr;
uint32_t* repetitionBase = nullptr;
int undoCapacity = 0;

void growUndo()
{
    undoStack.resize(undoStack.size() + kUndoGrowth);
    repetitionKeys.resize(undoStack.size());
    undoBase = undoStack.data();
    repetitionBase = repetitionKeys.data();
    undoCapacity = int(undoStack.size());
}

inline int psq(int type, int cell, int colour) { return colourPieceSquare[colour >> 3][type][cell]; }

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

inline int kingOf(int colour) { return pieceList[(colour | kKing) * 16]; }

inline bool attacks(int target, int from)
{
    const AttackVector& e = attackVector(from, target);
    const int p = cells[from];
    if (!(e.pieceMask[(p >> 3) & 1] & (1 << (p & 7))))
        return false;
    for (int c = from + e.delta;; c += e.delta) {
        if (c == target)
            return true;
        if (cells[c] != 0)
            return false;
    }
}

inline bool attackedBy(int target, int colour)
{
    if (colour == kWhite) {
        if (cells[target + 17] == pieceCode(kWhite, kPawn) || cells[target + 15] == pieceCode(kWhite, kPawn))
            return true;
    } else if (cells[target - 15] == pieceCode(kBlack, kPawn) || cells[target - 17] == pieceCode(kBlack, kPawn)) {
        return true;
    }
    for (int type = kKnight; type <= kKing; ++type)
        for (const int* p = pieceList + (colour | type) * 16; *p; ++p)
            if (attacks(target, *p))
                return true;
    return false;
}

inline bool uncovers(int vacated, int king)
{
    const AttackVector& e = attackVector(king, vacated);
    if (!(e.pieceMask[0] & (1 << kQueen)))
        return false;
    int c = king + e.delta;
    while (cells[c] == 0)
        c += e.delta;
    const int code = cells[c];
    if (!(code & 24) || (code & 24) == (cells[king] & 24))
        return false;
    return attackVector(c, king).pieceMask[(code >> 3) & 1] & (1 << (code & 7));
}

} // namespace

const UndoRecord& undoRecord(int index) { return undoStack[size_t(index)]; }
uint32_t repetitionKey(int index) { return repetitionKeys[size_t(index)]; }

bool PieceAttacksSquare(int target, int from) { return attacks(target, from); }
bool SquareAttackedBy(int target, int colour) { return attackedBy(target, colour); }
bool MoveUncoversCheck(int vacated, int king) { return uncovers(vacated, king); }

// Moves without flag bits (no castling, en passant or promotion) are most of
// the tree; they get their own copy of the make and take-back code without
// those branches, which keeps its locals in registers.
namespace {

constexpr int kMoveFlagShift = 16;
inline bool isPlainMove(int move) { return (move >> kMoveFlagShift) == 0; }

// Full attack scan for the rare legality cases (king moved, or was in
// check); kept out of line so the common path stays small.
[[gnu::noinline]] bool attackedByScan(int target, int colour) { return attackedBy(target, colour); }

// The state fields are worked on in locals and written back once: the board
// arrays are ints too, so the compiler could not keep them in registers.
template <bool Plain>
[[gnu::always_inline]] inline bool applyMoveAs(int move)
{
    ++applyCount;
    const int from = move & 255;
    const int to = (move >> 8) & 255;
    const int mover = toMove;
    const int other = kWhite - mover;
    const int piece = cells[from];
    const int type = piece & 7;
    const int index = piece & 15;
    int victimCell = to;
    if (!Plain && (move & kFlagEnPassant))
        victimCell = mover == kWhite ? to + 16 : to - 16;
    const int victim = cells[victimCell];

    if (undoCount >= undoCapacity)
        growUndo();
    const bool wasInCheck = inCheck;
    int eval = baseEval;
    uint64_t keys = uint64_t(hashKeyLow) | (uint64_t(hashKeyHigh) << 32);
    int fifty = move50;
    undoBase[undoCount] = {ep, castleRights, wasInCheck, eval, hashKeyLow, hashKeyHigh, fifty, victim};
    ++undoCount;

    if (!Plain && (move & (kFlagCastleKing | kFlagCastleQueen))) {
        const bool kingside = move & kFlagCastleKing;
        const int step = kingside ? 1 : -1;
        if (attackedBy(from + step, other) || attackedBy(from + 2 * step, other)) {
            --undoCount;
            return false;
        }
        const int a = kingside ? to + 1 : to - 2;
        const int b = kingside ? to - 1 : to + 1;
        const int rook = cells[a] & 15;
        keys ^= packedPieceKeys[a][rook] ^ packedPieceKeys[b][rook];
        eval += psq(kRook, b, mover) - psq(kRook, a, mover);
        shiftPiece(a, b);
    }
    int newEp = -1;
    if (victim) {
        const int vIndex = victim & 15;
        removeFromList(vIndex, pieceIndex[victimCell]);
        eval += materialValue[victim & 7] + psq(victim & 7, victimCell, other);
        keys ^= packedPieceKeys[victimCell][vIndex];
        cells[victimCell] = 0;
        fifty = 0;
    } else if (type == kPawn) {
        if (to - from > 16 || from - to > 16)
            newEp = mover == kWhite ? to + 16 : to - 16;
        fifty = 0;
    }
    keys ^= packedPieceKeys[from][index] ^ packedPieceKeys[to][index] ^ packedBlackKey;
    const int rights = castleRights & castleMask[size_t(from)] & castleMask[size_t(to)];
    eval -= psq(type, from, mover);
    const int slot = pieceIndex[from];
    pieceIndex[to] = slot;
    pieceList[index * 16 + slot] = to;
    if (!Plain && (move & kFlagPromotion)) {
        const int newType = (move & kFlagPromoKnight) ? kKnight
                            : (move & kFlagPromoQueen) ? kQueen
                            : (move & kFlagPromoBishop) ? kBishop
                                                         : kRook;
        const int newCode = pieceCode(mover, newType);
        keys ^= packedPieceKeys[to][index] ^ packedPieceKeys[to][newCode & 15];
        cells[to] = newCode;
        eval += psq(newType, to, mover) - materialValue[kPawn] + materialValue[newType];
        removeFromList(index, slot);
        appendToList(newCode & 15, to);
    } else {
        cells[to] = piece;
        eval += psq(type, to, mover);
    }
    cells[from] = 0;
    toMove = other;
    baseEval = -eval;
    hashKeyLow = uint32_t(keys);
    hashKeyHigh = uint32_t(keys >> 32);
    castleRights = rights;
    ep = newEp;
    move50 = fifty;

    // Legality, with the answer SquareAttackedBy would give: a king that was
    // not in check and did not move can only be exposed through a line over
    // the cells this move emptied.
    const int ownKing = kingOf(mover);
    const bool exposed = (wasInCheck || type == kKing)
                             ? attackedByScan(ownKing, other)
                             : uncovers(from, ownKing) || (!Plain && (move & kFlagEnPassant) && uncovers(victimCell, ownKing));
    if (exposed) {
        RetractMove(move);
        return false;
    }
    const int k = kingOf(other);
    if (Plain || (move & 0xFF0000) == kFlagEnPassant) {
        inCheck = attacks(k, to) || uncovers(from, k) || (!Plain && (move & kFlagEnPassant) && uncovers(victimCell, k));
    } else {
        inCheck = attackedByScan(k, mover);
    }
    repetitionBase[undoCount - 1] = uint32_t(keys);
    move50 = fifty + 1;
    return true;
}

template <bool Plain>
[[gnu::always_inline]] inline void retractMoveAs(int move)
{
    const int from = move & 255;
    const int to = (move >> 8) & 255;
    toMove = kWhite - toMove;
    --undoCount;
    const UndoRecord& r = undoBase[undoCount];
    ep = r.ep;
    castleRights = r.castleRights;
    inCheck = r.inCheck;
    baseEval = r.baseEval;
    hashKeyLow = r.hashKeyLow;
    hashKeyHigh = r.hashKeyHigh;
    move50 = r.move50;

    if (!Plain && (move & kFlagCastleKing))
        shiftPiece(to - 1, to + 1);
    else if (!Plain && (move & kFlagCastleQueen))
        shiftPiece(to + 1, to - 2);
    if (!Plain && (move & kFlagPromotion)) {
        const int pawn = pieceCode(toMove, kPawn);
        cells[from] = pawn;
        removeFromList(cells[to] & 15, pieceIndex[to]);
        appendToList(pawn & 15, to);
    } else {
        cells[from] = cells[to];
    }
    int victimCell = to;
    if (!Plain && (move & kFlagEnPassant)) {
        victimCell = toMove == kWhite ? to + 16 : to - 16;
        cells[to] = 0;
    }
    cells[victimCell] = r.captured;
    pieceIndex[from] = pieceIndex[to];
    pieceList[(cells[from] & 15) * 16 + pieceIndex[from]] = from;
    if (r.captured)
        appendToList(r.captured & 15, victimCell);
}

// The flagged variants live in their own functions so that their register
// needs do not weigh on the plain ones.
[[gnu::noinline]] bool applyFlaggedMove(int move) { return applyMoveAs<false>(move); }
[[gnu::noinline]] void retractFlaggedMove(int move) { retractMoveAs<false>(move); }

} // namespace

bool ApplyMove(int move)
{
    if (!isPlainMove(move))
        return applyFlaggedMove(move);
    return applyMoveAs<true>(move);
}

void RetractMove(int move)
{
    if (!isPlainMove(move))
        return retractFlaggedMove(move);
    retractMoveAs<true>(move);
}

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
