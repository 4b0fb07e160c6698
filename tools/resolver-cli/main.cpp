// resolver-cli: the app's SAN resolver on games read from standard input, one
// JSON object per line ({"moves", "pgn", "whiteBottom"}); one JSON answer line
// per game on standard output, in input order.
#include "resolver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QJsonObject plyObject(const PlyRecord& p)
{
    QJsonObject o;
    // Tests whether a value is present, not whether it is zero: a 0 is written, and an empty field
    // leaves its key out of the object.
    const auto add = [&](const char* name, const std::optional<int>& v) {
        if (v)
            o.insert(QLatin1String(name), *v);
    };
    add("r", p.r); add("c", p.c); add("f", p.f); add("rr", p.rr); add("cc", p.cc); add("ff", p.ff);
    add("n", p.n); add("lr", p.lr); add("lc", p.lc); add("lf", p.lf); add("lrr", p.lrr);
    add("lcc", p.lcc); add("lff", p.lff); add("checkLocationId", p.checkLocationId);
    if (p.clock)
        o.insert(QStringLiteral("clock"), *p.clock);
    if (p.diff)
        o.insert(QStringLiteral("diff"), *p.diff);
    return o;
}

// Each bad request returns an object with only an "error" text, so the caller still prints one
// line for it and the answers stay in step. Types are checked first because Qt's conversions would
// silently turn a wrong type into a default.
QJsonObject answer(const QByteArray& line, ModelBoard& board)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        return {{"error", QStringLiteral("not JSON: ") + error.errorString()}};
    if (!doc.isObject())
        return {{"error", QStringLiteral("not a JSON object")}};
    const QJsonObject in = doc.object();
    if (!in.value(QStringLiteral("moves")).isString())
        return {{"error", QStringLiteral("no text \"moves\"")}};
    const QJsonValue pgn = in.value(QStringLiteral("pgn"));
    if (!pgn.isUndefined() && !pgn.isNull() && !pgn.isString())
        return {{"error", QStringLiteral("\"pgn\" is not a text")}};
    const QJsonValue bottom = in.value(QStringLiteral("whiteBottom"));
    if (!bottom.isUndefined() && !bottom.isNull() && !bottom.isBool())
        return {{"error", QStringLiteral("\"whiteBottom\" is not a boolean")}};
    // A missing or null flag passes the check above and means true here.
    const bool white = bottom.toBool(true);

    const ResolvedGame game = resolveMoves(board, in.value(QStringLiteral("moves")).toString(), pgn.toString(), white);
    QJsonArray codes;
    for (const auto& row : game.codes) {
        QJsonArray cells;
        for (int code : row)
            cells.append(code);
        codes.append(cells);
    }
    QJsonArray plies;
    QJsonArray uci;
    for (const PlyRecord& p : game.plies) {
        plies.append(plyObject(p));
        // "plies" and "uci" grow together, so the same index is the same ply in both. The flag
        // must be the one given to resolveMoves.
        uci.append(plyMoveText(p, white));
    }
    QJsonArray last;
    for (int v : game.lastCells)
        last.append(v);
    return {{"codes", codes}, {"lastCells", last}, {"plies", plies}, {"uci", uci}};
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    ModelBoard board;
    std::string line;
    while (std::getline(std::cin, line)) {
        // Without this a line holding only a carriage return would not count as blank below and
        // would get a JSON error as its answer.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const QJsonObject out = answer(QByteArray::fromStdString(line), board);
        const QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
    }
    // Answers are flushed at the end of input, not per game, so a caller should send all its games
    // and close the input before relying on the replies.
    std::fflush(stdout);
    return 0;
}
