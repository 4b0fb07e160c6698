#pragma once
// Seeded random playouts against the position engine, shared by the model
// and the board view suites.
#include "chessengine_brask.h"
#include "game_model.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <random>

// The engine's legal moves as from-to texts (promotions counted by square).
inline QSet<QString> engineTargets()
{
    QSet<QString> out;
    for (const QString& m : EngineLegalMoveTexts())
        out.insert(m.left(4));
    return out;
}

// The targets the board offers to the side to move (white to move when
// `whiteToMove`), as from-to texts.
inline QSet<QString> boardTargets(BoardModel& board, bool whiteToMove)
{
    QSet<QString> out;
    for (int sq = 1; sq <= 64; ++sq) {
        const int f = board.piece[sq].f;
        if (f == NoPiece || isWhiteCode(f) != whiteToMove)
            continue;
        for (int t : board.targetsOf(sq))
            out.insert(board.notation[sq] + board.notation[t]);
    }
    return out;
}

inline bool engineWhiteToMove()
{
    return EngineFullFen().section(QLatin1Char(' '), 1, 1) == QLatin1String("w");
}

inline QString enginePlacement()
{
    return EngineFullFen().section(QLatin1Char(' '), 0, 0);
}

inline void resetEngine(const QString& fen)
{
    UnmakeEngineMoves.clear();
    InitializeEval();
    ResetBraskGame();
    InitializeFromFen(fen);
}

// Positions with castling, en passant and promotion chances close at hand.
inline const QStringList& playoutFens()
{
    static const QStringList fens = {
        QString::fromLatin1(kStartFen),
        QStringLiteral("r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1"),
        QStringLiteral("r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1"),
        QStringLiteral("4k3/8/8/8/8/8/4P3/4K2R w K - 0 1"),
        QStringLiteral("r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 1"),
    };
    return fens;
}
