// SAN writer, principal line and search progress text.

#include "chessengine_brask.h"

namespace brask {

namespace {

// Indexed by the low three bits of a cell: 2 gives N, 6 gives K.
constexpr char kPieceLetters[] = "  NBRQK";

bool containsMove(const MoveList& list, int move)
{
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == move)
            return true;
    return false;
}

} // namespace

// Call this before the move is played, since the piece is read from its start square. legal must
// be the list for this position; when it is null, the list is made here.
QString MoveToSan(int move, const MoveList* legal)
{
    QString san;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    if (move & kFlagCastleKing) {
        san = QStringLiteral("O-O");
    } else if (move & kFlagCastleQueen) {
        san = QStringLiteral("O-O-O");
    } else {
        MoveList own;
        if (!legal) {
            ListLegalMoves(own);
            legal = &own;
        }
        const int type = cells[from] & 7;
        if (type != kPawn)
            san += QLatin1Char(kPieceLetters[type]);
        bool ambiguous = false, rankShared = false, fileShared = false;
        for (int i = 0; i < legal->count; ++i) {
            const int other = legal->moves[i];
            const int otherFrom = moveFrom(other);
            // The other promotions of the same pawn share its start square and are left out, so
            // they don't count as rivals.
            if (other == move || moveTo(other) != to || otherFrom == from || (cells[otherFrom] & 7) != type)
                continue;
            ambiguous = true;
            rankShared |= (otherFrom >> 4) == (from >> 4);
            fileShared |= (otherFrom & 15) == (from & 15);
        }
        const bool capture = cells[to] != 0 || (move & kFlagEnPassant);
        const QString fromName = SquareName(from);
        // The file letter is preferred, then the rank digit if a rival stands on the same file,
        // then both. Knights on b1 and f1 give Nbd2; knights on b1 and b3 give N1d2.
        if (ambiguous) {
            if (!fileShared)
                san += fromName[0];
            else if (!rankShared)
                san += fromName[1];
            else
                san += fromName;
        } else if (type == kPawn && capture) {
            san += fromName[0];
        }
        if (capture)
            san += u'x';
        san += SquareName(to);
        if (move & kFlagPromotion) {
            if (move & kFlagPromoBishop)
                san += QStringLiteral("=B");
            else if (move & kFlagPromoKnight)
                san += QStringLiteral("=N");
            else if (move & kFlagPromoQueen)
                san += QStringLiteral("=Q");
            else
                san += QStringLiteral("=R");
        }
    }
    // After ApplyMove, inCheck and ListLegalMoves concern the opponent, so check without a reply
    // is mate. A move that ApplyMove refuses must not be retracted.
    if (ApplyMove(move)) {
        if (inCheck) {
            MoveList replies;
            ListLegalMoves(replies);
            san += replies.count == 0 ? u'#' : u'+';
        }
        RetractMove(move);
    }
    return san;
}

// n bounds the recursion, which could otherwise go on without end when hash moves lead back to an
// earlier position.
QString PrincipalLineText(int move, int n)
{
    if (n <= 0 || move == 0)
        return QString();
    // Only legal moves are written: a record's move may belong to another
    // position that shares the slot and the lock.
    MoveList legal;
    ListLegalMoves(legal);
    if (!containsMove(legal, move))
        return QString();
    QString text = u' ' + MoveToSan(move, &legal);
    ApplyMove(move);
    // Looked up after the move is played, so that the key is that of the next position.
    const int next = hashBestMoveHere();
    if (next)
        text += PrincipalLineText(next, n - 1);
    RetractMove(move);
    return text;
}

QString SearchProgressText(int bestMove, int score, int depth)
{
    return QStringLiteral("Ply:%1 Score:%2 Nodes:%3 ").arg(depth).arg(score).arg(nodeCount + quiescenceNodes)
           + PrincipalLineText(bestMove, 15);
}

} // namespace brask
