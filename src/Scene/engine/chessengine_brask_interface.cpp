// The global interface the screens use: the three globals, the move texts,
// MakeEngineMove / UnmakeEngineMove and the console sink.

#include "chessengine_brask.h"

#include <cstdio>

// Connects the screens' text-based calls to the engine's integer moves. Each text is matched
// against the freshly listed legal moves, applied, and stored in UnmakeEngineMoves so that it can
// be taken back in reverse order. StartFen follows the board after each move, without the
// en-passant field.
QString StartFen = QString::fromLatin1(kStartFen);
QStringList ValidMoves;
QList<int> UnmakeEngineMoves;

namespace {

std::function<void(const QString&)> consoleSink;

} // namespace

void ResetEngineGlobals()
{
    StartFen = QString::fromLatin1(kStartFen);
    ValidMoves.clear();
    UnmakeEngineMoves.clear();
}

bool ResetEngineToFen(const QString& fen, QString* error)
{
    // The stored moves belong to the old line and are dropped even if the new FEN is then refused.
    UnmakeEngineMoves.clear();
    // InitializeEval fills the knight mobility table, which ResetBraskGame does not.
    InitializeEval();
    ResetBraskGame();
    return InitializeFromFen(fen, error);
}

void ResetEngineToStart()
{
    StartFen = QString::fromLatin1(kStartFen);
    ResetEngineToFen(StartFen);
}

void setEngineConsole(std::function<void(const QString&)> sink) { consoleSink = std::move(sink); }

namespace brask {

void consoleLine(const QString& line)
{
    if (consoleSink) {
        consoleSink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// The generated moves may expose the king, so each one is tried on the board and kept only if
// ApplyMove accepts it. Walking from the end puts quiet moves before captures in the result.
void ListLegalMoves(MoveList& out)
{
    out.count = 0;
    if (!positionReady)
        return;
    MoveList generated;
    CollectCaptures(generated);
    CollectQuietMoves(generated);
    for (int i = generated.count - 1; i >= 0; --i) {
        const int m = generated.moves[i];
        if (ApplyMove(m)) {
            out.add(m);
            RetractMove(m);
        }
    }
}

QString MoveToText(int move)
{
    QString text = SquareName(moveFrom(move)) + SquareName(moveTo(move));
    if (move & kFlagPromotion) {
        if (move & kFlagPromoBishop)
            text += u'b';
        else if (move & kFlagPromoKnight)
            text += u'n';
        else if (move & kFlagPromoQueen)
            text += u'q';
        else
            text += u'r';
    }
    return text;
}

// Zero can mean no match because a real move never starts from cell 0.
int findLegalMoveQuiet(const QString& text)
{
    MoveList legal;
    ListLegalMoves(legal);
    for (int i = 0; i < legal.count; ++i)
        if (MoveToText(legal.moves[i]) == text)
            return legal.moves[i];
    return 0;
}

int FindLegalMove(const QString& text)
{
    const int m = findLegalMoveQuiet(text);
    if (m == 0)
        consoleLine(QStringLiteral("busted! ->") + text + QStringLiteral(" fen:") + BoardToFen());
    return m;
}

} // namespace brask

using namespace brask;

QStringList EngineLegalMoveTexts()
{
    MoveList legal;
    ListLegalMoves(legal);
    QStringList texts;
    texts.reserve(legal.count);
    for (int i = 0; i < legal.count; ++i)
        texts.append(MoveToText(legal.moves[i]));
    return texts;
}

bool EngineInCheck() { return positionReady && inCheck; }

bool MakeEngineMove(const QString& text)
{
    const int m = FindLegalMove(text);
    if (m) {
        ApplyMove(m);
        UnmakeEngineMoves.append(m);
    }
    // Runs after a refused text too, so StartFen and ValidMoves match the board either way.
    if (positionReady)
        StartFen = BoardToFen();
    ValidMoves = EngineLegalMoveTexts();
    return m != 0;
}

void UnmakeEngineMove()
{
    // Only moves of this position's own line can be taken back; an entry left
    // from before the last reset would retract onto the wrong board.
    if (UnmakeEngineMoves.isEmpty() || undoCount <= repetitionFloor) {
        consoleLine(QStringLiteral("UnmakeEngineMove: nothing to take back"));
        return;
    }
    // Moves must be retracted last first, as each undo record fits only the latest one. ValidMoves
    // is not refreshed here.
    RetractMove(UnmakeEngineMoves.takeLast());
    StartFen = BoardToFen();
}
