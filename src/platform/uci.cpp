/*
 * Checks and completes FEN text for the engine, and builds or reads single lines of UCI text.
 * sanitizeFen tests the characters, the field count, the placement, the form of the other fields
 * and then the pieces, and returns at the first failure. Only after that does it cut castling and
 * en passant down to what the board supports, so those helpers can count on a filled board and
 * well-formed fields. The functions keep no state between calls.
 */
#include "uci.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace uci {
namespace {

constexpr int BoardSize = 8;
constexpr int MaxCounterDigits = 4;
// Counters may hold any digit; the placement is checked more strictly.
const QString FenCharacters = QStringLiteral("pnbrqkPNBRQK0123456789/wb-abcdefgh ");

// squares[rank][file], rank 0 = rank 1, file 0 = file a; ' ' for empty.
using Board = std::array<std::array<QChar, BoardSize>, BoardSize>;

bool onBoard(int rank, int file) { return rank >= 0 && rank < BoardSize && file >= 0 && file < BoardSize; }

// Squares off the board read as empty, so callers can look at neighbours without checking the
// edges themselves.
QChar at(const Board& b, int rank, int file) { return onBoard(rank, file) ? b[rank][file] : QChar(' '); }

// Fills board from the text and returns an empty string, or the reason for refusal. After an error
// the board may be only partly filled.
QString readPlacement(const QString& placement, Board& board)
{
    const QStringList ranks = placement.split('/');
    if (ranks.size() != BoardSize)
        return QStringLiteral("placement has %1 ranks, not 8").arg(ranks.size());
    for (int i = 0; i < BoardSize; ++i) {
        // The text starts with rank 8, so the first part goes to index 7.
        const int rank = BoardSize - 1 - i;
        int file = 0;
        for (QChar c : ranks[i]) {
            const bool piece = QStringLiteral("pnbrqkPNBRQK").contains(c);
            // Digits 0 and 9 pass the character check for the sake of the counters, but are
            // refused here.
            if (!piece && !(c >= '1' && c <= '8'))
                return QStringLiteral("bad character '%1' in the placement").arg(c);
            // "3p4" leaves files 0 to 2 empty, puts the pawn on file 3 and ends with file at 8.
            // Past the edge file still counts but nothing is written, so an overlong rank fails
            // the test below.
            for (int n = piece ? 1 : c.digitValue(); n > 0; --n, ++file)
                if (file < BoardSize)
                    board[rank][file] = piece ? c : QChar(' ');
        }
        if (file != BoardSize)
            return QStringLiteral("rank %1 does not have 8 squares").arg(rank + 1);
    }
    return {};
}

// Searches outward from the square for a piece of the given side that could capture on it. The
// square's own content does not matter.
bool attackedBy(const Board& b, int rank, int file, bool white)
{
    auto is = [&](int r, int f, char piece) {
        return at(b, r, f) == QChar(white ? QChar(piece).toUpper() : QChar(piece));
    };
    // Pawns capture forward, so a white attacker stands one rank below: a king on e8 (rank 7) is
    // attacked from d7 or f7 (rank 6).
    const int pawnFrom = white ? rank - 1 : rank + 1;
    if (is(pawnFrom, file - 1, 'p') || is(pawnFrom, file + 1, 'p'))
        return true;
    static constexpr int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : knight)
        if (is(rank + d[0], file + d[1], 'n'))
            return true;
    // The first four directions are straight and the last four diagonal; the choice of rook or
    // bishop by i < 4 depends on this order.
    static constexpr int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 8; ++i) {
        const char slider = i < 4 ? 'r' : 'b';
        for (int r = rank + lines[i][0], f = file + lines[i][1], step = 1; onBoard(r, f);
             r += lines[i][0], f += lines[i][1], ++step) {
            // A queen counts in every direction, a king only one step away.
            if (is(r, f, slider) || is(r, f, 'q') || (step == 1 && is(r, f, 'k')))
                return true;
            // The first piece met blocks whatever stands behind it.
            if (at(b, r, f) != ' ')
                break;
        }
    }
    return false;
}

QString checkPieces(const Board& b, bool whiteToMove)
{
    // Index 0 is black and 1 is white, here and in kingSquare.
    int kings[2] = {0, 0};
    int kingSquare[2][2] = {};
    for (int r = 0; r < BoardSize; ++r) {
        for (int f = 0; f < BoardSize; ++f) {
            const QChar c = b[r][f];
            if (c.toLower() == 'p' && (r == 0 || r == BoardSize - 1))
                return QStringLiteral("pawn on the first or last rank");
            if (c.toLower() == 'k') {
                const int side = c == 'K' ? 1 : 0;
                ++kings[side];
                kingSquare[side][0] = r;
                kingSquare[side][1] = f;
            }
        }
    }
    // Must come before the check test, which needs a real square for the waiting king.
    if (kings[0] != 1 || kings[1] != 1)
        return QStringLiteral("not exactly one king per side");
    const int waiting = whiteToMove ? 0 : 1; // the side not to move
    if (attackedBy(b, kingSquare[waiting][0], kingSquare[waiting][1], whiteToMove))
        return QStringLiteral("the side not to move is in check");
    return {};
}

// Keeps only the rights whose king and rook stand on their start squares.
QString castlingRights(const Board& b, const QString& field)
{
    struct Right { QChar letter; int rank; QChar king; int rookFile; };
    static const Right rights[] = {{'K', 0, 'K', 7}, {'Q', 0, 'K', 0}, {'k', 7, 'k', 7}, {'q', 7, 'k', 0}};
    QString kept;
    // The result follows the order of the table, not of the input: "qK" comes out as "Kq" when
    // both rights hold.
    for (const Right& right : rights) {
        const QChar rook = right.king == 'K' ? QChar('R') : QChar('r');
        if (field.contains(right.letter) && b[right.rank][4] == right.king && b[right.rank][right.rookFile] == rook)
            kept += right.letter;
    }
    return kept.isEmpty() ? QStringLiteral("-") : kept;
}

// The square only when a pawn of the side to move can take the pawn that
// just passed it.
QString enPassant(const Board& b, const QString& square, bool whiteToMove)
{
    if (square == "-")
        return square;
    // "e6" becomes file 4, rank 5.
    const int file = square[0].unicode() - 'a';
    const int rank = square[1].digitValue() - 1;
    const QChar pusher = whiteToMove ? 'p' : 'P';
    const QChar taker = whiteToMove ? 'P' : 'p';
    const int ahead = whiteToMove ? -1 : 1; // from the square toward the pushed pawn
    // For "e6" with White to move, e6 and e7 must be empty, a black pawn must stand on e5 and a
    // white pawn on d5 or f5. On the a and h files the missing neighbour reads as empty.
    const bool fits = rank == (whiteToMove ? 5 : 2) && at(b, rank, file) == ' ' && at(b, rank - ahead, file) == ' '
        && at(b, rank + ahead, file) == pusher
        && (at(b, rank + ahead, file - 1) == taker || at(b, rank + ahead, file + 1) == taker);
    return fits ? square : QStringLiteral("-");
}

bool isCounter(const QString& field)
{
    // One to four ASCII digits; leading zeros are accepted and kept.
    return !field.isEmpty() && field.size() <= MaxCounterDigits
        && std::all_of(field.begin(), field.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<QString> parseBestMove(const QString& line)
{
    const QStringList words = line.trimmed().split(' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || words[0] != "bestmove")
        return std::nullopt;
    return words[1];
}

FenResult sanitizeFen(const QString& fen)
{
    // A line break is not in the set, so the result stays a single UCI command.
    for (QChar c : fen)
        if (!FenCharacters.contains(c))
            return {{}, QStringLiteral("character U+%1 is not FEN").arg(c.unicode(), 4, 16, QChar('0'))};
    const QStringList fields = fen.split(' ', Qt::SkipEmptyParts);
    if (fields.size() < 3 || fields.size() > 6)
        return {{}, QStringLiteral("FEN has %1 fields").arg(fields.size())};
    Board board;
    if (QString error = readPlacement(fields[0], board); !error.isEmpty())
        return {{}, error};
    if (fields[1] != "w" && fields[1] != "b")
        return {{}, QStringLiteral("side to move is not w or b")};
    const bool whiteToMove = fields[1] == "w";
    const QString& castling = fields[2];
    // Letters may come in any order, but a repeated one such as "KK" is refused.
    const bool castlingOk = castling == "-"
        || (castling.size() <= 4 && std::all_of(castling.begin(), castling.end(), [&](QChar c) {
               return QStringLiteral("KQkq").contains(c) && castling.count(c) == 1;
           }));
    if (!castlingOk)
        return {{}, QStringLiteral("bad castling field")};
    // Missing trailing fields get defaults: a FEN ending in "w -" is completed with "- 0 1".
    const QString ep = fields.size() > 3 ? fields[3] : QStringLiteral("-");
    // Either rank passes here, whoever is to move; enPassant later drops a square on the wrong
    // one.
    if (ep != "-" && !(ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && (ep[1] == '3' || ep[1] == '6')))
        return {{}, QStringLiteral("bad en-passant field")};
    const QString halfMoves = fields.size() > 4 ? fields[4] : QStringLiteral("0");
    const QString fullMoves = fields.size() > 5 ? fields[5] : QStringLiteral("1");
    if (!isCounter(halfMoves) || !isCounter(fullMoves))
        return {{}, QStringLiteral("bad move counter")};
    if (QString error = checkPieces(board, whiteToMove); !error.isEmpty())
        return {{}, error};
    const QStringList out = {fields[0], fields[1], castlingRights(board, castling),
                             enPassant(board, ep, whiteToMove), halfMoves, fullMoves};
    return {out.join(' '), {}};
}

FenResult fenFromCommand(const QString& command)
{
    if (!command.startsWith(PositionFenPrefix))
        return {{}, QStringLiteral("command does not start with \"position fen \"")};
    // The rest goes through the full check, where the "m" of a trailing "moves" is already a
    // refused character.
    return sanitizeFen(command.mid(int(qstrlen(PositionFenPrefix))));
}

int fieldCount(const QString& fen) { return int(fen.split(' ', Qt::SkipEmptyParts).size()); }

// An n beyond the number of fields gives them all.
QString leadingFields(const QString& fen, int n) { return fen.split(' ', Qt::SkipEmptyParts).mid(0, n).join(' '); }

QString skillCommand(int skill)
{
    // A skill of 25 is sent as 20, and -3 as 0.
    return QStringLiteral("setoption name Skill Level value %1").arg(std::clamp(skill, MinSkill, MaxSkill));
}

// Adds the prefix without any check, so the FEN should come from sanitizeFen.
QString positionCommand(const QString& fen) { return PositionFenPrefix + fen; }

// Zero and negative times become 1 ms.
QString goCommand(int movetimeMs) { return QStringLiteral("go movetime %1").arg(std::max(movetimeMs, 1)); }

} // namespace uci
