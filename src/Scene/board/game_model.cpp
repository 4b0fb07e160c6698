/*
 * Keeps a chess position on squares 1 to 64, counted row by row from the top left as drawn, and
 * changes it one half-move at a time. setUp fills the squares and must run before applyFenRights,
 * which finds squares by the names setUp writes. playMove records what stood on the squares it
 * touches, and takeBack writes that back. Board and records share the rule objects, so a record
 * stores the isNotMoved flag separately. Both steps switch player.current and decide check anew.
 */
#include "game_model.h"

#include <QStringList>
#include <cstdlib>
#include <cstring>

namespace {

const char PieceLetters[] = "prnbqkPRNBQK"; // index + 1 is the PieceCode

// Promotion letters and the codes they make, black first (white + 6).
int promotionCode(QChar letter, bool whitePawn)
{
    // A letter other than r, n or b gives a queen. For example, 'n' makes 3 for a black pawn and 3
    // + 6 = 9 for a white one.
    int black = 5;
    if (letter == QLatin1Char('r'))
        black = 2;
    else if (letter == QLatin1Char('n'))
        black = 3;
    else if (letter == QLatin1Char('b'))
        black = 4;
    return whitePawn ? black + 6 : black;
}

} // namespace

CodeMatrix startCodes(bool white)
{
    return placementToCodes(QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"), white);
}

CodeMatrix placementToCodes(const QString& fen, bool white)
{
    CodeMatrix read{};
    const int backRank[8] = {2, 3, 4, 5, 6, 4, 3, 2};
    for (int c = 0; c < 8; ++c) {
        read[0][c] = backRank[c];
        read[1][c] = 1;
        read[6][c] = 7;
        read[7][c] = backRank[c] + 6;
    }
    const QString placement = fen.section(QLatin1Char(' '), 0, 0);
    int r = 0;
    int c = 0;
    for (QChar ch : placement) {
        if (ch == QLatin1Char('/')) {
            ++r;
            c = 0;
        } else if (ch.isDigit()) {
            // A digit empties that many cells: "3p4" clears columns 0 to 2, puts the pawn in
            // column 3 and clears 4 to 7. The bounds test lets an overlong row count on without
            // writing outside the matrix.
            for (int n = ch.digitValue(); n > 0; --n, ++c) {
                if (r < 8 && c < 8)
                    read[r][c] = NoPiece;
            }
        } else if (const char* at = std::strchr(PieceLetters, ch.toLatin1()); at && ch.toLatin1()) {
            // strchr also matches the closing zero of the letters, so the condition above rejects
            // a zero character, which is what toLatin1 gives for characters outside Latin-1.
            if (r < 8 && c < 8)
                read[r][c] = int(at - PieceLetters) + 1;
            ++c;
        }
    }
    if (white)
        return read;
    CodeMatrix turned{};
    // Half a turn takes row i, column j from 7 - i, 7 - j: the white king read at [7][4] is drawn
    // at [0][3].
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            turned[i][j] = read[7 - i][7 - j];
    return turned;
}

// Gives the row step of a pawn. With white at the bottom, code 7 gets -1 and code 1 gets 1; with
// black at the bottom the signs swap.
int BoardModel::forwardFor(int code) const
{
    // Only pawns read it: the pawns of the side drawn at the bottom step up.
    return (code == 1) == white ? 1 : -1;
}

void BoardModel::setUp(const CodeMatrix& codes, bool whiteAtBottom)
{
    // Assigned first because isBottomCode and forwardFor read it in the loop below.
    white = whiteAtBottom;
    state.clear();
    moves.clear();
    checkId = 0;
    player = PlayerState{};
    player.current = white;
    player.currentTime = white;
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const int id = 8 * (row - 1) + column;
            const QChar file = QLatin1Char(char(white ? 'a' + column - 1 : 'h' - (column - 1)));
            // Square 1 is a8 with white at the bottom and h1 with black at the bottom.
            notation[id] = QString(file) + QString::number(white ? 9 - row : row);
            const int code = codes[row - 1][column - 1];
            PieceEntry entry;
            if (auto rule = newPiece(code)) {
                rule->id = id;
                rule->own = isBottomCode(code);
                rule->forward = forwardFor(code);
                entry = PieceEntry{code, rule};
            }
            piece[id] = entry;
        }
    }
    updateCheck();
}

void BoardModel::applyFenRights(const QString& fen)
{
    // value() returns an empty string for a missing field, so a FEN with only a placement grants
    // no castling and flags no pawn.
    const QStringList fields = fen.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString castling = fields.value(2);
    // Gives the square if the castling field holds at least one of the letters, otherwise 0. With
    // "Kq" the squares e1, h1, e8 and a8 qualify, while a1 and h8 do not.
    const auto grants = [&](const char* square, const char* letters) {
        const int id = squareOf(QLatin1String(square));
        for (const char* l = letters; *l; ++l) {
            if (castling.contains(QLatin1Char(*l)))
                return id;
        }
        return 0;
    };
    struct Right {
        const char* square;
        const char* letters;
        int code;
    };
    const Right rights[] = {{"e1", "KQ", 12}, {"h1", "K", 8}, {"a1", "Q", 8},
                            {"e8", "kq", 6},  {"h8", "k", 2}, {"a8", "q", 2}};
    for (int sq = 1; sq <= 64; ++sq) {
        const PieceEntry& entry = piece[sq];
        if (entry.empty())
            continue;
        if (isKingCode(entry.f) || isRookCode(entry.f)) {
            // Every king and rook loses the flag here, and the loop over rights gives it back
            // where it is due.
            entry.piece->isNotMoved = false;
        } else if (isPawnCode(entry.f)) {
            // Rows are counted as drawn, so the bottom side's pawns start on row 7 and the top
            // side's on row 2, whatever their colour.
            const int homeRow = entry.piece->own ? 7 : 2;
            entry.piece->isNotMoved = squareRow(sq) == homeRow;
        }
    }
    for (const Right& right : rights) {
        const int sq = grants(right.square, right.letters);
        if (sq && piece[sq].f == right.code)
            piece[sq].piece->isNotMoved = true;
    }
    // The en-passant field names the square behind the pawn that just made
    // its double step.
    const int passed = squareOf(fields.value(3));
    if (passed) {
        const bool rank3 = fields.value(3).endsWith(QLatin1Char('3'));
        // For "e3" the pawn meant is the white one on e4, for "e6" the black one on e5.
        const QString pawnSquare = fields.value(3).left(1) + (rank3 ? QStringLiteral("4") : QStringLiteral("5"));
        const int sq = squareOf(pawnSquare);
        if (sq && piece[sq].f == (rank3 ? 7 : 1))
            flagDoubleStep(sq);
    }
}

int BoardModel::squareOf(const QString& name) const
{
    if (name.size() != 2)
        return 0;
    for (int id = 1; id <= 64; ++id) {
        if (notation[id] == name)
            return id;
    }
    return 0;
}

// The flag is set only when an enemy pawn stands directly beside the pawn on `to`, so a double
// step with no such neighbour leaves no en-passant chance.
void BoardModel::flagDoubleStep(int to)
{
    const PieceEntry& mover = piece[to];
    for (int beside : {to - 1, to + 1}) {
        // Neighbouring numbers can lie on different rows: 40 ends row 5 and 41 begins row 6.
        if (!onBoard(beside) || squareRow(beside) != squareRow(to))
            continue;
        const PieceEntry& other = piece[beside];
        if (isPawnCode(other.f) && other.piece->own != mover.piece->own)
            mover.piece->isReadyToTaking = true;
    }
}

void BoardModel::updateCheck()
{
    // Decided when the move is made, whatever the marks drawn later say.
    player.isChecked = kingAttacked(*this, true) || kingAttacked(*this, false);
}

MoveChange BoardModel::playMove(int from, int to, QChar promotion)
{
    MoveChange change;
    change.from = from;
    change.to = to;
    const PieceEntry mover = piece[from];
    Piece& rule = *mover.piece;

    MoveRecord record;
    // Both slots are filled before the move changes anything, because isNotMoved lives in the
    // shared rule object and is overwritten below.
    record.from = MoveSlot{from, mover, rule.isNotMoved};
    record.to = MoveSlot{to, piece[to], piece[to].empty() ? false : piece[to].piece->isNotMoved};

    // An en-passant chance lasts one ply only.
    for (int sq = 1; sq <= 64; ++sq) {
        if (!piece[sq].empty())
            piece[sq].piece->isReadyToTaking = false;
    }

    if (!piece[to].empty())
        change.capturedSquare = to;
    const int targetRow = squareRow(to);
    // A diagonal pawn step onto an empty square is en passant. From 28 to 19 with forward -1, the
    // taken pawn stands on 19 + 8 = 27, beside the start square. The row test is needed because 33
    // and 40 also differ by 7 but share a row.
    if (isPawnCode(mover.f) && piece[to].empty() && (std::abs(to - from) == 7 || std::abs(to - from) == 9)
        && targetRow == squareRow(from) + rule.forward) {
        const int taken = to - 8 * rule.forward;
        if (onBoard(taken) && !piece[taken].empty()) {
            record.from2 = MoveSlot{taken, piece[taken], false};
            piece[taken] = PieceEntry{};
            change.capturedSquare = taken;
        }
    }

    PieceEntry landed = mover;
    QString letter;
    if (isPawnCode(mover.f) && (targetRow == 1 || targetRow == 8)) {
        const QChar named = promotion.isNull() ? QLatin1Char('q') : promotion;
        letter = named;
        landed.f = promotionCode(named, isWhiteCode(mover.f));
        // The promoted piece gets a rule object of its own, so the pawn's object stays in the
        // record for takeBack to put back.
        landed.piece = newPiece(landed.f);
        landed.piece->forward = rule.forward;
        change.promotion = true;
    } else if (isKingCode(mover.f) && std::abs(to - from) == 2 && (targetRow == 1 || targetRow == 8)) {
        // The rook stands in the corner on the side the king goes to.
        const int rowStart = 8 * (targetRow - 1);
        // A king going from 61 to 63 brings the rook from 64 to 62; going to 59 it brings the rook
        // from 57 to 60.
        const int rookFrom = to > from ? rowStart + 8 : rowStart + 1;
        const int rookTo = to > from ? from + 1 : from - 1;
        const PieceEntry rook = piece[rookFrom];
        if (!rook.empty()) {
            record.from2 = MoveSlot{rookFrom, rook, rook.piece->isNotMoved};
            record.to2 = MoveSlot{rookTo, piece[rookTo], false};
            rook.piece->id = rookTo;
            rook.piece->isNotMoved = false;
            rook.piece->isReadyToTaking = false;
            piece[rookTo] = rook;
            piece[rookFrom] = PieceEntry{};
            change.rookFrom = rookFrom;
            change.rookTo = rookTo;
        }
    }
    // The stack stores a copy, so this must wait until from2 and to2 are filled.
    state.push_back(record);

    landed.piece->id = to;
    // Needed for a promotion, whose new rule object does not know its side yet; for other moves it
    // is the same object.
    landed.piece->own = rule.own;
    landed.piece->isNotMoved = false;
    landed.piece->isReadyToTaking = false;
    piece[to] = landed;
    piece[from] = PieceEntry{};
    // Sixteen squares are two rows. This must follow the loop that clears the old flags, or the
    // new chance would be wiped at once.
    if (isPawnCode(landed.f) && std::abs(to - from) == 16)
        flagDoubleStep(to);

    change.newCode = landed.f;
    change.text = notation[from] + notation[to] + letter;
    change.topSide = isTopCode(landed.f);
    player.current = !player.current;
    updateCheck();
    return change;
}

std::optional<TakeBackChange> BoardModel::takeBack()
{
    if (state.empty())
        return std::nullopt;
    // Copied, because pop_back destroys the element.
    const MoveRecord record = state.back();
    state.pop_back();
    TakeBackChange change;
    change.from = record.from.id;
    change.to = record.to.id;

    piece[record.from.id] = record.from.piece;
    record.from.piece.piece->id = record.from.id;
    record.from.piece.piece->isNotMoved = record.from.isNotMoved;
    // Written back even when the slot is empty, which is what clears the target after a move that
    // took nothing there.
    piece[record.to.id] = record.to.piece;
    if (!record.to.piece.empty()) {
        record.to.piece.piece->id = record.to.id;
        record.to.piece.piece->isNotMoved = record.to.isNotMoved;
        change.capturedBack = true;
    }
    if (record.to2.id) {
        piece[record.to2.id] = PieceEntry{};
        change.to2 = record.to2.id;
    }
    // Serves both the castling rook and the pawn taken en passant. The rook's id and flag were
    // changed in the shared object, so restoring the entry alone would not be enough.
    if (record.from2.id) {
        piece[record.from2.id] = record.from2.piece;
        record.from2.piece.piece->id = record.from2.id;
        record.from2.piece.piece->isNotMoved = record.from2.isNotMoved;
        change.from2 = record.from2.id;
    }

    // Only the half-move that is now the newest may leave an en-passant chance.
    for (int sq = 1; sq <= 64; ++sq) {
        if (!piece[sq].empty())
            piece[sq].piece->isReadyToTaking = false;
    }
    if (!state.empty()) {
        const MoveRecord& newest = state.back();
        change.lastFrom = newest.from.id;
        change.lastTo = newest.to.id;
        // Read only after the squares are restored, so the piece found here is the one that made
        // the newest move.
        if (std::abs(newest.from.id - newest.to.id) == 16 && isPawnCode(piece[newest.to.id].f))
            flagDoubleStep(newest.to.id);
    }
    player.current = !player.current;
    updateCheck();
    return change;
}

std::vector<int> BoardModel::targetsOf(int square)
{
    if (!onBoard(square) || piece[square].empty())
        return {};
    return piece[square].piece->legalLocations(*this);
}

CodeMatrix BoardModel::codes() const
{
    CodeMatrix out{};
    for (int id = 1; id <= 64; ++id)
        out[squareRow(id) - 1][squareColumn(id) - 1] = piece[id].f;
    return out;
}

QString BoardModel::placement() const
{
    // Rank 8 first, files a to h, whatever the orientation.
    QString out;
    for (int rank = 8; rank >= 1; --rank) {
        int gap = 0;
        for (int file = 1; file <= 8; ++file) {
            // Turns rank and file into the drawn cell: with black at the bottom, e1 is row 1,
            // column 4, which is square 4.
            const int row = white ? 9 - rank : rank;
            const int column = white ? file : 9 - file;
            const int f = piece[8 * (row - 1) + column].f;
            if (f == NoPiece) {
                ++gap;
                continue;
            }
            if (gap)
                out += QString::number(gap);
            gap = 0;
            out += QLatin1Char(PieceLetters[f - 1]);
        }
        // Writes the empty squares after the last piece, or 8 for an empty rank.
        if (gap)
            out += QString::number(gap);
        if (rank > 1)
            out += QLatin1Char('/');
    }
    return out;
}
