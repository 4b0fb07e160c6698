#pragma once
// Move rules of the six piece kinds on a board of 64 square ids (1 is the
// top-left square as drawn, 64 the bottom-right). The rules know nothing of
// colours or orientation: only square ids, PieceCodes and the fields of the
// rule objects. Any board that offers `piece` and `player` (PieceBoard) can
// use them: the interactive boards and the game lists' display-free model.
#include "boardFacts.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Piece;

// Row of a square id, 1 at the top.
inline int squareRow(int id) { return (id + 7) / 8; }
inline int squareColumn(int id) { return id - 8 * (squareRow(id) - 1); }
inline bool onBoard(int id) { return id >= 1 && id <= 64; }

// What stands on a square. The empty marker has no code and no rule object.
// Copies share the rule object (a take-back record keeps the same object).
struct PieceEntry {
    int f = NoPiece;
    std::shared_ptr<Piece> piece;
    bool empty() const { return !piece; }
};

struct PlayerState {
    bool current = true;     // the side drawn at the bottom is to move
    bool currentTime = true; // the bottom side's clock runs
    bool isChecked = false;  // a king is in check; kings offer no castling then
    bool finishGame = false; // the game is over; taps are ignored
};

// The board contract of the rules. `piece` is indexed 1..64 (0 unused).
class PieceBoard {
public:
    virtual ~PieceBoard() = default;

    std::array<PieceEntry, 65> piece;
    PlayerState player;
    int checkId = 0; // square of the king marked in check, 0 for none
    std::vector<std::vector<std::pair<int, int>>> moves; // placement snapshots (checkRepeat)

    // Drawing of the target marker and the check mark; a board that draws
    // overrides them, the model board draws nothing.
    virtual void drawTargetMarker(int square) { (void)square; }
    virtual void drawCheckMark(int square) { (void)square; }
};

class Piece {
public:
    virtual ~Piece() = default;

    int id = 1;       // square id the piece stands on; the board keeps it
    int forward = 1;  // a pawn's step in ids: +1 down as drawn, -1 up (x 8)
    bool own = true;  // belongs to the side drawn at the bottom
    bool isNotMoved = true;
    bool isReadyToTaking = false; // a pawn that may be taken en passant now

    // Pseudo-legal targets (own king's safety not considered), in step order.
    virtual std::vector<int> legalMoves(const PieceBoard& board) const = 0;

    // Legal targets: those of legalMoves that leave the own king unattacked;
    // a king's are sorted ascending and castle only out of, through and into
    // unattacked squares. The board is as it was afterwards.
    std::vector<int> legalLocations(PieceBoard& board) const;
    // Whether target is among legalLocations, asking the rules about that
    // target alone (the game lists' resolver asks this of every candidate).
    bool isLegalLocation(PieceBoard& board, int target) const;
    // Shows each legal target with toggleSelect.
    void moveLocations(PieceBoard& board) const;
    // The square of a king that a piece of this piece's side attacks, else 0.
    int checkLocationId(const PieceBoard& board) const;
    // Marks that king with checkSelect; nothing when there is none.
    void checkLocations(PieceBoard& board) const;
    // Whether, after the piece on `from` went to `to`, a piece whose `own`
    // differs from `mover` attacks a king. Tested in place, then restored.
    bool hasCheck(PieceBoard& board, int from, bool mover, int to) const;

    void toggleSelect(PieceBoard& board, int square) const;
    void checkSelect(PieceBoard& board, int square) const;

    // Threefold repetition of the placement, mate and stalemate of the other
    // side (nothing in the app calls them).
    bool checkRepeat(PieceBoard& board) const;
    bool hasNoMoves(PieceBoard& board) const;
    bool checkMate(PieceBoard& board) const;
    bool checkPat(PieceBoard& board) const;

protected:
    // The legality filter of one pseudo-legal target (inCheckNow: a king's
    // castling starts in check).
    bool keepsTarget(PieceBoard& board, int target, bool isKing, bool inCheckNow) const;

    static constexpr int AnyRow = 99; // a step whose row is not tested

    // The common target test: on the board and not holding an own piece.
    bool canEnter(const PieceBoard& board, int target) const;
    // Adds the targets of up to `reach` steps of `step`; `rowStep` is the row
    // change each step must make (0: stay in the row, AnyRow: not tested).
    void slide(const PieceBoard& board, int step, int rowStep, int reach, std::vector<int>& out) const;
    // The four diagonals and the four straight lines, up to `reach` steps.
    void slideDiagonals(const PieceBoard& board, int reach, std::vector<int>& out) const;
    void slideStraight(const PieceBoard& board, int reach, std::vector<int>& out) const;
};

// Any piece of side `mover`'s opponents attacks a king (the mover's own).
bool kingAttacked(const PieceBoard& board, bool mover);

// A new rule object of the kind of a PieceCode (null for 0 or out of range).
std::shared_ptr<Piece> newPiece(int code);
// The same standing on square `id` of a board drawn with white (true) or black
// at the bottom: `own` when of the bottom side, whose pawns step up.
std::shared_ptr<Piece> newPieceOn(int code, int id, bool whiteBottom);
