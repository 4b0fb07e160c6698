/*
 * Fits the shared board to two players who take turns on it. The hooks for a finished slide, a
 * past move, a replay and a take-back draw check marks or turn the images, and the turn happens
 * only when AutoRotate is 1. The angle is read from player.current at that moment, so the model
 * must have switched sides before a hook runs. With AutoRotate 0 and the hh option, the top side
 * gets other image names instead.
 */
#include "gameHH.h"

#include "chessengine_brask.h"
#include "globals.h"
#include "game_motion.h"
#include "transition.h"

namespace {

constexpr int SlideMs = 50;
constexpr int TurnMs = 300;

} // namespace

BoardViewHH* BoardViewHH::create(display::Group* parent, BoardListener listener, const BoardOptions& options)
{
    auto* board = new BoardViewHH(std::move(listener), options);
    // Set before build, so that image names asked for from here on already follow this choice.
    board->m_upsideDownTop = options.hh && AutoRotate == 0;
    board->build(parent);
    if (AutoRotate == 1)
        board->flip();
    return board;
}

QString BoardViewHH::imageName(int code) const
{
    const QString plain = BoardView::imageName(code);
    return m_upsideDownTop && isTopCode(code) ? QStringLiteral("H") + plain : plain;
}

bool BoardViewHH::canSelect(int id) const
{
    // own is true for the bottom side and current is true on its turn, so equality picks the
    // mover's pieces for either side. The empty test comes first because own is read through the
    // rule object.
    return !piece[id].empty() && piece[id].piece->own == player.current;
}

int BoardViewHH::slideTime(const MoveChange& change) const
{
    return change.promotion ? 0 : SlideMs;
}

void BoardViewHH::afterSlide(int serial, int to)
{
    if (serial == moveSerial())
        markCheckOf(to);
    if (AutoRotate == 1)
        flip();
}

void BoardViewHH::afterPastMove()
{
    // A replay turns the pieces once, at its end.
    if (AutoRotate == 1 && !replaying())
        flip();
}

void BoardViewHH::afterReplay()
{
    if (AutoRotate == 1)
        turnAllAtOnce(sideToMoveDegrees());
}

void BoardViewHH::markCheckAfterUndo(int rememberedFrom)
{
    markCheckOf(rememberedFrom);
    if (!state.empty())
        markCheckOf(state.back().to.id);
    if (AutoRotate == 1)
        flip();
}

void BoardViewHH::setPieces()
{
    m_upsideDownTop = m_options.hh && AutoRotate == 0;
    for (int id = 1; id <= 64; ++id) {
        if (auto* old = pieceImage(id)) {
            old->removeSelf();
            replaceImage(id, newPieceImage(piece[id].f, centreX(id), centreY(id)));
        }
    }
    eraseColors();
}

void BoardViewHH::turnAll(double degrees)
{
    for (int id = 1; id <= 64; ++id) {
        if (auto* img = pieceImage(id))
            gamemotion::turn(img, degrees, TurnMs);
    }
}

void BoardViewHH::turnAllAtOnce(double degrees)
{
    for (int id = 1; id <= 64; ++id) {
        if (auto* img = pieceImage(id)) {
            transition::cancel(img); // a turn still running would undo this one
            img->setRotation(degrees);
        }
    }
}

double BoardViewHH::sideToMoveDegrees() const
{
    // A true current means the bottom side is to move, and its pieces stand unturned.
    return player.current ? 0 : 180;
}

void BoardViewHH::flip()
{
    turnAll(sideToMoveDegrees());
}

void BoardViewHH::flipDown()
{
    turnAll(0);
}

void BoardViewHH::flipUp()
{
    turnAll(180);
}
