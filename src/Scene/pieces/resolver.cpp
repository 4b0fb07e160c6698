/*
 * Turns a SAN move text into one record per token by playing it on a board table. resolveMoves
 * builds a Resolution, whose constructor sets up the board, then resolveAll cuts the text into
 * tokens and sends each through parseShape, findMover and applyMove, or through castle. A step
 * that fails returns before it has written any move field, so a ply is either fully applied or
 * leaves board and codes alone. The position is held twice, as rule objects in the ModelBoard and
 * as plain codes in the result, and each move must change both. Rows and columns follow the drawn
 * orientation, so letters and digits are converted through the ModelBoard's lookups.
 */
#include "resolver.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <string_view>
#include <tuple>

namespace {

constexpr bool isPieceLetter(char ch)
{
    return ch == 'K' || ch == 'Q' || ch == 'R' || ch == 'B' || ch == 'N';
}

int rowOf(int id) { return squareRow(id); }
int columnOf(int id) { return squareColumn(id); }

// Square ids run from 1 to 64 row by row while the matrix counts from 0: id 37 is row 5, column 5
// and lands in codes[4][4]. An id of 0 must not get here.
void setCode(CodeMatrix& codes, int id, int code) { codes[rowOf(id) - 1][columnOf(id) - 1] = code; }
int codeAt(const CodeMatrix& codes, int id) { return codes[rowOf(id) - 1][columnOf(id) - 1]; }

// What a token asks for: the mover's code, the filters on the mover's square
// and the target; kind tells how the move is applied.
enum class Kind { PawnPush, PromotionPush, PawnCapture, CapturePromotion, PieceShort, PieceLong };

struct Shape {
    Kind kind = Kind::PawnPush;
    char letter = 'P';     // piece letter of the mover
    char fileFilter = 0;   // origin's file letter, 0 for any
    char rankFilter = 0;   // origin's rank digit, 0 for any
    char targetFile = 0, targetRank = 0;
    char promotion = 0;    // Q, R, B, N
};

// The shape of a token without its signs; false for a form that resolves
// nothing (castling is handled before).
bool parseShape(std::string_view t, Shape& s)
{
    const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    const size_t n = t.size();
    // The length alone picks the form, so the signs must be gone: "e4+" would be taken for a
    // three-character piece move. The file letter serves as origin filter too, which keeps a push
    // on its own file. The characters are not checked here; resolveToken finds out whether they
    // name a square.
    if (n == 2) {
        s = {Kind::PawnPush, 'P', t[0], 0, t[0], t[1], 0};
        return true;
    }
    if (n == 3) {
        // Case matters: 'B' is a bishop, 'b' a file.
        if (!isPieceLetter(t[0]))
            return false;
        s = {Kind::PieceShort, t[0], 0, 0, t[1], t[2], 0};
        return true;
    }
    if (n == 4) {
        // Tested before the piece letter, since "e8=Q" starts with a file letter and has no 'x',
        // and would be turned down by the pawn branch below.
        if (t[2] == '=') {
            s = {Kind::PromotionPush, 'P', t[0], 0, t[0], t[1], t[3]};
            return true;
        }
        if (!isPieceLetter(t[0])) {
            if (t[1] != 'x')
                return false;
            s = {Kind::PawnCapture, 'P', t[0], 0, t[2], t[3], 0};
            return true;
        }
        // "Nxe5" has no filter, "R1e2" filters on rank 1 and "Nbd2" on file b. The 'x' has to be
        // tested first, or it would become a file filter that matches no square.
        if (t[1] == 'x')
            s = {Kind::PieceLong, t[0], 0, 0, t[2], t[3], 0};
        else if (isDigit(t[1]))
            s = {Kind::PieceLong, t[0], 0, t[1], t[2], t[3], 0};
        else
            s = {Kind::PieceLong, t[0], t[1], 0, t[2], t[3], 0};
        return true;
    }
    if (n == 5) {
        if (t[2] != 'x')
            return false;
        // A pawn capture with its full origin, such as "e5xd6", sets both filters; a piece capture
        // has one, the rank in "R1xe2" or the file in "Nbxd2".
        if (!isPieceLetter(t[0])) {
            s = {Kind::PawnCapture, 'P', t[0], t[1], t[3], t[4], 0};
            return true;
        }
        if (isDigit(t[1]))
            s = {Kind::PieceLong, t[0], 0, t[1], t[3], t[4], 0};
        else
            s = {Kind::PieceLong, t[0], t[1], 0, t[3], t[4], 0};
        return true;
    }
    // For example "exd8=Q": origin file e, target d8, promotion Q.
    if (n == 6 && t[1] == 'x' && t[4] == '=') {
        s = {Kind::CapturePromotion, 'P', t[0], 0, t[2], t[3], t[5]};
        return true;
    }
    return false;
}

// Leaves squares 1 to 64 to the caller, which must fill each one. The orientation is stored first
// because fileOf and rankOf read it while the square names are built. Entry 0 is kept empty, as 0
// is the id that stands for no square.
void resetModelBoard(ModelBoard& board, bool whiteBottom)
{
    board.whiteBottom = whiteBottom;
    board.player = PlayerState{};
    board.player.isChecked = false;
    board.checkId = 0;
    board.moves.clear();
    board.piece[0] = PieceEntry{};
    for (int id = 1; id <= 64; ++id)
        board.notation[size_t(id)] = {board.fileOf(columnOf(id)), board.rankOf(rowOf(id))};
}

class Resolution {
public:
    Resolution(ModelBoard& board, bool whiteBottom, const QString& initialFen)
        : m_board(board), m_whiteBottom(whiteBottom)
    {
        m_game.codes = createModelBoard(board, whiteBottom, initialFen);
        // Anything but "b" in the second field, a missing field included, means White moves first.
        m_whiteToMove = initialFen.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) != QLatin1String("b");
        // A pawn marked by the FEN's en passant square may be taken on the
        // first ply only.
        for (int sq = 1; sq <= 64; ++sq) {
            // With 0 here the test in resolveAll (ply - m_markPly == 1) clears the mark at the end
            // of ply 1.
            if (board.piece[size_t(sq)].piece && board.piece[size_t(sq)].piece->isReadyToTaking)
                m_markPly = 0;
        }
    }

    void resolveAll(const QString& moves, const QString& pgn);
    // Moves the result out, so it is to be called once, after resolveAll.
    ResolvedGame take() { return std::move(m_game); }

private:
    void setClock(int ply);
    void resolveToken(std::string_view token, int ply, PlyRecord& record);
    void castle(bool shortSide, PlyRecord& record);
    int findMover(const Shape& shape, int code, int target);
    void applyMove(const Shape& shape, int from, int target, int ply, PlyRecord& record);
    void clearMarks();

    ModelBoard& m_board;
    bool m_whiteBottom;
    ResolvedGame m_game;
    bool m_whiteToMove = true;
    // The ply that last marked a pawn as open to en passant.
    int m_markPly = 1;
    std::vector<ClockReading> m_clocks;             // ply i's is m_clocks[i - 1]
    std::vector<std::optional<int>> m_clockSeconds; // by ply, for the differences
};

void Resolution::resolveAll(const QString& moves, const QString& pgn)
{
    // Without moves the result still holds the codes of the starting position, with no plies.
    if (moves.isEmpty())
        return;
    // Non-ASCII characters stay in the bytes, where they match no shape.
    const QByteArray text = moves.toUtf8();
    // Two blanks make three tokens, the same count the loop below reaches. A doubled or trailing
    // blank yields an empty token, which resolves nothing but still takes a ply and a turn.
    const size_t tokens = size_t(text.count(' ')) + 1;
    m_game.plies.reserve(tokens);
    if (!pgn.isEmpty())
        m_clocks = readClocks(pgn, tokens);
    std::string token;
    int ply = 0;
    size_t start = 0;
    while (true) {
        const size_t blank = std::string_view(text.constData(), size_t(text.size())).find(' ', start);
        const size_t end = blank == std::string_view::npos ? size_t(text.size()) : blank;
        token.clear();
        for (size_t k = start; k < end; ++k) {
            // Check, mate and comment signs are dropped wherever they stand, so "Nf3!?" becomes
            // "Nf3".
            const char ch = text[qsizetype(k)];
            if (ch != '+' && ch != '#' && ch != '?' && ch != '!')
                token.push_back(ch);
        }
        ++ply;
        // The reference stays good for this pass because nothing else adds to plies until the next
        // one.
        PlyRecord& record = m_game.plies.emplace_back();
        // The PGN may hold fewer clocks than there are tokens, or none at all.
        if (size_t(ply) <= m_clocks.size())
            setClock(ply);
        resolveToken(token, ply, record);
        // Done after the token is resolved, because the reply must still find the mark: a pawn
        // marked on ply 7 can be taken on ply 8. On ply 7 itself the difference is 0 and the mark
        // stays.
        if (ply - m_markPly == 1)
            clearMarks();
        m_whiteToMove = !m_whiteToMove;
        if (blank == std::string_view::npos)
            break;
        start = blank + 1;
    }
}

// Compares the clock with the one two plies earlier, which is the same player's. From 300 seconds
// to 290 the difference is "-10"; from 300 to 303, as with an increment, it is "+3".
void Resolution::setClock(int ply)
{
    // Grown before the early return, so that a ply with an unreadable clock keeps an empty slot
    // and the later indexes still match their plies.
    m_clockSeconds.resize(size_t(ply) + 1);
    const ClockReading& reading = m_clocks[size_t(ply - 1)];
    if (reading.text.isEmpty())
        return;
    PlyRecord& record = m_game.plies.back();
    record.clock = reading.text;
    m_clockSeconds[size_t(ply)] = reading.seconds;
    // The guard also keeps ply 1 from indexing with -1.
    const std::optional<int> before = ply > 2 ? m_clockSeconds[size_t(ply - 2)] : std::nullopt;
    if (!before) {
        // Set but empty, unlike an absent diff: the ply has a clock and nothing to compare it
        // with.
        record.diff = QString();
        return;
    }
    const int used = *before - reading.seconds;
    if (used > 0)
        record.diff = QStringLiteral("-") + QString::number(used);
    else if (used < 0)
        record.diff = QStringLiteral("+") + QString::number(-used);
    else
        record.diff = QStringLiteral("0");
}

void Resolution::resolveToken(std::string_view token, int ply, PlyRecord& record)
{
    // The castling forms use the capital letter O. They name no target square, so they must not
    // reach parseShape.
    if (token == "O-O" || token == "O-O-O") {
        castle(token.size() == 3, record);
        return;
    }
    Shape shape;
    if (!parseShape(token, shape))
        return;
    // parseShape takes any character after '='; this is where "e8=K" ends without a move.
    if (shape.promotion && !(shape.promotion == 'Q' || shape.promotion == 'R' || shape.promotion == 'B'
                             || shape.promotion == 'N'))
        return;
    // Gives 0 for characters that are no file and rank, as in "z9".
    const int target = m_board.squareOf(shape.targetFile, shape.targetRank);
    if (!target)
        return;
    // The shape's letters are upper case (the promotion's checked above).
    const int code = codeOfKind(shape.letter, m_whiteToMove);
    const int from = findMover(shape, code, target);
    if (from)
        applyMove(shape, from, target, ply, record);
}

// The code includes the colour, so only the side to move is searched. The filters are cheap and
// come before the legality test; 0 means that no piece qualifies.
int Resolution::findMover(const Shape& shape, int code, int target)
{
    const int rankRow = shape.rankFilter ? m_board.rowOfRank(shape.rankFilter) : 0;
    // A digit such as 9 is no rank. Without this return rankRow would be 0, which the loop reads
    // as no filter at all.
    if (shape.rankFilter && !rankRow)
        return 0;
    for (int sq = 1; sq <= 64; ++sq) {
        const PieceEntry& entry = m_board.piece[sq];
        if (entry.f != code || !entry.piece)
            continue;
        if (shape.fileFilter && m_board.notation[sq][0] != shape.fileFilter)
            continue;
        if (rankRow && rowOf(sq) != rankRow)
            continue;
        // The first candidate whose legal targets hold the target moves.
        if (entry.piece->isLegalLocation(m_board, target))
            return sq;
    }
    return 0;
}

void Resolution::applyMove(const Shape& shape, int from, int target, int ply, PlyRecord& record)
{
    // A copy, because the entry at the origin is emptied further down while the mover is still
    // needed. The copy shares the rule object with the board.
    PieceEntry mover = m_board.piece[from];
    const int f = mover.f;
    const bool promotes = shape.kind == Kind::PromotionPush || shape.kind == Kind::CapturePromotion;
    const int newCode = promotes ? codeOfKind(shape.promotion, isWhiteCode(f)) : f;

    // The record is filled before the codes change: ff needs what stood on the target until now.
    record.r = rowOf(from);
    record.c = columnOf(from);
    record.f = f;
    record.rr = rowOf(target);
    record.cc = columnOf(target);
    const bool ownCodeInFf = shape.kind == Kind::PawnPush || shape.kind == Kind::PieceShort;
    record.ff = ownCodeInFf ? f : codeAt(m_game.codes, target);
    if (promotes)
        record.n = newCode;

    // A pawn that captures onto an empty square takes en passant. CapturePromotion needs no such
    // case, as its target is on the last rank.
    if (shape.kind == Kind::PawnCapture && m_board.piece[target].empty()) {
        // The taken pawn shares the mover's row and the target's column. With White at the bottom,
        // exd6 goes from id 29 (row 4) to id 20 (column 4), so the pawn is on (4 - 1) * 8 + 4 =
        // 28, which is d5.
        const int taken = (rowOf(from) - 1) * 8 + columnOf(target);
        record.lr = rowOf(taken);
        record.lc = columnOf(taken);
        record.lf = m_board.piece[taken].f;
        record.lrr = rowOf(taken);
        record.lcc = columnOf(taken);
        record.lff = 0;
        setCode(m_game.codes, taken, 0);
        m_board.piece[taken] = PieceEntry{};
    }

    setCode(m_game.codes, from, 0);
    setCode(m_game.codes, target, newCode);
    m_game.lastCells = {rowOf(from), columnOf(from), rowOf(target), columnOf(target)};

    if (promotes) {
        // A promotion replaces the pawn's rule object with a new one, which takes over the side
        // and counts as moved.
        std::shared_ptr<Piece> promoted = newPieceOn(newCode, target, m_whiteBottom);
        promoted->own = mover.piece->own;
        promoted->isNotMoved = false;
        mover = PieceEntry{newCode, promoted};
    } else {
        // The rule object carries its own square id, which has to stay equal to its index in the
        // board's table.
        mover.piece->id = target;
        mover.piece->isNotMoved = false;
    }
    m_board.piece[target] = mover;
    m_board.piece[from] = PieceEntry{};

    if (shape.kind == Kind::PawnPush) {
        Piece& pawn = *mover.piece;
        pawn.isReadyToTaking = false;
        // Two rows are 16 ids apart: e2 to e4 with White at the bottom is 53 to 37. The pawn is
        // marked only if an enemy pawn stands next to it, here on 36 or 38.
        if (std::abs(target - from) == 16) {
            for (int beside : {target - 1, target + 1}) {
                // Double steps end on rows 4 and 5, ids 25 to 40. The row test stops wrapping at
                // the edge: beside 33, the first square of row 5, lies 32, the last of row 4.
                if (beside < 25 || beside > 40 || rowOf(beside) != rowOf(target))
                    continue;
                const PieceEntry& other = m_board.piece[beside];
                if (isPawnCode(other.f) && other.piece && other.piece->own != pawn.own) {
                    pawn.isReadyToTaking = true;
                    m_markPly = ply;
                }
            }
        }
    }
    // Asked last, when the board already holds the new position; after a promotion it is the new
    // piece that is asked.
    record.checkLocationId = mover.piece->checkLocationId(m_board);
}

// The squares are looked up by name, so both orientations work: e1 is id 61 with White at the
// bottom and id 4 with Black there. The king fills the record's main fields and the rook the
// second set.
void Resolution::castle(bool shortSide, PlyRecord& record)
{
    const char rank = m_whiteToMove ? '1' : '8';
    const int kingFrom = m_board.squareOf('e', rank);
    const int kingTo = m_board.squareOf(shortSide ? 'g' : 'c', rank);
    const int rookFrom = m_board.squareOf(shortSide ? 'h' : 'a', rank);
    const int rookTo = m_board.squareOf(shortSide ? 'f' : 'd', rank);
    const int kingCode = m_whiteToMove ? WhiteKing : BlackKing;
    const int rookCode = m_whiteToMove ? WhiteRook : BlackRook;
    // Tested before anything is written, so a failed castling leaves record, board and codes
    // untouched.
    if (m_board.piece[kingFrom].f != kingCode || m_board.piece[rookFrom].f != rookCode
        || !m_board.piece[kingFrom].piece || !m_board.piece[rookFrom].piece)
        return;

    record.r = rowOf(kingFrom);
    record.c = columnOf(kingFrom);
    record.f = kingCode;
    record.rr = rowOf(kingTo);
    record.cc = columnOf(kingTo);
    record.ff = 0;
    record.lr = rowOf(rookFrom);
    record.lc = columnOf(rookFrom);
    record.lf = rookCode;
    record.lrr = rowOf(rookTo);
    record.lcc = columnOf(rookTo);
    record.lff = 0;

    for (int sq : {kingFrom, rookFrom})
        setCode(m_game.codes, sq, 0);
    setCode(m_game.codes, kingTo, kingCode);
    setCode(m_game.codes, rookTo, rookCode);
    m_game.lastCells = {rowOf(kingFrom), columnOf(kingFrom), rowOf(kingTo), columnOf(kingTo)};

    // Both entries are copied before the loop empties their squares.
    const PieceEntry king = m_board.piece[kingFrom];
    const PieceEntry rook = m_board.piece[rookFrom];
    for (auto [entry, fromSq, toSq] : {std::tuple{king, kingFrom, kingTo}, std::tuple{rook, rookFrom, rookTo}}) {
        entry.piece->id = toSq;
        entry.piece->isNotMoved = false;
        m_board.piece[fromSq] = PieceEntry{};
        m_board.piece[toSq] = entry;
    }
    // Comes after the loop so that the rook's new square counts as well.
    record.checkLocationId = king.piece->checkLocationId(m_board);
}

void Resolution::clearMarks()
{
    for (int sq = 1; sq <= 64; ++sq) {
        if (m_board.piece[sq].piece)
            m_board.piece[sq].piece->isReadyToTaking = false;
    }
}

} // namespace

char ModelBoard::fileOf(int column) const { return fileLetter(column, whiteBottom); }

char ModelBoard::rankOf(int row) const { return rankDigit(row, whiteBottom); }

// Rank 1 is row 8 with White at the bottom and row 1 with Black there.
int ModelBoard::rowOfRank(char digit) const
{
    if (digit < '1' || digit > '8')
        return 0;
    return whiteBottom ? 9 - (digit - '0') : digit - '0';
}

// File c is column 3 with White at the bottom and column 6 with Black there.
int ModelBoard::columnOfFile(char letter) const
{
    if (letter < 'a' || letter > 'h')
        return 0;
    return whiteBottom ? letter - 'a' + 1 : 'h' - letter + 1;
}

// The square e4 is (5 - 1) * 8 + 5 = 37 with White at the bottom and (4 - 1) * 8 + 4 = 28 with
// Black there. Valid ids start at 1, which leaves 0 free as the answer for no square.
int ModelBoard::squareOf(char letter, char digit) const
{
    const int row = rowOfRank(digit);
    const int column = columnOfFile(letter);
    return row && column ? (row - 1) * 8 + column : 0;
}

CodeMatrix createModelBoard(ModelBoard& board, bool whiteBottom)
{
    resetModelBoard(board, whiteBottom);
    const CodeMatrix codes = startMatrix(whiteBottom);
    for (int id = 1; id <= 64; ++id) {
        const int code = codeAt(codes, id);
        board.piece[size_t(id)] = code ? PieceEntry{code, newPieceOn(code, id, whiteBottom)} : PieceEntry{};
    }
    return codes;
}

// A FEN of blanks alone counts as empty. Later fields may be missing: value() then gives an empty
// string, which means no castling text and no en passant square.
CodeMatrix createModelBoard(ModelBoard& board, bool whiteBottom, const QString& fen)
{
    const QStringList fields = fen.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return createModelBoard(board, whiteBottom);
    resetModelBoard(board, whiteBottom);
    const CodeMatrix codes = placementToCodes(fields[0], whiteBottom, Unreached::Empty);
    const QString castling = fields.value(2);
    for (int id = 1; id <= 64; ++id) {
        const int code = codeAt(codes, id);
        if (!code) {
            board.piece[size_t(id)] = PieceEntry{};
            continue;
        }
        std::shared_ptr<Piece> piece = newPieceOn(code, id, whiteBottom);
        const auto& [file, rank] = board.notation[size_t(id)];
        piece->isNotMoved = unmovedInFen(code, file, rank, castling);
        board.piece[size_t(id)] = PieceEntry{code, piece};
    }
    // The en passant square names the square a pawn passed: that pawn stands
    // one rank further on.
    const QString passed = fields.value(3);
    // The usual "-" has one character and is skipped here.
    if (passed.size() == 2) {
        const char file = passed[0].toLatin1();
        const char rank = passed[1].toLatin1();
        // "e3" marks a white pawn on e4, "d6" a black one on d5; another rank gives no square. The
        // mark is set only if that pawn really stands there.
        const char pawnRank = rank == '3' ? '4' : rank == '6' ? '5' : 0;
        const int pawnCode = rank == '3' ? WhitePawn : BlackPawn;
        const int sq = pawnRank ? board.squareOf(file, pawnRank) : 0;
        if (sq && board.piece[size_t(sq)].f == pawnCode && board.piece[size_t(sq)].piece)
            board.piece[size_t(sq)].piece->isReadyToTaking = true;
    }
    return codes;
}

ResolvedGame resolveMoves(ModelBoard& board, const QString& moves, const QString& pgn, bool whiteBottom,
                          const QString& initialFen)
{
    Resolution resolution(board, whiteBottom, initialFen);
    resolution.resolveAll(moves, pgn);
    return resolution.take();
}

QString plyMoveText(const PlyRecord& ply, bool whiteBottom)
{
    if (!ply.hasCells())
        return QString();
    const auto inRange = [](int v) { return v >= 1 && v <= 8; };
    // The fields are public and may hold anything, so values off the board give an empty text, not
    // a made-up square name.
    if (!inRange(*ply.r) || !inRange(*ply.c) || !inRange(*ply.rr) || !inRange(*ply.cc))
        return QString();
    const auto square = [&](int row, int column) {
        return QString(QChar(fileLetter(column, whiteBottom))) + QChar(rankDigit(row, whiteBottom));
    };
    QString text = square(*ply.r, *ply.c) + square(*ply.rr, *ply.cc);
    // A promotion adds the new piece's kind in lower case.
    const QChar kind = QChar::fromLatin1(ply.n ? letterOfCode(*ply.n) : '\0').toLower();
    // Without a promotion, kind is the null character, which is not among the four letters, so
    // nothing is added.
    if (QLatin1String("nrbq").contains(kind))
        text += kind;
    return text;
}

namespace {

// The comment whose "clk " starts at `at`: H:MM:SS with up to four hour
// digits; a fraction of a second is cut.
ClockReading clockAt(const QString& pgn, qsizetype at)
{
    ClockReading reading;
    qsizetype k = at + 4;
    // Reads at most maxDigits digits from k onwards and returns how many it found. The test
    // against 128 is needed because isDigit also accepts digits of other scripts, for which
    // subtracting '0' gives no digit value.
    const auto number = [&](int maxDigits, int& value) {
        int digits = 0;
        value = 0;
        while (k < pgn.size() && pgn[k].isDigit() && pgn[k].unicode() < 128 && digits < maxDigits) {
            value = value * 10 + (pgn[k].unicode() - '0');
            ++k;
            ++digits;
        }
        return digits;
    };
    const auto colon = [&] {
        if (k < pgn.size() && pgn[k] == QLatin1Char(':')) {
            ++k;
            return true;
        }
        return false;
    };
    int hours = 0, minutes = 0, seconds = 0;
    // The calls must run in this order, as each moves k past what it has read. Hours need at least
    // one digit, minutes and seconds exactly two; any failure returns the empty reading.
    if (!number(4, hours) || !colon() || number(2, minutes) != 2 || !colon() || number(2, seconds) != 2
        || minutes > 59 || seconds > 59)
        return reading;
    // "1:05:09" gives 3909 seconds and the text "65:09".
    reading.seconds = hours * 3600 + minutes * 60 + seconds;
    reading.text = QStringLiteral("%1:%2")
                       .arg(reading.seconds / 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds, 2, 10, QLatin1Char('0'));
    return reading;
}

} // namespace

std::vector<ClockReading> readClocks(const QString& pgn, size_t count)
{
    // Every search goes on from the comment found before, and the first one
    // that finds nothing ends the reading: no part of the text is read twice.
    std::vector<ClockReading> readings;
    qsizetype from = 0;
    while (readings.size() < count) {
        const qsizetype at = pgn.indexOf(QLatin1String("clk "), from);
        if (at < 0)
            break;
        // An unreadable comment is added too, or every later clock would slip to the wrong ply.
        readings.push_back(clockAt(pgn, at));
        from = at + 1;
    }
    return readings;
}
