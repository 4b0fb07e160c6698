#pragma once
// The position of a board view without its display: the pieces as drawn (in
// either orientation), the square names, the take-back stack and the move
// step. The move step and the take-back say what they change as plain data;
// the board views turn that into image moves. Needs no display, so tests and
// tools can drive it alone.
//
// Unlike ModelBoard, the game records' board in the rules layer that the SAN
// resolver only moves forward, this one is played: coordinate moves with
// their move text, a take-back stack, the side to move and the check after
// every half-move; its square names are texts ("a8"). Both take the codes, the
// start position, the placement reading, a FEN's castling rights and the
// square names from boardFacts.h, and their rule objects from newPieceOn. The
// board views read a FEN's placement with Unreached::StartPieces, the game
// records with Unreached::Empty.
#include "piece.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// One square of a take-back record: the square, what stood there before the
// half-move (code and shared rule object) and its isNotMoved then. id 0: unused.
struct MoveSlot {
    int id = 0;
    PieceEntry piece;
    bool isNotMoved = false;
};
// One half-move: the mover's square, its target, and for castling the rook's
// squares (from2, to2) or for en passant the taken pawn's square (from2).
struct MoveRecord {
    MoveSlot from, to, from2, to2;
};

// What a played move changed.
struct MoveChange {
    int from = 0, to = 0;
    int newCode = 0;          // code now on `to` (the promoted piece's code)
    int capturedSquare = 0;   // square of the piece taken (to, or the en-passant pawn's), 0 none
    int rookFrom = 0, rookTo = 0; // castling
    bool promotion = false;
    QString text;             // coordinate move text, promotion letter included
    bool topSide = false;     // the moved piece is of the colour drawn at the top
};

// What a take-back restored.
struct TakeBackChange {
    int from = 0, to = 0;        // the mover went back from `to` to `from`
    bool capturedBack = false;   // the piece taken on `to` came back
    int from2 = 0;               // a castling rook or en-passant pawn came back here
    int to2 = 0;                 // the castling rook's square was emptied
    int lastFrom = 0, lastTo = 0; // squares of the half-move now newest, 0 none
};

class BoardModel : public PieceBoard {
public:
    // Replaces every piece by those of the matrix; clears the stack, the turn
    // (bottom to move when `white`) and the check.
    void setUp(const CodeMatrix& codes, bool whiteAtBottom);
    // Moved flags from a FEN's rights: castling only for a king and rook on
    // their start squares that the castling field names; a pawn off its home
    // row has no double step; the en-passant field flags the pawn it names.
    void applyFenRights(const QString& fen);

    bool white = true;
    std::array<QString, 65> notation; // "a8" ... in display orientation
    std::vector<MoveRecord> state;    // the take-back stack, oldest first

    int squareOf(const QString& name) const; // 0 when no square has that name
    bool isTopCode(int f) const { return f != NoPiece && isWhiteCode(f) != white; }
    bool isBottomCode(int f) const { return f != NoPiece && isWhiteCode(f) == white; }

    // Plays the piece on `from` to `to` (the caller checked a piece stands
    // there). `promotion` is 'q', 'r', 'n', 'b' or 0 for a queen that the
    // text then names with "q".
    MoveChange playMove(int from, int to, QChar promotion);
    // Takes back the newest half-move; nothing when the stack is empty.
    std::optional<TakeBackChange> takeBack();

    // Legal targets of the piece on a square (empty for an empty square).
    std::vector<int> targetsOf(int square);
    // The codes as drawn.
    CodeMatrix codes() const;
    // The FEN placement field of the position.
    QString placement() const;

private:
    void flagDoubleStep(int to);
    void updateCheck();
};
