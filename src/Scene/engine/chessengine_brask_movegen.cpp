// Pseudo-legal move generation; ApplyMove decides legality.

#include "chessengine_brask.h"

namespace brask {

namespace {

// Squares are numbered 16 to a row, so a step is 16 times the row change plus the column change:
// 33 is two rows plus one column, 14 is one row minus two columns.
constexpr int kKnightSteps[8] = {31, 33, 14, -14, -31, -33, 18, -18};
constexpr int kBishopSteps[4] = {-15, -17, 15, 17};
constexpr int kRookCaptureSteps[4] = {-1, 1, -16, 16};
// The order of the steps is the order of the moves in the list, and NextSelectedMove prefers the
// earlier of two equal scores, so reordering a table can change which move is searched first.
constexpr int kRookQuietSteps[4] = {-1, 1, 16, -16};
constexpr int kQueenCaptureSteps[8] = {-15, -17, 15, 17, -1, 1, -16, 16};
constexpr int kQueenQuietSteps[8] = {-15, -17, 15, 17, -1, 1, 16, -16};
constexpr int kKingSteps[8] = {-15, -17, 15, 17, -1, 1, -16, 16};

enum class Mode { SingleQuiet, SingleCapture, QuietSlide, CaptureSlide };

inline void AddDirectionMoves(MoveList& list, Mode mode, int from, int step, int enemy)
{
    int t = from + step;
    switch (mode) {
    case Mode::SingleQuiet:
        if (cells[t] == 0)
            list.add(from | (t << 8));
        break;
    case Mode::SingleCapture:
        if (cells[t] & enemy)
            list.add(from | (t << 8));
        break;
    case Mode::QuietSlide:
        // There is no bounds test: the slide ends at the first nonzero cell, so the cells around
        // the board must be nonzero.
        while (cells[t] == 0) {
            list.add(from | (t << 8));
            t += step;
        }
        break;
    case Mode::CaptureSlide:
        while (cells[t] == 0)
            t += step;
        if (cells[t] & enemy)
            list.add(from | (t << 8));
        break;
    }
}

inline void AddPawnMove(MoveList& list, int from, int to)
{
    // Rows 2 and 9 are the two ends of the board. A pawn arriving there gives four entries; the
    // rook is the one with kFlagPromotion alone, and MoveToSan relies on that.
    const int rowField = to >> 4;
    const int base = from | (to << 8);
    if (rowField == 2 || rowField == 9) {
        list.add(base | kFlagPromotion | kFlagPromoQueen);
        list.add(base | kFlagPromotion | kFlagPromoKnight);
        list.add(base | kFlagPromotion | kFlagPromoBishop);
        list.add(base | kFlagPromotion);
    } else {
        list.add(base);
    }
}

inline void AddPawnPushes(MoveList& list, int from, int forward)
{
    if (cells[from + forward] != 0)
        return;
    AddPawnMove(list, from, from + forward);
    // A double push needs both cells empty, and the first was tested above. From 132 (row 8) White
    // passes 116 and lands on 100.
    const int startRow = toMove == kWhite ? 8 : 3;
    if ((from >> 4) == startRow && cells[from + 2 * forward] == 0)
        list.add(from | ((from + 2 * forward) << 8));
}

// index combines the side to move with the piece type and picks a 16-entry run of pieceList that
// ends at the first 0, so 0 can't be used as a piece's square.
template <int N>
inline void pieceMoves(MoveList& list, int index, const int (&steps)[N], Mode mode, int enemy)
{
    // Unrolled: each step becomes an immediate offset, no loop counter.
    for (const int* p = pieceList + index * 16; *p; ++p)
#pragma GCC unroll 8
        for (int step : steps)
            AddDirectionMoves(list, mode, *p, step, enemy);
}

} // namespace

void CollectCaptures(MoveList& list)
{
    const int forward = toMove == kWhite ? -16 : 16;
    // White pieces carry bit 8 and black ones bit 16, while toMove is 8 or 0, so this mask can't
    // be derived from toMove by a plain flip.
    const int enemy = toMove == kWhite ? 16 : 8;
    for (const int* p = pieceList + (toMove | kPawn) * 16; *p; ++p) {
        const int from = *p;
        if (cells[from + forward - 1] & enemy)
            AddPawnMove(list, from, from + forward - 1);
        if (cells[from + forward + 1] & enemy)
            AddPawnMove(list, from, from + forward + 1);
    }
    // Works back from the target square: with ep at 68 and White to move, pawns on 83 and 85 can
    // capture. The flag is needed because the target cell is empty.
    if (ep != -1) {
        const int pawn = pieceCode(toMove, kPawn);
        if (cells[ep - forward - 1] == pawn)
            list.add((ep - forward - 1) | (ep << 8) | kFlagEnPassant);
        if (cells[ep - forward + 1] == pawn)
            list.add((ep - forward + 1) | (ep << 8) | kFlagEnPassant);
    }
    pieceMoves(list, toMove | kKnight, kKnightSteps, Mode::SingleCapture, enemy);
    pieceMoves(list, toMove | kBishop, kBishopSteps, Mode::CaptureSlide, enemy);
    pieceMoves(list, toMove | kRook, kRookCaptureSteps, Mode::CaptureSlide, enemy);
    pieceMoves(list, toMove | kQueen, kQueenCaptureSteps, Mode::CaptureSlide, enemy);
    pieceMoves(list, toMove | kKing, kKingSteps, Mode::SingleCapture, enemy);
}

void CollectQuietMoves(MoveList& list)
{
    const int forward = toMove == kWhite ? -16 : 16;
    const int enemy = toMove == kWhite ? 16 : 8;
    for (const int* p = pieceList + (toMove | kPawn) * 16; *p; ++p)
        AddPawnPushes(list, *p, forward);
    pieceMoves(list, toMove | kKnight, kKnightSteps, Mode::SingleQuiet, enemy);
    pieceMoves(list, toMove | kBishop, kBishopSteps, Mode::QuietSlide, enemy);
    pieceMoves(list, toMove | kRook, kRookQuietSteps, Mode::QuietSlide, enemy);
    pieceMoves(list, toMove | kQueen, kQueenQuietSteps, Mode::QuietSlide, enemy);
    pieceMoves(list, toMove | kKing, kKingSteps, Mode::SingleQuiet, enemy);
    if (inCheck)
        return;
    // The shift brings Black's two bits to the place of White's, so bit 0 means king side and bit
    // 1 queen side for either colour.
    const int rights = toMove == kWhite ? castleRights : castleRights >> 2;
    const int king = pieceList[(toMove | kKing) * 16];
    if ((rights & 1) && cells[king + 1] == 0 && cells[king + 2] == 0)
        list.add(king | ((king + 2) << 8) | kFlagCastleKing);
    // The king crosses only two cells, but the rook also passes king - 3, so that one must be
    // empty too.
    if ((rights & 2) && cells[king - 1] == 0 && cells[king - 2] == 0 && cells[king - 3] == 0)
        list.add(king | ((king - 2) << 8) | kFlagCastleQueen);
}

} // namespace brask
