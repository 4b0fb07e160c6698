#pragma once
// The interactive chess board (module game: the online game and the game
// against the computer) and the base of the two-player board (gameHH) and the
// puzzle board (gamePZ), which change only what differs.
//
// Use from a host screen:
//   BoardOptions o;
//   o.white = OfflineAiSide == "white";           // white drawn at the bottom
//   o.width = config::squareUnit();               // one square
//   o.marginX = config::safeX();
//   o.marginY = config::CenterY - 4.5 * o.width;
//   o.fonts = {display::SystemFont, display::SystemFontBold}; // labels: the second
//   BoardView* board = game::newBoard(view, [](const BoardStatus& s) {
//       if (!s.move.isEmpty()) { /* the user's move: MakeEngineMove, store... */ }
//   }, o);
//   board->replayMoves(stored, [](const QString& m) { return MakeEngineMove(m); }); // a stored game
//   board->hasPastMove("e2e4");   // one stored move: placed at once, not reported
//   board->hasMove("e7e5");       // the other side's move: animated
//   if (board->lastId > 0 && board->piece[board->lastId].piece)
//       board->piece[board->lastId].piece->checkLocations(*board); // after hasPastMove alone
//   board->undoMove();            // game: two half-moves (also OfflineMoves and the engine)
//   board->player.finishGame = true; // taps are ignored from now on
// The squares are centred on the content centre whatever the margins. The
// board is a display group inside `parent`; removeSelf() ends it.
#include "display.h"
#include "functions.h"
#include "game_model.h"
#include "scenes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct BoardOptions {
    bool white = true;     // white at the bottom
    double width = 96;     // side of one square in content units
    double marginX = 0;    // left edge of the squares before centring
    double marginY = 0;    // top edge of the squares before centring
    double marginC = 0;    // passed by hosts, not read
    QStringList fonts;     // the labels use the second font
    bool paused = false;   // status "paused" instead of "init"
    bool hh = false;       // two-player board: upside-down set for the top side
    QString fen;           // the position the board starts from (placement; the
                           // castling and en-passant fields say what is
                           // allowed); empty: the standard start
};

// What the listener receives: the board's status and the move's coordinate
// text ("" for the call made while the board is built).
struct BoardStatus {
    QString phase;
    QString move;
};
using BoardListener = std::function<void(const BoardStatus&)>;

class BoardView : public display::Group, public BoardModel {
public:
    ~BoardView() override;

    // --- Host interface.
    // Feeds in a move, played with its slide. Ignored when equal to myMove or
    // lastMove; plays nothing when its squares are unknown or equal or its
    // from-square is empty. Activates a premove afterwards.
    void hasMove(const QString& text);
    // Places a stored move at once; not reported, no check mark, no sound.
    // Ignored when equal to lastMove. Sets lastId.
    void hasPastMove(const QString& text);
    // Replays a stored game: each move that `play` accepts (the host makes it
    // on the engine there) is placed at once as by hasPastMove, up to the
    // first it refuses; then the check mark, and the variant's final state
    // set once without animation. Returns the number of moves placed.
    int replayMoves(const QStringList& stored, const std::function<bool(const QString&)>& play);
    // Takes back the board's half-moves (two here; one on the other boards).
    void undoMove();
    // Sets the pieces up again from a FEN (as options.fen): the images, the
    // take-back stack, the marks, the selection and the premove start afresh.
    void setUpFromFen(const QString& fen);

    // --- Inner operations, reachable for hosts and tests.
    void onPieceTap(int id, const QString& phase = QStringLiteral("ended"));
    void locationMove(int to);
    void locationPastMove(int to);
    void updateStatus();
    void eraseColors();
    void spaceColorize(int id);
    void spaceColorizeOrigin(int id);
    void play() { status = QStringLiteral("idle"); }
    void pause() { status = QStringLiteral("paused"); }

    // --- Fields (indexed by square id 1..64, 0 unused).
    std::array<display::Rect*, 65> space{};
    std::array<QPointer<display::DisplayObject>, 65> select{}; // the square's marker
    std::array<bool, 65> isReadyToMove{};  // a target marker shows on the square
    std::array<bool, 65> isCheckMark{};    // the check mark shows on the square
    std::array<bool, 65> isColored{};      // the selected square
    std::array<bool, 65> isBlack{};        // light square
    std::array<display::Text*, 9> letter{}; // rank labels, top to bottom
    std::array<display::Text*, 9> number{}; // file labels, left to right
    struct {
        double width = 0;
    } images;
    QString status;
    QString myMove;   // the last reported (or, on hh/pz, played) move
    QString lastMove; // the last text given to hasMove or hasPastMove
    int lastId = 0;   // to-square of the last replayed move

    // The plain image name of a PieceCode ("bP" ... "wK").
    static QString staticImageName(int code);
    // The image standing on a square (null when empty).
    display::Image* pieceImage(int id) const { return m_image[id]; }
    int selectedId() const { return m_selectedId; }
    int premoveId() const { return m_premoveId; }
    QString promotionLetter() const { return m_promotionLetter; }
    display::Image* handImage() const { return m_hand; }
    double centreX(int id) const;
    double centreY(int id) const;

    // PieceBoard drawing: the target marker and the check mark.
    void drawTargetMarker(int square) override;
    void drawCheckMark(int square) override;

protected:
    BoardView(BoardListener listener, BoardOptions options);
    // Places the board in parent (the stage when null), then makes the hand,
    // the status, the squares with their markers and the pieces of
    // startPosition(); the factories call it once.
    void build(display::Group* parent);

    // --- What the variants change.
    virtual bool hasHand() const { return true; }
    virtual bool hasPremove() const { return true; }
    virtual bool canSelect(int id) const;
    virtual int slideTime(const MoveChange& change) const;
    virtual bool reportsMove(const MoveChange& change) const { return !change.topSide; }
    virtual bool keepsTopMove() const { return false; } // myMove also for top-side moves
    virtual void afterSlide(int serial, int to);
    virtual void afterPastMove() {}
    virtual void afterReplay() {}
    bool replaying() const { return m_replaying; }
    virtual QString imageName(int code) const;
    virtual CodeMatrix startPosition() const;
    virtual void setUpRights();
    virtual int undoHalfMoves() const { return 2; }
    // The stored move list and the engine after one half-move is taken back;
    // `wasOnly`: it was the only one on the stack.
    virtual void afterTakeBack(bool wasOnly);
    // The slot whose stored move list the take-back shortens.
    virtual Slot storedMovesSlot() const { return Slot::OfflineMoves; }
    virtual void markCheckAfterUndo(int rememberedFrom);

    display::Image* newPieceImage(int code, double x, double y);
    void replaceImage(int id, display::Image* img) { m_image[id] = img; }
    void hideMarker(int id);
    void markCheckOf(int square); // checkLocations of the piece on a square
    int moveSerial() const { return m_serial; }

    BoardOptions m_options;

private:
    void createBoard();
    void createPieces();
    bool playFed(const QString& text, bool past);
    void playMoveImages(const MoveChange& change, bool animated);
    void slideHand(int from, int to, int timeMs);
    void activatePremove(int to);
    void takeBackOne();
    void setSquareColor(int id, const Rgb& light, const Rgb& dark);
    // The square under a point of the scene; 0 off the board.
    int squareAt(double x, double y) const;

    BoardListener m_listener;
    std::array<QPointer<display::Image>, 65> m_image{};
    QPointer<display::Image> m_hand;
    int m_selectedId = 1;
    int m_premoveId = 0;
    QString m_promotionLetter;
    int m_serial = 0;
    bool m_replaying = false;
    // Ends with the board: a slide that outlives it then does nothing.
    scenes::Lifetime m_life;
};

namespace game {
// The board of the online game and the game against the computer.
BoardView* newBoard(display::Group* parent, BoardListener listener, const BoardOptions& options);
// The stored move list without its last move ("" when it held one move).
QString cutLastMove(const QString& list);
}
