/*
 * Turns a game record, or a ply number, into what a card displays, keeping no state between calls.
 * Record fields reach the texts either through fieldText, which also accepts numbers, or as plain
 * strings, and the fixed words go through t to runText. The result texts depend on the winner
 * first and the status second, then are reshaped for the card variant. The counter, the controls
 * and the clock boxes need no record, just the shown ply k and, for the first two, the total n.
 */
#include "gameCard_rules.h"

#include "L10n.h"

#include <QJsonValue>

namespace gamecardrules {
namespace {

// Collections whose cards put the winner at the bottom.
bool ordersByWinner(const QString& key)
{
    return key == QLatin1String("64_great_games") || key == QLatin1String("2724_immortal_games");
}

QString t(const char* key) { return runText(QString::fromUtf8(key)); }

} // namespace

bool whiteAtBottom(const GameRecord& record, CardVariant variant, const OrientationInputs& inputs)
{
    const QString white = record.value(QStringLiteral("whiteName")).toString();
    if (variant == CardVariant::Server)
        return white == inputs.ownerName;
    // The winner rule comes before the variant check, so it also holds for Earlier cards of these
    // two collections. A record without a winner gives false, which puts black at the bottom.
    if (ordersByWinner(inputs.collectionKey))
        return record.value(QStringLiteral("winner")).toString() == QLatin1String("white");
    if (variant == CardVariant::Earlier)
        return white == inputs.collectionTitle;
    // A title missing from the map stands for itself, so the map needs entries just for titles
    // that differ from the records' spelling.
    return white == inputs.titleMap.value(inputs.collectionTitle, inputs.collectionTitle);
}

int plyCount(const GameRecord& record)
{
    const QString moves = record.value(QStringLiteral("moves")).toString();
    // Counts separators, so the moves must be joined by single blanks: "e4 e5 Nf3" has two blanks
    // and gives 3. The empty text needs its own case, or it would count as 1.
    return moves.isEmpty() ? 0 : int(moves.count(QLatin1Char(' '))) + 1;
}

QString fieldText(const GameRecord& record, const QString& key)
{
    const QJsonValue v = record.value(key);
    if (v.isString())
        return v.toString();
    // Fifteen significant digits hide binary rounding noise, so 2850.0 reads "2850" and 0.1 stays
    // "0.1".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return QString();
}

QString timeControlText(const GameRecord& record)
{
    const QJsonValue initial = record.value(QStringLiteral("clockInitial"));
    if (initial.isUndefined() || initial.isNull())
        return QString();
    return QString::number(initial.toDouble() / 60, 'g', 15) + QLatin1Char('+')
        + fieldText(record, QStringLiteral("clockIncrement"));
}

QString dateText(qint64 lastMoveAtMs, const QDateTime& now)
{
    // Both moments are converted to local time before their dates are compared, so "today" follows
    // the local midnight and not the UTC one.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(lastMoveAtMs).toLocalTime();
    const QDate day = at.date();
    const QDate today = now.toLocalTime().date();
    QString text;
    if (day == today)
        text = t("today");
    else if (day.year() == today.year() && day.month() == today.month() && day.day() == today.day() - 1)
        text = t("yesterday");
    else
        text = QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year(), 4, 10, QLatin1Char('0'));
    return text + QStringLiteral(", ") + at.toString(QStringLiteral("HH:mm"));
}

QString dateSiteText(const GameRecord& record)
{
    const QString date = fieldText(record, QStringLiteral("date"));
    const QString site = fieldText(record, QStringLiteral("site"));
    return site.isEmpty() ? date : date + QStringLiteral(", ") + site;
}

ResultLines resultLines(const GameRecord& record, CardVariant variant)
{
    const QJsonValue winner = record.value(QStringLiteral("winner"));
    const QString status = record.value(QStringLiteral("status")).toString();
    ResultLines lines;
    if (!winner.isUndefined() && !winner.isNull()) {
        // Any winner value other than "white" counts as a win for black. With "black" and the
        // status "resign" the score is "0 - 1" and the text names the loser, white, as having
        // resigned.
        const bool white = winner.toString() == QLatin1String("white");
        lines.score = white ? QStringLiteral("1 - 0") : QStringLiteral("0 - 1");
        const QString w = white ? t("White") : t("Black");
        const QString l = white ? t("Black") : t("White");
        const QString won = w + QLatin1Char(' ') + t("won");
        if (status == QLatin1String("mate"))
            lines.status = t("Mate") + QStringLiteral(". ") + won;
        else if (status == QLatin1String("resign"))
            lines.status = l + QLatin1Char(' ') + t("resigned");
        else if (status == QLatin1String("outoftime"))
            lines.status = t("Time's Up") + QStringLiteral(". ") + won;
        else if (status == QLatin1String("timeout"))
            lines.status = l + QLatin1Char(' ') + t("left the game") + QStringLiteral(". ") + won;
        else
            lines.status = won;
    } else if (status == QLatin1String("aborted")) {
        lines.status = t("Game aborted");
    } else if (status == QLatin1String("draw")) {
        lines = {QStringLiteral("1/2 - 1/2"), t("Draw")};
    } else if (status == QLatin1String("outoftime")) {
        // Running out of time without a winner is a draw, unlike the same status in the branch
        // above.
        lines = {QStringLiteral("1/2 - 1/2"), t("Time's Up") + QStringLiteral(". ") + t("Draw")};
    } else if (status == QLatin1String("stalemate")) {
        lines = {QStringLiteral("1/2 - 1/2"), t("Stalemate")};
    }
    if (variant == CardVariant::Collection) {
        // Without this check an unfinished or unknown result would show as a lone ", ".
        if (lines.score.isEmpty() && lines.status.isEmpty())
            return {};
        return {QString(), lines.score + QStringLiteral(", ") + lines.status};
    }
    if (variant == CardVariant::Earlier)
        lines.score.clear();
    return lines;
}

QString counterText(int k, int n)
{
    // Integer division rounds up to full moves: k = 5 of n = 80 gives "3/40", and k = 0 gives
    // "0/40".
    return QStringLiteral("%1/%2").arg((k + 1) / 2).arg((n + 1) / 2);
}

Controls controlsFor(int k, int n)
{
    // Tested before the end of the game, so a record without moves (k = 0, n = 0) gets the start
    // controls and no result.
    if (k <= 0)
        return {true, false, true, false};
    if (k < n)
        return {true, true, true, false};
    return {false, true, false, true};
}

ClockPlies clockPliesFor(int k)
{
    if (k <= 1)
        return {1, 2, true};
    const bool whiteMoved = k % 2 == 1;
    // The side that did not just move keeps its previous ply: k = 5 gives white 5 and black 4, k =
    // 6 gives white 5 and black 6.
    return whiteMoved ? ClockPlies{k, k - 1, true} : ClockPlies{k - 1, k, false};
}

} // namespace gamecardrules
