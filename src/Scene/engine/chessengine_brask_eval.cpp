// Static evaluation, move-order score, exchange test and quiescence search.

#include "chessengine_brask.h"

namespace brask {

// Scores quiet positions and settles captures before a score is trusted. QuiescenceSearch takes
// StaticEval as its lower bound, orders candidates with MoveOrderScore or a capture formula, drops
// losing ones through ExchangeIsSafe and recurses between ApplyMove and RetractMove. The helpers
// read the shared board and piece lists directly, so they need the lists, the attack table and the
// mobility table to be in place. Scores are from the side to move, which is why each recursion
// negates the result and swaps the bounds.
int historyScore[32][256];

namespace {

constexpr int kBishopPair = 500;
// Checks answered by checks have no natural end; below this many plies the
// quiescence search stands pat.
constexpr int kMaxQuiescencePlies = 48;
constexpr int kMaxAttackers = 64;

// Indexed by code & 15 or code & 7; both colours have equal values. The king's 900 makes it the
// last piece chosen to capture.
constexpr int kExchangeValue[16] = {0, 1, 3, 3, 5, 9, 900, 0, 0, 1, 3, 3, 5, 9, 900, 0};

constexpr int kKnightJumps[8] = {31, 33, 14, -14, -31, -33, 18, -18};
constexpr int kDiagonalRays[4] = {-15, -17, 15, 17};
constexpr int kStraightRays[4] = {-1, 1, -16, 16};
constexpr int kQueenRays[8] = {-15, -17, 15, 17, -1, 1, -16, 16};

// Adds to the running count it is given and returns it. Empty cells and an enemy piece at the end
// count; an own piece or the margin does not. The walk needs no bounds check because margin cells
// are non-zero.
int CountRaySquares(int cell, int step, int count, int enemyBit)
{
    int t = cell + step;
    while (cells[t] == 0) {
        ++count;
        t += step;
    }
    if (cells[t] & enemyBit)
        ++count;
    return count;
}

template <int N>
int rayMobility(int index, const int (&rays)[N], int start, int enemyBit)
{
    int count = start;
    for (const int* p = pieceList + index * 16; *p; ++p)
        for (int step : rays)
            count = CountRaySquares(*p, step, count, enemyBit);
    return count;
}

struct Attackers {
    int cells[kMaxAttackers];
    bool used[kMaxAttackers];
    int count = 0;
    void add(int cell)
    {
        if (count < kMaxAttackers) {
            cells[count] = cell;
            used[count++] = false;
        }
    }
};

// Tests geometry only and ignores pieces in between. That is enough for knights, and for the first
// piece met on a ray.
bool VectorAllowsAttack(int target, int attacker)
{
    const int p = cells[attacker];
    return attackVector(attacker, target).pieceMask[(p >> 3) & 1] & (1 << (p & 7));
}

void AddKnightAttackers(int target, int colour, Attackers& list)
{
    for (const int* p = pieceList + (colour | kKnight) * 16; *p; ++p)
        if (VectorAllowsAttack(target, *p))
            list.add(*p);
}

bool AddTypeAttackers(int target, int colour, Attackers& list, int type)
{
    bool any = false;
    for (const int* p = pieceList + (colour | type) * 16; *p; ++p)
        if (PieceAttacksSquare(target, *p)) {
            list.add(*p);
            any = true;
        }
    return any;
}

// Once a piece has captured, a slider behind it may join in. The walk goes on from the used cell
// away from the target and files the first piece it meets under its own colour, provided that
// piece could attack along this line.
void AddHiddenAttacker(int target, int usedCell, int us, Attackers& ours, Attackers& theirs)
{
    const int away = -attackVector(usedCell, target).delta;
    if (away == 0)
        return;
    int c = usedCell + away;
    while (cells[c] == 0)
        c += away;
    if ((cells[c] & 24) && VectorAllowsAttack(target, c))
        ((cells[c] & 8) == us ? ours : theirs).add(c);
}

// Marks and returns the cheapest unused attacker's cell, or 0 for none.
int takeCheapest(Attackers& list)
{
    int best = -1;
    for (int i = 0; i < list.count; ++i)
        if (!list.used[i] && (best < 0 || kExchangeValue[cells[list.cells[i]] & 7] < kExchangeValue[cells[list.cells[best]] & 7]))
            best = i;
    if (best < 0)
        return 0;
    list.used[best] = true;
    return list.cells[best];
}

// Finds the best score from i to end - 1, with i below end. Callers swap it to the front one move
// at a time, so after an early cut-off the rest is never sorted. Ties go to the later entry.
int pickBest(const int* scores, int i, int end)
{
    int best = end - 1;
    for (int j = end - 2; j >= i; --j)
        if (scores[j] > scores[best])
            best = j;
    return best;
}

} // namespace

int MobilityScore(int colour)
{
    const int side = colour == kWhite ? 0 : 1;
    const int enemyBit = colour == kWhite ? 16 : 8;
    // The negative starts set a base line: knights with 8 reachable cells in total score (8 - 3) *
    // 65 = 325, and a side without bishops gets -4 * 50 = -200.
    int knights = -3;
    for (const int* p = pieceList + (colour | kKnight) * 16; *p; ++p)
        for (int jump : kKnightJumps)
            knights += mobilityTable[side][cells[*p + jump]];
    return 65 * knights + 50 * rayMobility(colour | kBishop, kDiagonalRays, -4, enemyBit)
           + 25 * rayMobility(colour | kRook, kStraightRays, -4, enemyBit)
           + 22 * rayMobility(colour | kQueen, kQueenRays, -2, enemyBit);
}

int StaticEval()
{
    const int mobility = MobilityScore(kWhite) - MobilityScore(kBlack);
    int king = 0;
    // An index without kWhite means Black. With no Black queen left, the White king's square
    // value, already inside baseEval, is taken out again: a king on g1 loses its 250. The next
    // test does the same for the Black king.
    if (pieceCount[kQueen] == 0)
        king -= pieceSquare[kKing][pieceList[(kWhite | kKing) * 16]];
    if (pieceCount[kWhite | kQueen] == 0)
        king += pieceSquare[kKing][mirrorCell[pieceList[kKing * 16]]];
    if (pieceCount[kBishop] >= 2)
        king -= kBishopPair;
    if (pieceCount[kWhite | kBishop] >= 2)
        king += kBishopPair;
    // baseEval already has the mover's sign, while mobility and king are from White's view, so
    // only those two change sign.
    return toMove == kWhite ? baseEval + mobility + king : baseEval - mobility - king;
}

int MoveOrderScore(int move)
{
    const int victim = cells[moveTo(move)];
    const int mover = cells[moveFrom(move)];
    // The victim's type outweighs the mover's: a pawn taking a queen scores 32 * 5 - 1 = 159, a
    // queen taking a pawn 32 - 5 = 27. En passant has an empty target cell and so falls through to
    // the history score.
    if (victim & 7)
        return 32 * (victim & 7) - (mover & 7);
    return historyScore[mover & 15][moveTo(move)];
}

// Tells whether the mover can go to the target cell without losing material in the exchanges
// there. It must run before ApplyMove, since it reads the mover from its from cell and the side
// from toMove.
bool ExchangeIsSafe(int move)
{
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int us = toMove;
    const int them = kWhite - us;
    const int fromValue = kExchangeValue[cells[from] & 15];
    const int toValue = kExchangeValue[cells[to] & 15];
    if (fromValue <= toValue || (move >> 16))
        return true;
    // Enemy pawns that guard the target stand one row further on in our direction of travel, own
    // pawns that guard it one row back.
    const int ahead = us == kWhite ? -16 : 16;
    const int theirPawn = pieceCode(them, kPawn);
    if (cells[to + ahead - 1] == theirPawn || cells[to + ahead + 1] == theirPawn)
        return false;
    const int deficit = fromValue - toValue;
    Attackers theirs, ours;
    AddKnightAttackers(to, them, theirs);
    // Even winning the knight back would not cover the loss: a queen taking a pawn is 9 - 1 = 8
    // down, and a knight returns 3.
    if (theirs.count > 0 && 3 < deficit)
        return false;

    const int mover = cells[from];
    // Lifting the mover lets sliders behind it see the target. Each return before the piece is put
    // back below has to restore it itself.
    cells[from] = 0;
    constexpr int kLineTypes[3] = {kBishop, kRook, kQueen};
    for (int type : kLineTypes)
        if (AddTypeAttackers(to, them, theirs, type) && kExchangeValue[type] < deficit) {
            cells[from] = mover;
            return false;
        }
    const int ourPawn = pieceCode(us, kPawn);
    if (cells[to - ahead - 1] == ourPawn || cells[to - ahead + 1] == ourPawn) {
        cells[from] = mover;
        return true;
    }
    AddTypeAttackers(to, them, theirs, kKing);
    AddKnightAttackers(to, us, ours);
    for (int type : {kBishop, kRook, kQueen, kKing})
        AddTypeAttackers(to, us, ours, type);
    cells[from] = mover;

    // The balance counts our piece on the target as already lost. A rook takes a knight guarded by
    // a knight, with a second rook behind: 3 - 5 = -2, their recapture makes it 1, our second rook
    // makes it -4, and with no attacker left on their side the answer is true.
    int balance = toValue - fromValue;
    for (;;) {
        const int theirCell = takeCheapest(theirs);
        if (!theirCell)
            return true;
        balance += kExchangeValue[cells[theirCell] & 7];
        if (balance < 0)
            return false;
        AddHiddenAttacker(to, theirCell, us, ours, theirs);
        const int ourCell = takeCheapest(ours);
        if (!ourCell)
            return false;
        balance -= kExchangeValue[cells[ourCell] & 7];
        if (balance >= 0)
            return true;
        AddHiddenAttacker(to, ourCell, us, ours, theirs);
    }
}

int QuiescenceSearch(int alpha, int beta, int depth)
{
    ++quiescenceNodes;
    const bool wasInCheck = inCheck;
    if (depth <= -kMaxQuiescencePlies)
        return StaticEval();
    // In check, standing pat is no option, so the start value is next to the lowest score. It is
    // also what comes back when no reply is legal.
    const int standPat = wasInCheck ? lowestScore + 1 : StaticEval();
    if (standPat >= beta)
        return standPat;
    if (standPat > alpha)
        alpha = standPat;
    int best = standPat;

    MoveList list;
    int scores[kMaxMoves];
    CollectCaptures(list);
    if (wasInCheck)
        CollectQuietMoves(list);
    for (int i = 0; i < list.count; ++i)
        scores[i] = wasInCheck ? MoveOrderScore(list.moves[i])
                               : 32 * (cells[moveTo(list.moves[i])] & 7) - (cells[moveFrom(list.moves[i])] & 7);

    // Tries one candidate; true on a cut-off (best then holds the result).
    auto tryMove = [&](int m) {
        // Expects m to be on the board already and takes it back before judging the value, so the
        // board is restored on both outcomes.
        const int v = -QuiescenceSearch(-beta, -alpha, depth - 1);
        RetractMove(m);
        if (v > best) {
            best = v;
            if (v >= beta)
                return true;
            if (v > alpha)
                alpha = v;
        }
        return false;
    };
    for (int i = 0; i < list.count; ++i) {
        const int b = pickBest(scores, i, list.count);
        std::swap(list.moves[i], list.moves[b]);
        std::swap(scores[i], scores[b]);
        const int m = list.moves[i];
        // The order matters: ExchangeIsSafe needs the board before the move, and tryMove needs it
        // after. An ApplyMove that returns false has already undone itself.
        if ((wasInCheck || ExchangeIsSafe(m)) && ApplyMove(m) && tryMove(m))
            return best;
    }
    // Quiet checking moves are tried at depth 0 only; when in check, the quiet moves were already
    // in the first list.
    if (depth != 0 || wasInCheck)
        return best;

    list.count = 0;
    CollectQuietMoves(list);
    for (int i = 0; i < list.count; ++i)
        scores[i] = MoveOrderScore(list.moves[i]);
    for (int i = 0; i < list.count; ++i) {
        const int b = pickBest(scores, i, list.count);
        std::swap(list.moves[i], list.moves[b]);
        std::swap(scores[i], scores[b]);
        const int m = list.moves[i];
        if (!ApplyMove(m))
            continue;
        // After ApplyMove, inCheck describes the opponent. It must be copied before RetractMove
        // puts the old value back.
        const bool givesCheck = inCheck;
        RetractMove(m);
        if (givesCheck && ExchangeIsSafe(m) && ApplyMove(m) && tryMove(m))
            return best;
    }
    return best;
}

} // namespace brask
