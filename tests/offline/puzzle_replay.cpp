/*
 * Replays a solution move by move under two sets of rules, the engine's and the board model's, and
 * returns a text for the first move that fails. Index 0 is the setup move, and odd indexes are the
 * user's. The engine's state outlives a call and is reset for each row, while the board is local
 * to its call.
 */
#include "puzzle_replay.h"

#include "chessengine_brask.h"
#include "game_model.h"
#include "puzzles_rules.h"

#include <QRegularExpression>

namespace puzzlereplay {

QString replayOnEngine(const QString& fen, const QString& moves)
{
    const QStringList solution = puzzlesrules::splitSolution(moves);
    if (solution.isEmpty())
        return QStringLiteral("no moves");
    UnmakeEngineMoves.clear();
    InitializeEval();
    ResetBraskGame();
    QString error;
    if (!InitializeFromFen(fen, &error))
        return QStringLiteral("unreadable FEN: ") + error;
    for (int i = 0; i < solution.size(); ++i) {
        if (!MakeEngineMove(solution[i]))
            return QStringLiteral("move %1 (%2) is not legal").arg(i + 1).arg(solution[i]);
        const bool last = i + 1 == solution.size();
        // No valid reply means mate or stalemate, and either one before the last move leaves the
        // rest unplayable.
        if (!last && ValidMoves.isEmpty())
            return QStringLiteral("the game ends at move %1 (%2)").arg(i + 1).arg(solution[i]);
    }
    // Both tests are needed: no reply without check is stalemate.
    if (!ValidMoves.isEmpty() || !EngineInCheck())
        return QStringLiteral("the last move does not mate");
    return QString();
}

QString replayOnBoard(const QString& fen, const QString& moves)
{
    const QStringList solution = puzzlesrules::splitSolution(moves);
    const bool white = puzzlesrules::userPlaysWhite(fen);
    BoardModel board;
    board.setUp(placementToCodes(fen, white, Unreached::StartPieces), white);
    board.applyFenRights(fen);
    for (int i = 0; i < solution.size(); ++i) {
        const QString& m = solution[i];
        const int from = board.squareOf(m.mid(0, 2));
        const int to = board.squareOf(m.mid(2, 2));
        // Square index 0 stands for no square, so unreadable names end here too.
        if (!from || !to || board.piece[from].empty())
            return QStringLiteral("move %1 (%2) starts from an empty square").arg(i + 1).arg(m);
        const bool userMove = i % 2 == 1;
        if (userMove) {
            if (!board.isBottomCode(board.piece[from].f))
                return QStringLiteral("move %1 (%2) is not the user's piece").arg(i + 1).arg(m);
            const std::vector<int> targets = board.targetsOf(from);
            if (std::find(targets.begin(), targets.end(), to) == targets.end())
                return QStringLiteral("move %1 (%2) cannot be tapped").arg(i + 1).arg(m);
        }
        // "g2g1q" has five characters and passes 'q'; "g3g2" passes a null QChar.
        board.playMove(from, to, m.size() == 5 ? m.at(4) : QChar());
    }
    return QString();
}

bool userUnderpromotes(const QString& moves)
{
    const QStringList solution = puzzlesrules::splitSolution(moves);
    for (int i = 1; i < solution.size(); i += 2) {
        if (solution[i].size() == 5 && solution[i].at(4) != QLatin1Char('q'))
            return true;
    }
    return false;
}

int expectedLength(const QString& themes)
{
    // The anchors demand the whole theme: "mateIn3" gives 2 * 3 = 6, while "adv" and "mateIn10"
    // give 0.
    static const QRegularExpression mateIn(QStringLiteral("^mateIn([1-9])$"));
    const QRegularExpressionMatch m = mateIn.match(themes);
    return m.hasMatch() ? 2 * m.captured(1).toInt() : 0;
}

} // namespace puzzlereplay
