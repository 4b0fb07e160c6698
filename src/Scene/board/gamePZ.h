#pragma once
// The puzzle board: set up from a FEN (options.fen), every move slides in
// 200 ms and is reported, tapped or fed in; no premove, hand or sound; a
// take-back removes one half-move from the board alone (the trainer takes it
// back on the engine itself). player.current starts as options.white
// whatever side the FEN gives to move; the host turns it over when needed.
#include "game.h"

class BoardViewPZ : public BoardView {
public:
    static BoardViewPZ* create(display::Group* parent, BoardListener listener, const BoardOptions& options);

protected:
    using BoardView::BoardView;
    bool hasHand() const override { return false; }
    bool hasPremove() const override { return false; }
    int slideTime(const MoveChange& change) const override;
    bool reportsMove(const MoveChange&) const override { return true; }
    bool keepsTopMove() const override { return true; }
    void afterSlide(int serial, int to) override;
    CodeMatrix startPosition() const override
    {
        return placementToCodes(m_options.fen, white, Unreached::StartPieces);
    }
    void setUpRights() override { applyFenRights(m_options.fen); }
    int undoHalfMoves() const override { return 1; }
    void afterTakeBack(bool) override {}
    void markCheckAfterUndo(int rememberedFrom) override;
};

namespace gamePZ {
inline BoardViewPZ* newBoard(display::Group* parent, BoardListener listener, const BoardOptions& options)
{
    return BoardViewPZ::create(parent, std::move(listener), options);
}
} // namespace gamePZ
