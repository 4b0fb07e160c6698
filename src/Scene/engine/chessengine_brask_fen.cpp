// FEN in and out. A FEN is checked whole before it replaces the position, so
// a refused one leaves the engine exactly as it was.

#include "chessengine_brask.h"

#include <cstring>

namespace brask {

// Turns a FEN into the engine's position and writes the position back as text. InitializeFromFen
// parses into a ParsedFen without touching the board, then installs cells and toMove to test
// whether the side that just moved stands in check. Only after that test are the remaining fields
// set and the keys, score and check flag derived. The attack, key and square tables must exist
// first, so tablesReady triggers ResetBraskGame when needed, and positionReady tells the move
// listing that a position is loaded.
bool tablesReady = false;
bool positionReady = false;

namespace {

// Two original pieces plus eight promoted pawns make ten.
constexpr int kMaxPiecesPerKind = 10; // the piece lists hold 15 with their end mark
constexpr int kMaxPiecesPerSide = 16;
constexpr char kTypeLetters[] = " pnbrqk";

// The search starts after the leading space, so the index is the piece type: n gives 2. strchr
// also matches the closing zero, so a character that converts to 0 must be ruled out separately.
int typeOfLetter(QChar ch)
{
    const char* hit = std::strchr(kTypeLetters + 1, ch.toLower().toLatin1());
    return (ch.toLatin1() != 0 && hit) ? int(hit - kTypeLetters) : 0;
}

struct ParsedFen {
    int cells[256];
    int toMove;
    int castleRights;
    int ep;
};

bool parsePlacement(const QString& field, int out[256], QString& error)
{
    // The squares are overwritten below, and what remains is the border that stops ray walks.
    for (int i = 0; i < 256; ++i)
        out[i] = kMargin;
    const QStringList rows = field.split(u'/');
    if (rows.size() != 8) {
        error = QStringLiteral("placement has %1 rows, not 8").arg(rows.size());
        return false;
    }
    for (int row = 0; row < 8; ++row) {
        int column = 0;
        for (QChar ch : rows[row]) {
            if (ch >= u'1' && ch <= u'8') {
                // The column keeps counting past 8 without writing, so an overlong row cannot
                // spill into the border and the message can give its true length: p8 reports 9
                // squares.
                for (int n = ch.unicode() - u'0'; n > 0; --n, ++column)
                    if (column < 8)
                        out[cellOf(row, column)] = 0;
                continue;
            }
            const int type = typeOfLetter(ch);
            if (type == 0) {
                error = QStringLiteral("unknown letter '%1' in the placement").arg(ch);
                return false;
            }
            if (column < 8)
                out[cellOf(row, column)] = (ch.isLower() ? 16 : kWhite) + type;
            ++column;
        }
        if (column != 8) {
            error = QStringLiteral("row %1 has %2 squares, not 8").arg(row + 1).arg(column);
            return false;
        }
    }
    return true;
}

bool checkMaterial(const int board[256], QString& error)
{
    int count[16] = {};
    for (int c = 0; c < 256; ++c)
        if (board[c] & 24) {
            ++count[board[c] & 15];
            const int rowField = c >> 4;
            // Rows 2 and 9 of the grid are ranks 8 and 1.
            if ((board[c] & 7) == kPawn && (rowField == 2 || rowField == 9)) {
                error = QStringLiteral("a pawn stands on %1").arg(SquareName(c));
                return false;
            }
        }
    // Later code takes the first entry of the king list without looking whether there is one, so a
    // missing king must be refused here.
    if (count[kWhite | kKing] != 1 || count[kKing] != 1) {
        error = QStringLiteral("each side needs exactly one king");
        return false;
    }
    int white = 0, black = 0;
    for (int i = 1; i <= 6; ++i) {
        black += count[i];
        white += count[kWhite | i];
    }
    if (white > kMaxPiecesPerSide || black > kMaxPiecesPerSide) {
        error = QStringLiteral("more than 16 pieces on one side");
        return false;
    }
    for (int i = 0; i < 16; ++i)
        if (count[i] > kMaxPiecesPerKind) {
            error = QStringLiteral("too many pieces of one kind");
            return false;
        }
    return true;
}

// The en-passant square must be the one a pawn of the other side has just
// passed over; anything else would let the generator take a phantom pawn.
bool parseEnPassant(const QString& field, const int board[256], int side, int& epCell, QString& error)
{
    epCell = -1;
    if (field == u"-")
        return true;
    // Set in advance for each refusal below and cleared again on success.
    error = QStringLiteral("bad en-passant square '%1'").arg(field);
    if (field.size() != 2 || field[0] < u'a' || field[0] > u'h')
        return false;
    const QChar rank = field[1];
    if (rank != (side == kWhite ? u'6' : u'3'))
        return false;
    const int cell = SquareFromName(field);
    const int forward = side == kWhite ? -16 : 16; // the mover's direction
    // With White to move and e6 given, cell is 72, the victim must be a Black pawn on 88 (e5), and
    // its origin 56 (e7) must be empty along with e6 itself.
    const int victim = cell - forward;
    const int origin = cell + forward;
    const int enemyPawn = (side == kWhite ? 16 : kWhite) | kPawn;
    if (board[cell] != 0 || board[origin] != 0 || board[victim] != enemyPawn)
        return false;
    epCell = cell;
    error.clear();
    return true;
}

// Drops a castling right whose king or rook is not on its start square: the
// castle code moves whatever stands there.
int soundCastleRights(int rights, const int board[256])
{
    struct Need {
        int bit, king, kingCell, rook, rookCell;
    };
    // The bits 1, 2, 4 and 8 stand for K, Q, k and q, the same coding that castleMask and
    // BoardToFen use.
    const Need needs[4] = {{1, kWhite | kKing, cellOf(7, 4), kWhite | kRook, cellOf(7, 7)},
                           {2, kWhite | kKing, cellOf(7, 4), kWhite | kRook, cellOf(7, 0)},
                           {4, 16 | kKing, cellOf(0, 4), 16 | kRook, cellOf(0, 7)},
                           {8, 16 | kKing, cellOf(0, 4), 16 | kRook, cellOf(0, 0)}};
    for (const Need& n : needs)
        if (board[n.kingCell] != n.king || board[n.rookCell] != n.rook)
            rights &= ~n.bit;
    return rights;
}

// Fills out without changing any engine state. The placement goes first because the castling and
// en-passant checks read the parsed board. A missing fourth field counts as a dash, and later
// fields are ignored.
bool parseFen(const QString& fen, ParsedFen& out, QString& error)
{
    const QStringList fields = fen.split(u' ');
    if (fields.size() < 3) {
        error = QStringLiteral("a FEN needs placement, side to move and castling");
        return false;
    }
    if (!parsePlacement(fields[0], out.cells, error) || !checkMaterial(out.cells, error))
        return false;
    out.toMove = fields[1] == u"w" ? kWhite : kBlack;
    const QString& castling = fields[2];
    for (QChar ch : castling)
        if (!QStringLiteral("KQkq-").contains(ch)) {
            error = QStringLiteral("bad castling field '%1'").arg(castling);
            return false;
        }
    int rights = 0;
    rights |= castling.contains(u'K') ? 1 : 0;
    rights |= castling.contains(u'Q') ? 2 : 0;
    rights |= castling.contains(u'k') ? 4 : 0;
    rights |= castling.contains(u'q') ? 8 : 0;
    // A right without its pieces is dropped silently and does not refuse the FEN: K with no rook
    // on h1 just loses bit 1.
    out.castleRights = soundCastleRights(rights, out.cells);
    return parseEnPassant(fields.size() > 3 ? fields[3] : QStringLiteral("-"), out.cells, out.toMove, out.ep, error);
}

// Reads the piece list, so it is valid only after RebuildPieceLists.
int kingCell(int colour) { return pieceList[(colour | kKing) * 16]; }

} // namespace

// If this is true the side to move could take the king, which no legal position allows.
bool sideNotToMoveAttacked() { return SquareAttackedBy(kingCell(kWhite - toMove), toMove); }

// Writes three fields only, placement, side and castling; EngineFullFen adds the rest. Runs of
// empty squares are written before the next piece and again at the end of the row.
QString BoardToFen()
{
    QString out;
    for (int row = 0; row < 8; ++row) {
        if (row)
            out += u'/';
        int empty = 0;
        for (int column = 0; column < 8; ++column) {
            const int code = cells[cellOf(row, column)];
            if (!(code & 24)) {
                ++empty;
                continue;
            }
            if (empty)
                out += QChar(char16_t(u'0' + empty));
            empty = 0;
            const QChar letter = QLatin1Char(kTypeLetters[code & 7]);
            out += (code & 8) ? letter.toUpper() : letter;
        }
        if (empty)
            out += QChar(char16_t(u'0' + empty));
    }
    out += toMove == kWhite ? u" w " : u" b ";
    if (castleRights == 0)
        out += u'-';
    if (castleRights & 1)
        out += u'K';
    if (castleRights & 2)
        out += u'Q';
    if (castleRights & 4)
        out += u'k';
    if (castleRights & 8)
        out += u'q';
    return out;
}

} // namespace brask

using namespace brask;

// Returns false and fills error, if given, when the FEN is refused.
bool InitializeFromFen(const QString& fen, QString* error)
{
    if (!tablesReady)
        ResetBraskGame();
    ParsedFen parsed;
    QString reason;
    bool ok = parseFen(fen, parsed, reason);
    if (ok) {
        // Keep the old position until the new one proves legal.
        int saved[256];
        // The check test reads the global board and piece lists, so the new position has to be
        // installed for it. Only cells and toMove need saving, because the lists can be rebuilt
        // from cells and nothing else has changed yet.
        std::memcpy(saved, cells, sizeof cells);
        const int savedToMove = toMove;
        std::memcpy(cells, parsed.cells, sizeof cells);
        toMove = parsed.toMove;
        RebuildPieceLists();
        if (sideNotToMoveAttacked()) {
            ok = false;
            reason = QStringLiteral("the side not to move is in check");
            std::memcpy(cells, saved, sizeof cells);
            toMove = savedToMove;
            RebuildPieceLists();
        }
    }
    if (!ok) {
        consoleLine(QStringLiteral("InitializeFromFen: refused FEN (%1): %2").arg(reason, fen));
        if (error)
            *error = reason;
        return false;
    }
    castleRights = parsed.castleRights;
    ep = parsed.ep;
    // The keys, baseEval and inCheck all depend on the new cells and toMove, so they come after
    // the installation.
    HashKeysFromBoard(hashKeyLow, hashKeyHigh);
    baseEval = computeBaseEval();
    move50 = 0;
    inCheck = SquareAttackedBy(kingCell(toMove), kWhite - toMove);
    // undoCount is not reset here; raising the floor to it marks where this position's own moves
    // begin.
    repetitionFloor = undoCount;
    rootKey = hashKeyLow;
    positionReady = true;
    return true;
}

// The move counters are always written as 0 1, whatever move50 holds.
QString EngineFullFen()
{
    return BoardToFen() + u' ' + (ep == -1 ? QStringLiteral("-") : SquareName(ep)) + QStringLiteral(" 0 1");
}
