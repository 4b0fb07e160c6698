/*
 * Turns the puzzle counters and a position in the solution into the trainer's wording, and judges
 * a played move against the stored one. The functions work on their arguments and keep no state,
 * so the caller has to pass the position k, counted from 1, to the texts and to the judgement
 * alike.
 */
#include "puzzles_rules.h"

#include "L10n.h"

namespace puzzlesrules {

QString headerText(int number)
{
    return QString::number(number) + QStringLiteral(" | ") + QString::number(PuzzleTotal - number);
}

QString scoreText(int success, int fail)
{
    return QString::number(success) + QStringLiteral(" : ") + QString::number(fail);
}

QString themeText(const QString& themes)
{
    if (themes == QLatin1String("mateIn2"))
        return runText(QStringLiteral("Mate in 2 moves"));
    if (themes == QLatin1String("mateIn3"))
        return runText(QStringLiteral("Mate in 3 moves"));
    return runText(QStringLiteral("Find the best move"));
}

QString completedText(const QString& themes)
{
    return runText(themes == QLatin1String("adv") ? QStringLiteral("Victory") : QStringLiteral("Mate"));
}

QStringList splitSolution(const QString& moves)
{
    return moves.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString progressFraction(int k, int length)
{
    // A solution of four steps gives 4 / 2 = 2 and so no fraction; six steps at k = 4 give (4 - 2)
    // / 2 = 1 and 6 / 2 = 3, shown as "1/3".
    if (length / 2 <= 2)
        return QString();
    return QString::number((k - 2) / 2) + QLatin1Char('/') + QString::number(length / 2);
}

QString keepGoingText(int k, int length)
{
    const QString fraction = progressFraction(k, length);
    const QString text = runText(QStringLiteral("Best move, keep going..."));
    return fraction.isEmpty() ? text : text + QLatin1Char(' ') + fraction;
}

QString wrongMoveProgress(int k, int length)
{
    return k == 2 ? runText(QStringLiteral("Your move")) : keepGoingText(k, length);
}

Verdict judgeMove(const QStringList& solution, int k, const QString& move, const MoveFacts& facts)
{
    // The setup move is judged by the engine's acceptance alone; its text is not compared.
    if (k == 1)
        return facts.made ? Verdict::Setup : Verdict::Broken;
    // This range check has to stand before at(k - 1), which must not be called outside the list;
    // an empty solution ends here too.
    if (!facts.made || k < 1 || k > solution.size())
        return Verdict::Wrong;
    const bool expected = move == solution.at(k - 1);
    if (k == solution.size()) {
        // Another mate completes too; a stalemate (no reply, no check) does not.
        const bool mate = facts.noReply && facts.inCheck;
        return expected || mate ? Verdict::Completed : Verdict::Wrong;
    }
    return expected ? Verdict::Right : Verdict::Wrong;
}

} // namespace puzzlesrules
