/*
 * Keeps the position, plays moves on it and takes them back. playMove() saves what it is about to
 * change in a MoveRecord on the state stack, and takeBack() pops the newest record and restores
 * from it. Board entries and records share the same rule objects, so flags changed by a move have
 * to be saved by value and written back. Ids follow the drawing, with square 1 at the top left,
 * and notation translates them to coordinate names for the current orientation. The check flag is
 * computed anew after each setup, move and take-back.
 */
#include "game_model.h"

#include <QStringList>
#include <cstdlib>

namespace {

// The code a promotion letter makes: 'r', 'n' or 'b', anything else a queen.
int promotionCode(QChar letter, bool whitePawn)
{
    // The comparison is case-sensitive: 'n' gives a knight, while 'N' falls through to the queen.
    const char named = letter.toLatin1();
    const bool minor = named == 'r' || named == 'n' || named == 'b';
    return codeOfKind(minor ? named : 'q', whitePawn);
}

} // namespace

// Drops the whole history and all player state, so no take-back can reach behind a setup. The side
// to move starts equal to the orientation and is not read from a FEN.
void BoardModel::setUp(const CodeMatrix& codes, bool whiteAtBottom)
{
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
            // The same name has another id in each orientation: e2 is row 7, column 5, id 53 with
            // white at the bottom, and row 2, column 4, id 12 with black there.
            notation[id] = QString(QLatin1Char(fileLetter(column, white))) + QLatin1Char(rankDigit(row, white));
            const int code = codes[row - 1][column - 1];
            PieceEntry entry;
            if (auto rule = newPieceOn(code, id, white))
                entry = PieceEntry{code, rule};
            // Stored for empty squares too, so that nothing of the former position remains.
            piece[id] = entry;
        }
    }
    updateCheck();
}

// Call it after setUp(), because it reads the names and changes the rule objects made there.
// Missing fields read as empty strings, so a text with the placement alone grants no en-passant
// chance.
void BoardModel::applyFenRights(const QString& fen)
{
    const QStringList fields = fen.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString castling = fields.value(2);
    for (int sq = 1; sq <= 64; ++sq) {
        const PieceEntry& entry = piece[sq];
        if (entry.empty() || !(isKingCode(entry.f) || isRookCode(entry.f) || isPawnCode(entry.f)))
            continue;
        const char file = notation[sq][0].toLatin1();
        const char rank = notation[sq][1].toLatin1();
        entry.piece->isNotMoved = unmovedInFen(entry.f, file, rank, castling);
    }
    // The en-passant field names the square behind the pawn that just made
    // its double step.
    const int passed = squareOf(fields.value(3));
    // "e3" points to a white pawn on e4 and "d6" to a black pawn on d5. A "-" is no square name
    // and gives 0, and the pawn must really stand there before it is flagged.
    if (passed) {
        const bool rank3 = fields.value(3).endsWith(QLatin1Char('3'));
        const QString pawnSquare = fields.value(3).left(1) + (rank3 ? QStringLiteral("4") : QStringLiteral("5"));
        const int sq = squareOf(pawnSquare);
        if (sq && piece[sq].f == (rank3 ? WhitePawn : BlackPawn))
            flagDoubleStep(sq);
    }
}

// Searches the names instead of computing the id, which makes it right for both orientations once
// setUp() has filled them. An unknown name gives 0.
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

// The flag goes on the pawn that made the double step, the one that may be taken, and only if an
// enemy pawn stands beside it.
void BoardModel::flagDoubleStep(int to)
{
    const PieceEntry& mover = piece[to];
    for (int beside : {to - 1, to + 1}) {
        // Neighbouring ids can lie in different rows: beside square 40, at the end of row 5, comes
        // 41, which begins row 6.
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

// Does not test whether the move is legal. The from-square must hold a piece, since its rule
// object is used at once; the promotion letter matters only when a pawn reaches the first or last
// row.
MoveChange BoardModel::playMove(int from, int to, QChar promotion)
{
    MoveChange change;
    change.from = from;
    change.to = to;
    const PieceEntry mover = piece[from];
    Piece& rule = *mover.piece;

    MoveRecord record;
    // The flags are copied before anything changes, because the rule object is shared with the
    // record and loses its unmoved state further down.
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
    // A diagonal pawn step onto an empty square is en passant. With white at the bottom, e5 to d6
    // is 29 to 20: the difference is 9, forward is -1, and the pawn taken stands on 20 + 8 = 28,
    // d5. The row test rules out 9 to 16, which differ by 7 within one row.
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
        // A new rule object leaves the pawn's own untouched in the record, so a take-back puts the
        // pawn itself back. The new one needs the pawn's direction and side copied over.
        landed.piece = newPiece(landed.f);
        landed.piece->forward = rule.forward;
        change.promotion = true;
    } else if (isKingCode(mover.f) && std::abs(to - from) == 2 && (targetRow == 1 || targetRow == 8)) {
        // The rook stands in the corner on the side the king goes to.
        const int rowStart = 8 * (targetRow - 1);
        // Worked out from ids, so it fits both orientations: 61 to 63 moves the rook from 64 to
        // 62, and 60 to 58 moves it from 57 to 59.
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
    // Pushed only now, when the second pair of slots has been filled in for castling or en
    // passant.
    state.push_back(record);

    landed.piece->id = to;
    landed.piece->own = rule.own;
    landed.piece->isNotMoved = false;
    landed.piece->isReadyToTaking = false;
    piece[to] = landed;
    piece[from] = PieceEntry{};
    // Two rows are 16 ids. The pawn must already stand on its new square, because flagDoubleStep()
    // looks it up there.
    if (isPawnCode(landed.f) && std::abs(to - from) == 16)
        flagDoubleStep(to);

    change.newCode = landed.f;
    change.text = notation[from] + notation[to] + letter;
    change.topSide = isTopCode(landed.f);
    player.current = !player.current;
    // Comes after all squares have been changed, as the attack test reads the whole board.
    updateCheck();
    return change;
}

// With an empty stack it returns nothing and leaves the position alone.
std::optional<TakeBackChange> BoardModel::takeBack()
{
    if (state.empty())
        return std::nullopt;
    // A copy, since pop_back() destroys the element.
    const MoveRecord record = state.back();
    state.pop_back();
    TakeBackChange change;
    change.from = record.from.id;
    change.to = record.to.id;

    // After a promotion this entry is the pawn, which returns in place of the new piece.
    piece[record.from.id] = record.from.piece;
    record.from.piece.piece->id = record.from.id;
    record.from.piece.piece->isNotMoved = record.from.isNotMoved;
    piece[record.to.id] = record.to.piece;
    if (!record.to.piece.empty()) {
        record.to.piece.piece->id = record.to.id;
        record.to.piece.piece->isNotMoved = record.to.isNotMoved;
        change.capturedBack = true;
    }
    // Id 0 marks an unused slot. Castling fills both extra slots; en passant fills only from2, so
    // a change with from2 but no to2 means that a pawn came back, and capturedBack stays false for
    // it.
    if (record.to2.id) {
        piece[record.to2.id] = PieceEntry{};
        change.to2 = record.to2.id;
    }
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
        // The pawn test is needed because other pieces can also move 16 ids.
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

// The matrix is laid out as drawn, top row first, in the form setUp() takes. It holds neither move
// rights nor the side to move.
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
            // Turns a real rank and file into the drawn row and column: e4 is row 5, column 5 with
            // white at the bottom and row 4, column 4 otherwise.
            const int row = white ? 9 - rank : rank;
            const int column = white ? file : 9 - file;
            const int f = piece[8 * (row - 1) + column].f;
            if (f == NoPiece) {
                ++gap;
                continue;
            }
            // A run of empty squares is written before the piece that ends it: a rank with just a
            // white pawn on e gives "4P3", the 3 coming from the test after the loop.
            if (gap)
                out += QString::number(gap);
            gap = 0;
            out += QLatin1Char(letterOfCode(f));
        }
        if (gap)
            out += QString::number(gap);
        if (rank > 1)
            out += QLatin1Char('/');
    }
    return out;
}
