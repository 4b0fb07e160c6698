/*
 * Decides the online game's questions as functions of their arguments; nothing is remembered
 * between calls, so their order is free. Move list texts are split and compared to find what a
 * board must take back and play. A game's status and winner become text parts, which joinEndText
 * translates and joins. The rest turn waiting times and clocks into dots and think times, or cut a
 * rating change out of a line.
 */
#include "menu_rules.h"

#include "L10n.h"

#include <algorithm>
#include <cmath>

namespace menurules {
namespace {

constexpr int ShortMoveLength = 4;
constexpr int LongMoveLength = 5;
constexpr qint64 StreamGreenSeconds = 7;
constexpr qint64 StreamYellowSeconds = 10;
constexpr qint64 MoveGreenSeconds = 1;
constexpr qint64 MoveYellowSeconds = 3;
constexpr double HintTimeLimitMs = 60000;
constexpr int ShortThinkSeconds = 1;
constexpr int LongThinkSeconds = 3;
constexpr int TagValueStart = 18; // the 19th character
constexpr int TagTail = 2;        // the closing quote and bracket

const QString Stop = QStringLiteral(". ");
const QString Blank = QStringLiteral(" ");

} // namespace

QStringList splitMoves(const QString& moves)
{
    return moves.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString lastMoveOf(const QString& moves)
{
    if (moves.size() <= ShortMoveLength)
        return moves;
    // For "e2e4 e7e5" the tail is " e7e5" and loses its blank; for "e2e4 e7e8q" it is "e7e8q", a
    // promotion, and stays whole.
    const QString tail = moves.right(LongMoveLength);
    return tail.startsWith(QLatin1Char(' ')) ? tail.mid(1) : tail;
}

SyncPlan syncPlan(const QStringList& shown, const QStringList& server)
{
    // Counts the common start of both lists. With e2e4 e7e5 shown and e2e4 c7c5 g1f3 from the
    // server it is 1: take back one, then play c7c5 and g1f3.
    qsizetype same = 0;
    while (same < shown.size() && same < server.size() && shown[same] == server[same])
        ++same;
    return {int(shown.size() - same), server.mid(same)};
}

double clockMs(const QJsonValue& value, double previous)
{
    const double ms = value.isDouble() ? value.toDouble() : std::nan("");
    if (std::isnan(ms))
        return previous;
    return std::clamp(ms, 0.0, MaxClockMs);
}

EndText endText(const QString& status, const QString& winner)
{
    if (winner == QLatin1String("white") || winner == QLatin1String("black")) {
        const bool white = winner == QLatin1String("white");
        const QString w = white ? QStringLiteral("White") : QStringLiteral("Black");
        const QString l = white ? QStringLiteral("Black") : QStringLiteral("White");
        const QString score = white ? QStringLiteral("1 - 0") : QStringLiteral("0 - 1");
        if (status == QLatin1String("mate"))
            return {{QStringLiteral("Mate"), Stop, w, Blank, QStringLiteral("won")}, score};
        if (status == QLatin1String("resign"))
            return {{l, Blank, QStringLiteral("resigned")}, score};
        if (status == QLatin1String("outoftime"))
            return {{QStringLiteral("Time's Up"), Stop, w, Blank, QStringLiteral("won")}, score};
        // Any other status with a winner ends up here.
        return {{QStringLiteral("Game Over"), Stop, w, Blank, QStringLiteral("won")}, score};
    }
    const QString half = QStringLiteral("1/2 - 1/2");
    if (status == QLatin1String("aborted"))
        return {{QStringLiteral("Game aborted")}, QString()};
    if (status == QLatin1String("draw"))
        return {{QStringLiteral("Game Over"), Stop, QStringLiteral("Draw")}, half};
    if (status == QLatin1String("outoftime"))
        return {{QStringLiteral("Time's Up"), Stop, QStringLiteral("Draw")}, half};
    if (status == QLatin1String("stalemate"))
        return {{QStringLiteral("Game Over"), Stop, QStringLiteral("Stalemate")}, half};
    return {{QStringLiteral("Game Over")}, QString()};
}

QString joinEndText(const EndText& text)
{
    QString out;
    for (const QString& part : text.parts)
        out += (part == Stop || part == Blank) ? part : runText(part);
    return out;
}

int hintThinkSeconds(double remainingMs, double initialMs)
{
    // Short when less than a minute is left or less than a minute has been used. With 300000 ms at
    // the start, 200000 left gives 3 seconds, while 290000 or 50000 left gives 1.
    const bool short_ = remainingMs < HintTimeLimitMs || initialMs - remainingMs < HintTimeLimitMs;
    return short_ ? ShortThinkSeconds : LongThinkSeconds;
}

Dot streamDot(qint64 silentSeconds)
{
    if (silentSeconds <= StreamGreenSeconds)
        return Dot::Green;
    return silentSeconds <= StreamYellowSeconds ? Dot::Yellow : Dot::Red;
}

Dot moveDot(qint64 waitedSeconds)
{
    if (waitedSeconds <= MoveGreenSeconds)
        return Dot::Green;
    return waitedSeconds <= MoveYellowSeconds ? Dot::Yellow : Dot::Red;
}

QString ratingDiffValue(const QString& line)
{
    // [WhiteRatingDiff "+7"] has 22 characters, so 22 - 18 - 2 leaves the two of "+7". The Black
    // tag is equally long, so the same start fits both.
    const qsizetype length = line.size() - TagValueStart - TagTail;
    return length > 0 ? line.mid(TagValueStart, length) : QString();
}

} // namespace menurules
