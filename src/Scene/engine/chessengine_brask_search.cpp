// Alpha-beta search: iterative deepening, PVS with zero-window re-searches,
// null move, razoring, late-move reductions, killers, history and a hash table.

#include "chessengine_brask.h"

#include <cstring>
#include <ctime>
#include <memory>

namespace brask {

long long nodeCount = 0;
long long quiescenceNodes = 0;
int searchBestMove = 0;
int searchBestScore = 0;

namespace {

constexpr double kTimeLimitSeconds = 30.0;
constexpr long long kApplyLimit = 100000;
// This gives 4194304 slots, picked by the low 22 bits of hashKeyLow; hashKeyHigh is kept in the
// record as the lock that tells positions in one slot apart.
constexpr int kHashBits = 22;
constexpr uint32_t kHashMask = (1u << kHashBits) - 1;
constexpr int kAspiration = 500;
// Deeper nodes (long check-extension chains) are scored statically; killers
// and the stack stay within bounds.
constexpr int kMaxDistance = kKillerLevels - 1;
// Room for two full lists, because a losing capture is stored twice, in stage 2 and again in stage
// 6, beside the hash move, killers and quiet moves.
constexpr int kSelectorMoves = 2 * kMaxMoves;

constexpr int upperBound = 1, lowerBound = 2, exactBound = 3;

struct HashRecord {
    uint32_t lock;
    int value;
    int flags; // 0: empty slot
    int hashDepth;
    int bestMove;
};

std::unique_ptr<HashRecord[]> hashTable; // allocated on the first store
int killerMoves[kKillerLevels][2];
double searchStartClock = 0;
bool searchRunning = false;
int moveFound = 0;

double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The pointer leads into the live table, and a store made deeper in the tree may overwrite the
// record, so callers take what they need before they search on.
const HashRecord* probe()
{
    if (!hashTable)
        return nullptr;
    const HashRecord& r = hashTable[hashKeyLow & kHashMask];
    return (r.flags && r.lock == hashKeyHigh) ? &r : nullptr;
}

// Replaces whatever the slot holds, however deep. Mate values count plies from the root, so they
// are stored relative to this node and fromHash turns them back. With H for highestScore, a mate
// of H - 7 found at d = 3 is stored as H - 4 and read at d = 5 as H - 9.
void StoreHashRecord(int value, int flags, int r, int move, int d)
{
    if (!hashTable)
        hashTable = std::make_unique<HashRecord[]>(size_t(1) << kHashBits);
    if (value >= highMateBound)
        value += d;
    else if (value <= lowMateBound)
        value -= d;
    hashTable[hashKeyLow & kHashMask] = {hashKeyHigh, value, flags, r, move};
}

// Hands out moves in stages, each filled only when the one before is used up: 1 hash move, 2
// captures, 3 and 4 killers, 5 quiet moves, 6 captures put off in stage 2. The stages append to
// the same arrays, so atMove also counts entries that were skipped.
struct MoveSelector {
    int hashMove, killer1, killer2;
    int moves[kSelectorMoves];
    int scores[kSelectorMoves];
    bool scored[kSelectorMoves];
    MoveList losingCaptures;
    int moveCount, atMove, stage;
};

void StartMoveSelector(MoveSelector& s, int hashMove, int killer1, int killer2)
{
    s.hashMove = hashMove;
    s.killer1 = killer1;
    s.killer2 = killer2;
    s.losingCaptures.count = 0;
    s.moveCount = 0;
    s.atMove = -1;
    s.stage = 0;
}

void appendMove(MoveSelector& s, int move, bool withScore, int score)
{
    if (s.moveCount >= kSelectorMoves)
        return;
    s.moves[s.moveCount] = move;
    s.scored[s.moveCount] = withScore;
    s.scores[s.moveCount] = score;
    ++s.moveCount;
}

// Fills the next stage; false when the stage added nothing.
bool fillStage(MoveSelector& s)
{
    MoveList list;
    switch (s.stage) {
    case 1:
        if (s.hashMove && MoveFitsPosition(s.hashMove)) {
            appendMove(s, s.hashMove, false, 0);
            return true;
        }
        // A refused move is cleared so that the duplicate test in NextSelectedMove doesn't drop
        // its generated copy. This matters for castling and en passant, which MoveFitsPosition
        // refuses even when they are playable.
        s.hashMove = 0;
        return false;
    case 2:
        CollectCaptures(list);
        for (int i = 0; i < list.count; ++i) {
            const int m = list.moves[i];
            // The biggest victim comes first, then the smallest attacker: type 1 taking type 5
            // scores 32 * 5 - 1 = 159, type 5 taking type 1 scores 27.
            appendMove(s, m, true, 32 * (cells[moveTo(m)] & 7) - (cells[moveFrom(m)] & 7));
        }
        return list.count > 0;
    case 3:
    case 4: {
        int& killer = s.stage == 3 ? s.killer1 : s.killer2;
        if (killer && killer != s.hashMove && MoveFitsPosition(killer)) {
            appendMove(s, killer, false, 0);
            return true;
        }
        killer = 0;
        return false;
    }
    case 5:
        CollectQuietMoves(list);
        for (int i = 0; i < list.count; ++i)
            appendMove(s, list.moves[i], true, MoveOrderScore(list.moves[i]));
        return list.count > 0;
    case 6:
        for (int i = 0; i < s.losingCaptures.count; ++i)
            appendMove(s, s.losingCaptures.moves[i], false, 0);
        return s.losingCaptures.count > 0;
    default:
        return false;
    }
}

int NextSelectedMove(MoveSelector& s)
{
    for (;;) {
        if (s.stage >= 7)
            return 0;
        ++s.atMove;
        while (s.atMove == s.moveCount) {
            ++s.stage;
            if (s.stage >= 7)
                return 0;
            fillStage(s);
        }
        const int at = s.atMove;
        // One step of a selection sort, so an early cutoff saves ordering the rest.
        if (s.scored[at]) {
            int best = at;
            for (int j = at + 1; j < s.moveCount && s.scored[j]; ++j)
                if (s.scores[j] > s.scores[best])
                    best = j;
            std::swap(s.moves[at], s.moves[best]);
            std::swap(s.scores[at], s.scores[best]);
        }
        const int m = s.moves[at];
        if ((m == s.hashMove && s.stage > 1) || (m == s.killer1 && s.stage > 3) || (m == s.killer2 && s.stage > 4))
            continue;
        // A capture that fails the exchange test waits for stage 6. Testing in stage 2 only is
        // what lets it through then.
        if (s.stage == 2 && !ExchangeIsSafe(m)) {
            if (s.losingCaptures.count < kMaxMoves)
                s.losingCaptures.add(m);
            continue;
        }
        return m;
    }
}

// Call this after RetractMove: the cells must show the position before the move, where an occupied
// target means a capture, which is not recorded.
void cutOffBookkeeping(int m, int r, int d)
{
    const int to = moveTo(m);
    if (cells[to] != 0)
        return;
    int& h = historyScore[cells[moveFrom(m)] & 15][to];
    // Cutoffs with more depth left weigh more. From 32760, a cutoff at r = 5 gives 32785, which is
    // halved to 16392.
    h += r * r;
    if (h > 32767)
        h >>= 1;
    if (d < kKillerLevels && killerMoves[d][0] != m) {
        killerMoves[d][1] = killerMoves[d][0];
        killerMoves[d][0] = m;
    }
}

int killer(int d, int which) { return d < kKillerLevels ? killerMoves[d][which] : 0; }

int fromHash(int value, int d)
{
    if (value >= highMateBound)
        return value - d;
    if (value <= lowMateBound)
        return value + d;
    return value;
}

// Guards the null move: with only king and pawns left, having to move can be a disadvantage, and a
// pass would hide it.
bool hasPieces(int colour)
{
    return pieceCount[colour | kKnight] || pieceCount[colour | kBishop] || pieceCount[colour | kRook]
           || pieceCount[colour | kQueen];
}

int ZeroWindowSearch(int r, int d, int beta, bool nullAllowed);

// Scores are seen from the side to move, so a child's result is negated and its window swapped. r
// is the depth left, d the distance from the root. The hash record supplies only a move here; its
// value causes no cutoff.
int PvSearch(int r, int d, int alpha, int beta)
{
    if (r <= 0)
        return QuiescenceSearch(alpha, beta, 0);
    ++nodeCount;
    if (d > 0 && RepetitionSeen())
        return 0;
    if (d >= kMaxDistance)
        return StaticEval();
    const int alphaIn = alpha;
    // The worst result here is being mated now, the best is mating with the next move; a window
    // outside that range needs no search.
    alpha = std::max(alpha, lowestScore + d);
    beta = std::min(beta, highestScore - (d + 1));
    if (beta <= alpha)
        return alpha;
    const HashRecord* rec = probe();
    const int hashMove = rec ? rec->bestMove : 0;
    const bool checked = inCheck;
    int best = lowestScore, bestMove = 0, flag = upperBound;
    bool anyLegal = false;
    MoveSelector s;
    StartMoveSelector(s, hashMove, killer(d, 0), killer(d, 1));
    for (int m; (m = NextSelectedMove(s)) != 0;) {
        if (!ApplyMove(m))
            continue;
        // inCheck now concerns the opponent. A checking move uses up no depth, and kMaxDistance
        // ends such chains.
        const int child = inCheck ? r : r - 1;
        int v;
        if (!anyLegal) {
            v = -PvSearch(child, d + 1, -beta, -alpha);
        } else {
            // Asks only whether the move beats alpha: with alpha 40 the child gets beta -40, and
            // -41 coming back means 41, so the move is searched again with the full window.
            v = -ZeroWindowSearch(child, d + 1, -alpha, true);
            if (v > alpha)
                v = -PvSearch(child, d + 1, -beta, -alpha);
        }
        anyLegal = true;
        RetractMove(m);
        // The value of an aborted search means nothing, so leave before it is stored, but after
        // RetractMove has restored the board.
        if (!searchRunning)
            return alpha;
        if (v > best) {
            if (v >= beta) {
                cutOffBookkeeping(m, r, d);
                StoreHashRecord(v, lowerBound, r, m, d);
                return v;
            }
            if (v > alphaIn) {
                flag = exactBound;
                alpha = v;
            }
            best = v;
            bestMove = m;
        }
    }
    if (!anyLegal)
        return checked ? lowestScore + d : 0;
    StoreHashRecord(best, flag, r, bestMove, d);
    return best;
}

// A pass for the null move: the en-passant square goes too, so no capture
// onto an empty square follows, and the repetition test starts afresh.
struct NullMove {
    int savedEp = ep;
    int savedFloor = repetitionFloor;
    uint32_t savedRoot = rootKey;
    NullMove()
    {
        flip();
        ep = -1;
        repetitionFloor = undoCount;
        rootKey = hashKeyLow;
    }
    ~NullMove()
    {
        flip();
        ep = savedEp;
        repetitionFloor = savedFloor;
        rootKey = savedRoot;
    }
    // Each of these steps is its own inverse, so the constructor and destructor can share them.
    static void flip()
    {
        toMove = kWhite - toMove;
        baseEval = -baseEval;
        hashKeyLow ^= blackKeyLow;
        hashKeyHigh ^= blackKeyHigh;
    }
};

// Searches the window from beta - 1 to beta, so the answer is only whether the score reaches beta.
// nullAllowed is false right after a pass, which prevents two in a row.
int ZeroWindowSearch(int r, int d, int beta, bool nullAllowed)
{
    if (r <= 0)
        return QuiescenceSearch(beta - 1, beta, 0);
    if (processorSeconds() - searchStartClock > kTimeLimitSeconds || applyCount > kApplyLimit) {
        searchRunning = false;
        return beta - 1;
    }
    ++nodeCount;
    if (RepetitionSeen())
        return 0;
    if (d >= kMaxDistance)
        return StaticEval();
    if (beta <= lowestScore + d)
        return beta;
    if (highestScore - (d + 1) < beta)
        return beta - 1;
    const HashRecord* rec = probe();
    const int hashMove = rec ? rec->bestMove : 0;
    if (rec && r <= rec->hashDepth) {
        const int v = fromHash(rec->value, d);
        if (rec->flags == exactBound || (rec->flags == upperBound && v < beta) || (rec->flags == lowerBound && v >= beta))
            return v;
    }
    if (!inCheck && nullAllowed && lowMateBound < beta && beta < highMateBound) {
        const int margin = 2500 + 200 * r;
        // At r = 2 the margin is 2900, so with beta 100 a baseEval under -2800 is put to the
        // quiescence search, whose result stands if it stays below -2800 too.
        if (!hashMove && r < 4 && baseEval < beta - margin) {
            const int b = beta - margin;
            const int v = QuiescenceSearch(b - 1, b, 0);
            if (v < b)
                return v;
        }
        if (r > 1 && baseEval >= beta - (r >= 4 ? 2500 : 0) && hasPieces(toMove)) {
            // The reduction is 4 from r = 5 on and 3 + r / 4 below, so r - R
            // is at most 0 (a quiescence search) for r up to 4.
            const int extra = baseEval - beta > 1500 ? 1 : 0;
            const int remaining = r >= 5 ? r - 4 - extra : 0;
            int v;
            {
                // The block limits the life of the pass: its destructor has to give the move back
                // before the return below and before the move loop.
                NullMove pass;
                v = -ZeroWindowSearch(remaining, d + 1, 1 - beta, false);
            }
            if (!searchRunning)
                return beta - 1;
            // Returns beta rather than v, so a mate score that depended on the pass isn't handed
            // up.
            if (v >= beta)
                return beta;
        }
    }
    const bool checked = inCheck;
    int best = lowestScore, bestMove = 0;
    bool anyLegal = false;
    MoveSelector s;
    StartMoveSelector(s, hashMove, killer(d, 0), killer(d, 1));
    for (int m; (m = NextSelectedMove(s)) != 0;) {
        if (!ApplyMove(m))
            continue;
        anyLegal = true;
        int v;
        if (inCheck) {
            v = -ZeroWindowSearch(r, d + 1, 1 - beta, true);
        } else if (s.stage == 5 && s.atMove > 5 && r >= 3) {
            // Late quiet moves lose one extra ply, or two after index 14: r = 6 at index 15
            // searches 6 - 1 - 2 = 3. Reaching beta there isn't enough; the move has to do it
            // again at r - 1.
            v = -ZeroWindowSearch(r - 1 - (s.atMove > 14 ? 2 : 1), d + 1, 1 - beta, true);
            if (v >= beta && searchRunning)
                v = -ZeroWindowSearch(r - 1, d + 1, 1 - beta, true);
        } else {
            v = -ZeroWindowSearch(r - 1, d + 1, 1 - beta, true);
        }
        RetractMove(m);
        if (!searchRunning)
            return beta - 1;
        if (v > best) {
            if (v >= beta) {
                cutOffBookkeeping(m, r, d);
                StoreHashRecord(v, lowerBound, r, m, d);
                return v;
            }
            best = v;
            bestMove = m;
        }
    }
    if (!anyLegal)
        return checked ? lowestScore + d : 0;
    StoreHashRecord(best, upperBound, r, bestMove, d);
    return best;
}

bool isLegalHere(int move)
{
    if (!move)
        return false;
    MoveList legal;
    ListLegalMoves(legal);
    for (int i = 0; i < legal.count; ++i)
        if (legal.moves[i] == move)
            return true;
    return false;
}

void reportDepth(int, int, int) {}

void reportBestMove(int move, int, int)
{
    if (move)
        consoleLine(QStringLiteral("best move: ") + MoveToText(move));
}

} // namespace

// SearchRoot doesn't call this, so hash records, killers and history carry over from one search to
// the next. The table's memory is freed here, and the next store allocates it again.
void clearSearchState()
{
    std::memset(killerMoves, 0, sizeof killerMoves);
    std::memset(historyScore, 0, sizeof historyScore);
    hashTable.reset();
}

int hashBestMoveHere()
{
    const HashRecord* rec = probe();
    return rec ? rec->bestMove : 0;
}

bool RepetitionSeen()
{
    // Index undoCount - 1 stands for the current position and repetitionFloor - 1 for the one
    // whose key is rootKey. The nearest repeat is four plies back, and steps of two keep the same
    // side to move. With undoCount 10, move50 6 and repetitionFloor 0, indices 5 and 3 are
    // compared.
    const int lowest = std::max(undoCount - 1 - move50, repetitionFloor - 1);
    for (int i = undoCount - 5; i >= lowest; i -= 2)
        if ((i == repetitionFloor - 1 ? rootKey : repetitionKey(i)) == hashKeyLow)
            return true;
    return false;
}

// Checks a hash move or killer, which may come from another position, without generating moves. It
// doesn't test whether the own king is left in check; that remains with ApplyMove.
bool MoveFitsPosition(int move)
{
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int piece = cells[from];
    const int type = piece & 7;
    if (!(piece & 24) || type < 1 || type > 6 || (piece & 8) != toMove)
        return false;
    const int target = cells[to];
    // An empty cell has bit 8 clear, just like a black piece, hence the separate test for 0.
    if (target == kMargin || (target != 0 && (target & 8) == toMove))
        return false;
    if (type != kPawn)
        return (move >> 16) == 0 && PieceAttacksSquare(to, from);
    if (move & kFlagEnPassant)
        return false;
    const bool white = toMove == kWhite;
    if (white ? to >= from : to <= from)
        return false;
    const int lastRow = white ? 2 : 9;
    if (bool(move & kFlagPromotion) != ((to >> 4) == lastRow))
        return false;
    const int diff = white ? from - to : to - from;
    if (diff == 16)
        return target == 0;
    if (diff == 15 || diff == 17)
        return (target & 24) != 0;
    if (diff == 32) {
        const int rank4or5Row = white ? 6 : 5;
        return (to >> 4) == rank4or5Row && target == 0 && cells[(from + to) / 2] == 0;
    }
    return false;
}

int SearchRoot(int maxDepth)
{
    nodeCount = quiescenceNodes = applyCount = 0;
    moveFound = 0;
    searchRunning = true;
    searchStartClock = processorSeconds();
    searchBestMove = 0;
    if (!positionReady)
        return 0;
    maxDepth = std::min(maxDepth, kMaxDistance);
    int alpha = lowestScore, beta = highestScore, best = 0, v = 0, n = 1;
    for (; n <= maxDepth && searchRunning; ++n) {
        const int score = PvSearch(n, 0, alpha, beta);
        if (!searchRunning)
            break;
        v = score;
        // A score of 120 narrows the next window to -380..620. If the next score is 700, the
        // window is opened fully and --n cancels the loop's ++n, so the same depth is searched
        // again.
        if (alpha < v && v < beta) {
            alpha = std::max(v - kAspiration, lowestScore);
            beta = std::min(v + kAspiration, highestScore);
        } else if (alpha != lowestScore) {
            alpha = lowestScore;
            beta = highestScore;
            --n;
        }
        // The root slot may hold another position's record; take only a
        // move that is legal here.
        const HashRecord* rec = probe();
        if (rec && isLegalHere(rec->bestMove))
            best = rec->bestMove;
        reportDepth(best, v, n);
    }
    // n is the depth that was aborted or not started, so n - 1 is the last one finished.
    reportBestMove(best, v, n - 1);
    searchBestMove = best;
    searchBestScore = v;
    return best;
}

} // namespace brask

using namespace brask;

void SearchEngineMove(int maxDepth) { SearchRoot(maxDepth); }

void Autogame()
{
    int counter = 0, sign = -1;
    do {
        sign = -sign;
        if (sign > 0) {
            ++counter;
            consoleLine(QStringLiteral("Move: %1. ").arg(counter));
        }
        SearchRoot(8);
    } while (moveFound != 0 && counter <= 100);
}
