#pragma once
// The two-player board: the side to move picks its pieces whatever their
// colour, every move is reported, the top side can be drawn from the
// upside-down set (hh and AutoRotate 0) or all pieces turned toward the side
// to move (AutoRotate 1), and a take-back removes one half-move from the
// board, from OfflineMovesHH and from the position engine. No premove, no
// hand, no sound of its own.
#include "game.h"

class BoardViewHH : public BoardView {
public:
    // Chooses the image set anew and re-makes every piece image, unturned.
    void setPieces();
    // Turns every piece image toward the side to move (0 or 180 degrees).
    void flip();
    void flipDown(); // all to 0 degrees
    void flipUp();   // all to 180 degrees

    static BoardViewHH* create(display::Group* parent, BoardListener listener, const BoardOptions& options);

protected:
    using BoardView::BoardView;
    bool hasHand() const override { return false; }
    bool hasPremove() const override { return false; }
    bool canSelect(int id) const override;
    int slideTime(const MoveChange& change) const override;
    bool reportsMove(const MoveChange&) const override { return true; }
    bool keepsTopMove() const override { return true; }
    void afterSlide(int serial, int to) override;
    void afterPastMove() override;
    void afterReplay() override;
    QString imageName(int code) const override;
    int undoHalfMoves() const override { return 1; }
    Slot storedMovesSlot() const override { return Slot::OfflineMovesHH; }
    void markCheckAfterUndo(int rememberedFrom) override;

private:
    void turnAll(double degrees);
    void turnAllAtOnce(double degrees);
    double sideToMoveDegrees() const; // the turn toward the side to move
    bool m_upsideDownTop = false; // the image table of this moment
};

namespace gameHH {
inline BoardViewHH* newBoard(display::Group* parent, BoardListener listener, const BoardOptions& options)
{
    return BoardViewHH::create(parent, std::move(listener), options);
}
} // namespace gameHH
