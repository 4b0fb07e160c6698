#pragma once
// The SAN move resolver of the game lists: replays a game's SAN move text on a
// display-free ModelBoard, letting the Piece rules decide which piece a move
// means, and writes one PlyRecord per token (cells, codes, castling rook, pawn
// taken en passant, promotion, check, and the clocks of the PGN).
//
// Outside input (move text, PGN) never fails and never reads out of bounds: a
// token that names no legal move resolves nothing, and the next token is the
// other side's.
#include "piece.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// One ply. Every field is absent until the resolver sets it; a token that
// resolved nothing has no move fields (clock and diff may still be there).
// Rows and columns are as drawn (1..8, row 1 the top), codes PieceCodes.
struct PlyRecord {
    std::optional<int> r, c;   // the mover's square (castling: the king's)
    std::optional<int> f;      // the mover's code
    std::optional<int> rr, cc; // the square it goes to
    // The code that stood on (rr, cc), 0 for none; a pawn push or a piece
    // move written without origin or capture ("e4", "Nf3") holds the mover's
    // own code instead, which a take-back reads as nothing taken too.
    std::optional<int> ff;
    std::optional<int> n;      // the promoted piece's code
    // The second piece of a ply: the castling rook, or the pawn taken en
    // passant (whose square stays: lrr, lcc are lr, lc).
    std::optional<int> lr, lc;   // its square
    std::optional<int> lf;       // its code
    std::optional<int> lrr, lcc; // the square it goes to
    std::optional<int> lff;      // what a take-back puts back there: always 0
    std::optional<int> checkLocationId; // king attacked after the ply, 0 none
    std::optional<QString> clock;       // mover's clock after the ply, "MM:SS"
    std::optional<QString> diff;        // "", "-S", "+S" or "0"

    bool hasCells() const { return r && c && rr && cc; }
};

struct ResolvedGame {
    CodeMatrix codes{};              // after the last ply
    std::array<int, 4> lastCells{};  // r, c, rr, cc of the last ply that resolved
    std::vector<PlyRecord> plies;    // one per token
};

// A board table without display in one orientation. Entries hold the code and
// the rule object (PieceBoard); row, column and file letter of an entry are
// those of its square.
//
// Unlike BoardModel, the interactive boards' model in the board layer, it is
// set up only by createModelBoard and changed only by the resolver, which moves
// its pieces forward along a SAN move text: it keeps no take-back stack, side
// to move or check flag, and its square names are a letter and a digit. Both
// take the codes, the start position, the placement reading, a FEN's castling
// rights and the square names from boardFacts.h, and their rule objects from
// newPieceOn. The game records read a FEN's placement with Unreached::Empty,
// the board views with Unreached::StartPieces.
class ModelBoard : public PieceBoard {
public:
    bool whiteBottom = true;
    std::array<std::array<char, 2>, 65> notation{}; // file letter and rank digit by square id

    // File letter of a column, rank digit of a row (orientation table).
    char fileOf(int column) const;
    char rankOf(int row) const;
    // Row of a rank digit and column of a file letter; 0 when not one.
    int rowOfRank(char digit) const;
    int columnOfFile(char letter) const;
    // Square id of a letter and digit; 0 when no square has that name.
    int squareOf(char letter, char digit) const;
};

// Sets the board up in the start position for that orientation and returns a
// new start matrix the caller may change.
CodeMatrix createModelBoard(ModelBoard& board, bool whiteBottom);
// The same from a FEN: its placement, its castling rights (which kings and
// rooks count as unmoved), pawns unmoved on their own second rank, and the
// pawn its en passant square lets be taken. An empty FEN is the start position.
CodeMatrix createModelBoard(ModelBoard& board, bool whiteBottom, const QString& fen);

// Resolves a move text (SAN tokens separated by single blanks) from the start
// position, or from `initialFen` with its side to move when one is given;
// `pgn` (may be empty) gives the plies' clocks. The board is left holding the
// final position.
ResolvedGame resolveMoves(ModelBoard& board, const QString& moves, const QString& pgn, bool whiteBottom,
                          const QString& initialFen = QString());

// The coordinate move text of a resolved ply ("e2e4", castling as the king's
// move, a lower-case promotion letter from `n`); "" for a ply without cells.
QString plyMoveText(const PlyRecord& ply, bool whiteBottom);

// The clock comments of a PGN: the i-th "clk " in the text (headers
// included) is ply i's. A comment that is no time gives an empty text and
// still takes its ply.
struct ClockReading {
    QString text;    // "MM:SS", the minutes of a clock of an hour or more counted whole
    int seconds = 0; // whole time in seconds
};
// The first `count` comments, read in one pass from the start of the text to
// the count-th comment (or the end, when there are fewer).
std::vector<ClockReading> readClocks(const QString& pgn, size_t count);
