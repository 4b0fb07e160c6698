// The take-back: the board's half-moves back, the stored list and the engine.
#include "game.h"

#include "chessengine_brask.h"
#include "game_motion.h"
#include "globals.h"

namespace {

// Milliseconds that the moved piece's image takes to slide back to its starting square.
constexpr int UndoSlideMs = 200;
constexpr int FadeInMs = 200;

} // namespace

void BoardView::undoMove()
{
    if (state.empty())
        return;
    myMove.clear();
    lastMove.clear();
    if (m_premoveId)
        spaceColorizeOrigin(m_premoveId);
    m_premoveId = 0;
    // Read before the loop, because the take-backs shrink state and this record may be gone when
    // markCheckAfterUndo needs it.
    const int rememberedFrom = state.back().from.id;
    for (int k = 0; k < undoHalfMoves() && !state.empty(); ++k) {
        // Taken before takeBackOne changes state. When this was the only record, afterTakeBack
        // stores an empty text instead of cutting one move off.
        const bool wasOnly = state.size() == 1;
        takeBackOne();
        afterTakeBack(wasOnly);
    }
    markCheckAfterUndo(rememberedFrom);
}

void BoardView::takeBackOne()
{
    ++m_serial;
    const auto change = takeBack();
    if (!change)
        return;
    // The images on the move's squares go; what the record holds comes back.
    for (int id : {change->to, change->to2}) {
        if (id && m_image[id]) {
            m_image[id]->removeSelf();
            m_image[id] = nullptr;
        }
    }
    // takeBack has already restored the piece array, so piece[from] is the piece that moved. Its
    // image starts on the target square but is entered under from at once, while the slide still
    // runs.
    auto* mover = newPieceImage(piece[change->from].f, centreX(change->to), centreY(change->to));
    m_image[change->from] = mover;
    gamemotion::slide(mover, centreX(change->from), centreY(change->from), UndoSlideMs, gamemotion::Curve::InOutCirc);
    if (change->capturedBack) {
        auto* back = newPieceImage(piece[change->to].f, centreX(change->to), centreY(change->to));
        back->setAlpha(0);
        gamemotion::fade(back, 1, FadeInMs);
        m_image[change->to] = back;
    }
    if (change->from2) {
        if (m_image[change->from2])
            m_image[change->from2]->removeSelf();
        m_image[change->from2] = newPieceImage(piece[change->from2].f, centreX(change->from2), centreY(change->from2));
    }

    eraseColors();
    spaceColorizeOrigin(change->from);
    spaceColorizeOrigin(change->to);
    // The previous move's squares are painted last. If the move taken back was a recapture,
    // change->to equals lastTo, and the earlier calls would otherwise have the final say on that
    // square.
    if (change->lastFrom) {
        spaceColorize(change->lastFrom);
        spaceColorize(change->lastTo);
    }
    for (int id = 1; id <= 64; ++id) {
        if (isCheckMark[id])
            hideMarker(id);
    }
    checkId = 0;
}

void BoardView::afterTakeBack(bool wasOnly)
{
    const Slot slot = storedMovesSlot();
    const QString& stored = *slotRow(slot).textGlobal;
    changeSetting(slot, wasOnly ? QString() : game::cutLastMove(stored));
    if (!UnmakeEngineMoves.isEmpty())
        UnmakeEngineMove();
}

void BoardView::markCheckAfterUndo(int rememberedFrom)
{
    markCheckOf(rememberedFrom);
}
