// Board state, the tables built by the reset sequence, and square names.

#include "chessengine_brask.h"

#include <cstring>
#include <random>

namespace brask {

// Holds the position on a 16 by 16 grid of cells and builds the tables that attack tests, hashing
// and scoring read. ResetBraskGame fills the key, mirror, square-value and attack tables;
// InitializeFromFen then writes cells and toMove and derives the piece lists, hash keys and
// baseEval from them with the functions here. ApplyMove and RetractMove keep those derived values
// in step, so code that writes cells directly must rebuild them. A piece code has its type in the
// low three bits, plus 8 for White or 16 for Black.
int cells[256];
int toMove = kWhite;
int castleRights = 0;
int ep = -1;
bool inCheck = false;
// Seen from the side to move, so ApplyMove negates the sum when the turn passes.
int baseEval = 0;
uint32_t hashKeyLow = 0;
uint32_t hashKeyHigh = 0;
int move50 = 0;
// Sixteen slots for each value of code & 15, ended by a zero: White knights start at (8 + 2) * 16
// = 160. Cell 0 lies outside the board, so zero cannot be a real entry.
int pieceList[256];
int pieceCount[16];
// A piece's slot in its own list, which lets a move or capture update the list without searching
// it.
int pieceIndex[256];
int undoCount = 0;
// The value of undoCount when the position was loaded; UnmakeEngineMove does not go below it.
int repetitionFloor = 0;
uint32_t rootKey = 0;

const int materialValue[7] = {0, 800, 3350, 3450, 5000, 9750, 600000};

namespace {

constexpr uint32_t kKeySeed = 464384013u;

constexpr int kKnightOffsets[8] = {14, 18, 31, 33, -14, -18, -31, -33};
constexpr int kDiagonalSteps[4] = {-15, -17, 15, 17};
constexpr int kStraightSteps[4] = {-1, 1, -16, 16};

// Files a-d of each table by rank 8 down to rank 1; e-h mirror them.
constexpr int kPawnHalf[8][4] = {{0, 0, 0, 0},         {-25, 105, 135, 270}, {-80, 0, 30, 176},
                                 {-85, -5, 25, 175},   {-90, -10, 20, 125},  {-95, -15, 15, 75},
                                 {-100, -20, 10, 70},  {0, 0, 0, 0}};
constexpr int kKnightHalf[8][4] = {{-200, -100, -50, -50}, {-100, 0, 0, 0}, {-50, 0, 60, 60},
                                   {-50, 0, 30, 60},       {-50, 0, 30, 60}, {-50, 0, 30, 30},
                                   {-100, 0, 0, 0},        {-200, -50, -25, -25}};
constexpr int kBishopHalf[8][4] = {{-50, -50, -25, -10}, {-50, -25, -10, 0}, {-25, -10, 0, 25},
                                   {-10, 0, 25, 40},     {-10, 0, 25, 40},   {-25, -10, 0, 25},
                                   {-50, -25, -10, 0},   {-50, -50, -25, -10}};
constexpr int kRookHalf[8][4] = {{-60, -30, -10, 20}, {40, 70, 90, 120},   {-60, -30, -10, 20},
                                 {-60, -30, -10, 20}, {-60, -30, -10, 20}, {-60, -30, -10, 20},
                                 {-60, -30, -10, 20}, {-60, -30, -10, 20}};
constexpr int kKingHalf[8][4] = {{50, 150, -25, -125}, {50, 150, -25, -125}, {50, 150, -25, -125},
                                 {50, 150, -25, -125}, {50, 150, -25, -125}, {50, 150, -25, -125},
                                 {50, 150, -25, -125}, {150, 250, 75, -25}};

// Column c of a half row also lands on column 7 - c, so -100, -20, 10, 70 is followed by 70, 10,
// -20, -100.
void fullTable(const int half[8][4], int out[64])
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            out[r * 8 + c] = half[r][c];
            out[r * 8 + 7 - c] = half[r][c];
        }
}

bool isSquare(int cell) { return cell >= 0 && cell < 256 && (cell >> 4) >= 2 && (cell >> 4) <= 9 && (cell & 15) >= 4 && (cell & 15) <= 11; }

void markAttack(int attacker, int target, int delta, int colourMask, int type)
{
    // The cell difference alone picks the entry. Columns differ by at most 7 while a row is 16
    // cells, so no two board displacements share a difference. A rook on a1 (148) aimed at a8 (36)
    // uses 148 - 36 + 128 = 240, with delta -16.
    AttackVector& e = attackVectors[attacker - target + 128];
    e.delta = delta;
    if (colourMask & 1)
        e.pieceMask[0] |= uint8_t(1 << type);
    if (colourMask & 2)
        e.pieceMask[1] |= uint8_t(1 << type);
}

void buildAttackVectors()
{
    std::memset(attackVectors, 0, sizeof attackVectors);
    for (int a = 0; a < 256; ++a) {
        if (!isSquare(a))
            continue;
        // White pawns capture towards lower cell numbers. Mask 2 selects pieceMask[1], the entry
        // that bit 3 of a White code leads to.
        for (int d : {-15, -17})
            if (isSquare(a + d))
                markAttack(a, a + d, d, 2, kPawn);
        for (int d : {15, 17})
            if (isSquare(a + d))
                markAttack(a, a + d, d, 1, kPawn);
        // A knight's delta is its whole jump, so the ray walk in attacks() reaches the target in
        // one step and meets no blocker.
        for (int o : kKnightOffsets)
            if (isSquare(a + o))
                markAttack(a, a + o, o, 3, kKnight);
        for (int u : kDiagonalSteps)
            for (int t = a + u; isSquare(t); t += u) {
                markAttack(a, t, u, 3, kBishop);
                markAttack(a, t, u, 3, kQueen);
            }
        for (int u : kStraightSteps)
            for (int t = a + u; isSquare(t); t += u) {
                markAttack(a, t, u, 3, kRook);
                markAttack(a, t, u, 3, kQueen);
            }
        for (int u : {-15, -17, 15, 17, -1, 1, -16, 16})
            if (isSquare(a + u))
                markAttack(a, a + u, u, 3, kKing);
    }
}

} // namespace

int mirrorCell[256];
int pieceSquare[7][256];
int colourPieceSquare[2][7][256];
uint32_t pieceKeyLow[256][16];
uint32_t pieceKeyHigh[256][16];
uint32_t blackKeyLow = 0;
uint32_t blackKeyHigh = 0;
uint64_t packedPieceKeys[256][16];
uint64_t packedBlackKey = 0;
AttackVector attackVectors[256];
int mobilityTable[2][256];

// ApplyMove ands the rights with the masks of both the from and the to cell, so a capture on a
// rook's corner drops the right just as a rook move does. The e8 entry, 3, clears bits 4 and 8
// together.
const std::array<int, 256> castleMask = [] {
    std::array<int, 256> t{};
    t.fill(15);
    t[cellOf(0, 0)] = 7;
    t[cellOf(0, 4)] = 3;
    t[cellOf(0, 7)] = 11;
    t[cellOf(7, 0)] = 13;
    t[cellOf(7, 4)] = 12;
    t[cellOf(7, 7)] = 14;
    return t;
}();

void ExpandToCells(const int table[64], int out[256])
{
    for (int i = 0; i < 256; ++i)
        out[i] = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            out[cellOf(r, c)] = table[r * 8 + c];
}

// Cell 36 gives column 4, letter a, and row 2, digit 10 - 2 = 8, hence a8.
QString SquareName(int cell)
{
    return QString(QChar(char16_t(u'a' + (cell & 15) - 4))) + QChar(char16_t(u'0' + 10 - (cell >> 4)));
}

// Only the length is checked; the caller must make sure that the letter and digit are in range, as
// parseEnPassant does.
int SquareFromName(const QString& text)
{
    if (text.size() < 2)
        return -1;
    const int column = text[0].unicode() - u'a' + 4;
    const int row = 10 - (text[1].unicode() - u'0');
    return row * 16 + column;
}

// Needed after any direct write to cells. A list must stay below sixteen entries so that its
// closing zero survives.
void RebuildPieceLists()
{
    std::memset(pieceCount, 0, sizeof pieceCount);
    std::memset(pieceList, 0, sizeof pieceList);
    for (int c = 0; c < 256; ++c) {
        pieceIndex[c] = 0;
        const int code = cells[c];
        if (code & 24) {
            const int i = code & 15;
            pieceList[i * 16 + pieceCount[i]] = c;
            pieceIndex[c] = pieceCount[i];
            ++pieceCount[i];
        }
    }
}

// Must give the same keys as the step-by-step updates in ApplyMove: pieces and side to move count,
// castling rights and the en-passant cell do not.
void HashKeysFromBoard(uint32_t& low, uint32_t& high)
{
    low = high = 0;
    for (int c = 0; c < 256; ++c)
        if (cells[c] & 24) {
            low ^= pieceKeyLow[c][cells[c] & 15];
            high ^= pieceKeyHigh[c][cells[c] & 15];
        }
    if (toMove == kBlack) {
        low ^= blackKeyLow;
        high ^= blackKeyHigh;
    }
}

int computeBaseEval()
{
    int sum = 0;
    for (int c = 0; c < 256; ++c) {
        const int code = cells[c];
        if (!(code & 24))
            continue;
        const int type = code & 7;
        // The tables are laid out for White, so Black reads them through mirrorCell. A White pawn
        // on e2 adds 800 + 70 = 870, and a Black pawn on e7 takes the same amount away.
        if (code & 8)
            sum += materialValue[type] + pieceSquare[type][c];
        else
            sum -= materialValue[type] + pieceSquare[type][mirrorCell[c]];
    }
    return toMove == kWhite ? sum : -sum;
}

} // namespace brask

using namespace brask;

void InitializeEval()
{
    // Side 0 is White here, while colourPieceSquare has White at index 1.
    for (int side = 0; side < 2; ++side) {
        const int own = side == 0 ? kWhite : 16;
        const int other = side == 0 ? 16 : kWhite;
        std::memset(mobilityTable[side], 0, sizeof mobilityTable[side]);
        mobilityTable[side][0] = 1;
        mobilityTable[side][kMargin] = 0;
        for (int type = 1; type <= 6; ++type) {
            mobilityTable[side][other + type] = 1;
            mobilityTable[side][own + type] = 0;
        }
    }
}

void ResetBraskGame()
{
    // The fixed seed and fixed order of draws give the same keys on each call, so keys computed
    // before a reset still match afterwards.
    std::mt19937 keyGenerator(kKeySeed);
    clearSearchState();
    for (int c = 0; c < 256; ++c)
        for (int i = 0; i < 16; ++i) {
            pieceKeyLow[c][i] = uint32_t(keyGenerator());
            pieceKeyHigh[c][i] = uint32_t(keyGenerator());
            // Must hold the same bits as the two halves, since ApplyMove works on the packed key
            // and splits the result back into them.
            packedPieceKeys[c][i] = uint64_t(pieceKeyLow[c][i]) | (uint64_t(pieceKeyHigh[c][i]) << 32);
        }
    blackKeyLow = uint32_t(keyGenerator());
    blackKeyHigh = uint32_t(keyGenerator());
    packedBlackKey = uint64_t(blackKeyLow) | (uint64_t(blackKeyHigh) << 32);

    // Has to be filled before colourPieceSquare below, whose Black half is read through it.
    std::memset(mirrorCell, 0, sizeof mirrorCell);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            mirrorCell[cellOf(r, c)] = cellOf(7 - r, c);

    // The null entry at 5 leaves the queen's table all zero.
    const int (*halves[7])[4] = {nullptr, kPawnHalf, kKnightHalf, kBishopHalf, kRookHalf, nullptr, kKingHalf};
    for (int type = 1; type <= 6; ++type) {
        int table[64] = {};
        if (halves[type])
            fullTable(halves[type], table);
        ExpandToCells(table, pieceSquare[type]);
    }
    for (int c = 0; c < 256; ++c)
        pieceSquare[0][c] = 0;
    for (int type = 0; type <= 6; ++type)
        for (int c = 0; c < 256; ++c) {
            colourPieceSquare[1][type][c] = pieceSquare[type][c];
            colourPieceSquare[0][type][c] = pieceSquare[type][mirrorCell[c]];
        }
    buildAttackVectors();
    tablesReady = true;
}
