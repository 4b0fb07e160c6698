/*
 * Builds the puzzle board and sets its timing: a promotion takes no slide time, and a slide's
 * check mark is skipped if the move serial has changed before the slide ends.
 */
#include "gamePZ.h"

namespace {

constexpr int SlideMs = 200;

} // namespace

BoardViewPZ* BoardViewPZ::create(display::Group* parent, BoardListener listener, const BoardOptions& options)
{
    auto* board = new BoardViewPZ(std::move(listener), options);
    board->build(parent);
    return board;
}

int BoardViewPZ::slideTime(const MoveChange& change) const
{
    return change.promotion ? 0 : SlideMs;
}

void BoardViewPZ::afterSlide(int serial, int to)
{
    if (serial == moveSerial())
        markCheckOf(to);
}

void BoardViewPZ::markCheckAfterUndo(int rememberedFrom)
{
    markCheckOf(rememberedFrom);
    if (!state.empty())
        markCheckOf(state.back().to.id);
}
