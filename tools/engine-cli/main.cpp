// engine-cli: drives the shared position engine from commands on standard
// input, one per line, so that outside programs can check it.

#include "chessengine_brask.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <functional>
#include <iostream>
#include <string>

using namespace brask;

namespace {

// Flushes after each line, so a program that reads this output through a pipe gets its reply at
// once and can send the next command without waiting on a full buffer.
void answer(const QString& text) { std::cout << text.toStdString() << '\n' << std::flush; }

// Perft recurses once per ply; far deeper trees would never finish anyway,
// and a depth in the thousands overflows the stack.
constexpr int MaxPerftDepth = 20;

// Answers the error itself, so a caller only returns on false. Text that is no number, the empty
// argument included, fails in toInt and counts as a bad depth. With the perft limit "21" is out of
// range, while "0" passes for perft (minimum 0) and is bad for divide (minimum 1).
bool parseDepth(const QString& arg, int minimum, int& depth, int maximum = INT_MAX)
{
    bool ok = false;
    depth = arg.toInt(&ok);
    if (!ok || depth < minimum) {
        answer(QStringLiteral("error: bad depth"));
        return false;
    }
    if (depth > maximum) {
        answer(QStringLiteral("error: depth out of range"));
        return false;
    }
    return true;
}

void doReset(const QString& fen)
{
    // The take-back list is emptied before the new position is loaded, so a later unmake cannot
    // reach into the previous game. This holds even when the FEN is then refused.
    UnmakeEngineMoves.clear();
    InitializeEval();
    ResetBraskGame();
    QString error;
    answer(InitializeFromFen(fen, &error) ? QStringLiteral("ok") : QStringLiteral("error: ") + error);
}

void doUnmake()
{
    if (UnmakeEngineMoves.isEmpty()) {
        answer(QStringLiteral("error: nothing to take back"));
        return;
    }
    UnmakeEngineMove();
    answer(QStringLiteral("ok"));
}

void doPerft(const QString& arg)
{
    int depth = 0;
    if (parseDepth(arg, 0, depth, MaxPerftDepth))
        answer(QString::number(positionReady ? Perft(depth) : 0));
}

// Splits the perft count by root move: each legal move is applied, the tree below it is counted
// one ply shallower, and the move is taken back. For depth 3 each row is therefore Perft(2) after
// that move, and the rows add up to the total.
void doDivide(const QString& arg)
{
    int depth = 0;
    if (!parseDepth(arg, 1, depth, MaxPerftDepth))
        return;
    MoveList legal;
    ListLegalMoves(legal);
    QList<QPair<QString, quint64>> rows;
    quint64 total = 0;
    for (int i = 0; i < legal.count; ++i) {
        ApplyMove(legal.moves[i]);
        const quint64 n = Perft(depth - 1);
        RetractMove(legal.moves[i]);
        rows.append({MoveToText(legal.moves[i]), n});
        total += n;
    }
    // Pairs compare by their first part, so the rows come out by move text, whatever order the
    // move generator used. That keeps the output comparable with another program's.
    std::sort(rows.begin(), rows.end());
    for (const auto& row : rows)
        answer(row.first + QStringLiteral(": ") + QString::number(row.second));
    answer(QStringLiteral("total: ") + QString::number(total));
}

void doSan()
{
    MoveList legal;
    ListLegalMoves(legal);
    QStringList texts;
    for (int i = 0; i < legal.count; ++i)
        texts.append(MoveToSan(legal.moves[i], &legal));
    texts.sort();
    answer(texts.join(u' '));
}

void doSee(const QString& text)
{
    // Zero stands for no matching legal move, so it must be caught before the exchange test.
    const int m = findLegalMoveQuiet(text);
    if (!m) {
        answer(QStringLiteral("error: not a legal move"));
        return;
    }
    answer(ExchangeIsSafe(m) ? QStringLiteral("true") : QStringLiteral("false"));
}

void doSearch(const QString& arg)
{
    int depth = 0;
    if (!parseDepth(arg, 0, depth))
        return;
    // The search leaves its result in searchBestMove, where zero means no move. No maximum is
    // passed to parseDepth, so a depth of 40 is accepted here although perft refuses it.
    SearchEngineMove(depth);
    answer(QStringLiteral("best: ") + (searchBestMove ? MoveToText(searchBestMove) : QStringLiteral("none")));
}

// Pads to eight digits, then restores the small x that toUpper has changed: 0x1a2b gives
// "0x00001A2B".
QString hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x'); }

using Handler = std::function<void(const QString&)>;

// The table is built on the first call and shared afterwards. It must stay one object, because
// main compares an iterator from one call with the end iterator from another.
const QHash<QString, Handler>& handlers()
{
    static const QHash<QString, Handler> table = {
        {QStringLiteral("reset"), doReset},
        {QStringLiteral("make"), [](const QString& a) { MakeEngineMove(a); answer(QStringLiteral("ok")); }},
        {QStringLiteral("unmake"), [](const QString&) { doUnmake(); }},
        {QStringLiteral("startfen"), [](const QString&) { answer(StartFen); }},
        {QStringLiteral("valid"), [](const QString&) { answer(ValidMoves.join(u' ')); }},
        {QStringLiteral("legal"), [](const QString&) { answer(EngineLegalMoveTexts().join(u' ')); }},
        {QStringLiteral("fen"), [](const QString&) { answer(BoardToFen()); }},
        {QStringLiteral("fullfen"), [](const QString&) { answer(EngineFullFen()); }},
        {QStringLiteral("check"), [](const QString&) { answer(EngineInCheck() ? QStringLiteral("true") : QStringLiteral("false")); }},
        {QStringLiteral("perft"), doPerft},
        {QStringLiteral("divide"), doDivide},
        {QStringLiteral("san"), [](const QString&) { doSan(); }},
        {QStringLiteral("keys"), [](const QString&) { answer(hex(hashKeyLow) + u' ' + hex(hashKeyHigh)); }},
        {QStringLiteral("base"), [](const QString&) { answer(QString::number(baseEval)); }},
        {QStringLiteral("eval"), [](const QString&) { answer(QString::number(StaticEval())); }},
        {QStringLiteral("see"), doSee},
        {QStringLiteral("search"), doSearch},
    };
    return table;
}

// Commands that read the position need one; before the first good reset
// they answer with an error instead of reading unset tables.
bool needsPosition(const QString& command)
{
    static const QStringList free = {QStringLiteral("reset"), QStringLiteral("startfen"), QStringLiteral("valid"),
                                     QStringLiteral("make"), QStringLiteral("unmake")};
    // A command missing from the list counts as needing a position, so a new command is guarded by
    // default.
    return !free.contains(command);
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    // Engine messages take the same path as the answers, so both appear on one stream in the order
    // they were written.
    setEngineConsole([](const QString& line) { answer(line); });
    std::string raw;
    while (std::getline(std::cin, raw)) {
        const QString line = QString::fromUtf8(raw.data(), qsizetype(raw.size())).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first space splits the line, so a FEN, which has spaces of its own, reaches its
        // handler whole.
        const qsizetype blank = line.indexOf(u' ');
        const QString command = blank < 0 ? line : line.left(blank);
        const QString arg = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        if (command == u"quit")
            return 0;
        const auto it = handlers().constFind(command);
        if (it == handlers().constEnd())
            answer(QStringLiteral("error: unknown command"));
        else if (!positionReady && needsPosition(command))
            answer(QStringLiteral("error: no position"));
        else
            (*it)(arg);
    }
    return 0;
}
