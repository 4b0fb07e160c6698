// Headless renderings of each board in both orientations with a selection,
// targets, a last move, a check mark and an arrow, checked at sample points.
// The PNGs stay in the build directory for a person to look at.
#include "arrow.h"
#include "playout.h"
#include "transition.h"
#include "view_support.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using Param = std::tuple<Variant, bool>;

class Rendering : public testing::TestWithParam<Param> {};

QColor toQColor(const Rgb& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

// A point near a square's top-left corner, clear of pieces, markers and labels.
QPoint cornerOf(BoardView* b, int id)
{
    const QPointF c = b->space[id]->scenePos();
    return QPoint(int(c.x() - 0.38 * SquareSide), int(c.y() - 0.38 * SquareSide));
}

TEST_P(Rendering, BoardWithSelectionTargetsLastMoveCheckAndArrow)
{
    const auto [variant, white] = GetParam();
    resetGlobals();
    display::resetStage();
    SoundOn = 0;
    OfflineMoves.clear();
    BoardView* b = makeBoard(variant, white, {});
    // The bottom side ends up in check and to move.
    const QStringList moves = white ? QStringList{"d2d4", "e7e6", "e2e4", "f8b4"} : QStringList{"e2e4", "d7d6", "f1b5"};
    for (const QString& m : moves)
        b->hasMove(m);
    ASSERT_TRUE(slidesDone());
    ASSERT_TRUE(waitUntil([] { return transition::runningCount() == 0; }, SlideTimeoutMs)); // the hand has faded out
    const int king = b->squareOf(white ? "e1" : "e8");
    const int pawn = b->squareOf(white ? "c2" : "c7");
    const int block = b->squareOf(white ? "c3" : "c6");
    ASSERT_TRUE(b->player.current);
    b->onPieceTap(pawn);
    ASSERT_TRUE(b->isReadyToMove[block]);
    auto* arrow = drawBestMoveArrow(display::screenLayer(), white ? "g1f3" : "g8f6", white, SquareSide, 384, 512);
    ASSERT_TRUE(arrow);

    QImage image(768, 1024, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        display::scene()->render(&painter, QRectF(0, 0, 768, 1024), QRectF(0, 0, 768, 1024));
    }
    const QString file = QStringLiteral(QUENNET_BINARY_DIR "/board_%1_%2.png")
                             .arg(QLatin1String(variantName(variant)), white ? "white" : "black");
    image.save(file);

    EXPECT_TRUE(near(image.pixelColor(cornerOf(b, king)), toQColor(redColor())));
    const QStringList last = {moves.last().left(2), moves.last().mid(2, 2)};
    for (const QString& name : last) {
        const int id = b->squareOf(name);
        EXPECT_TRUE(near(image.pixelColor(cornerOf(b, id)),
                         toQColor(b->isBlack[id] ? blackMoveGreenColor() : whiteMoveGreenColor()))) << qPrintable(name);
    }
    EXPECT_TRUE(near(image.pixelColor(cornerOf(b, pawn)),
                     toQColor(b->isBlack[pawn] ? blackSelectGreenColor() : whiteSelectGreenColor())));
    const QPointF blockCentre = b->space[block]->scenePos();
    EXPECT_FALSE(near(image.pixelColor(blockCentre.toPoint()), toQColor(b->isBlack[block] ? blackColor() : whiteColor())));
    // Plain squares: the top-left square as drawn is light in either orientation.
    EXPECT_TRUE(near(image.pixelColor(cornerOf(b, 17)), toQColor(blackColor())));
    EXPECT_TRUE(near(image.pixelColor(cornerOf(b, 18)), toQColor(whiteColor())));
    // The arrow's line, between the centres of g1/g8 and f3/f6: pure red.
    const int from = b->squareOf(white ? "g1" : "g8");
    const int to = b->squareOf(white ? "f3" : "f6");
    const QPointF mid = (b->space[from]->scenePos() + b->space[to]->scenePos()) / 2;
    EXPECT_EQ(image.pixelColor(mid.toPoint()), QColor(255, 0, 0));
    const QPointF tip = b->space[to]->scenePos();
    EXPECT_EQ(image.pixelColor(tip.toPoint()), QColor(255, 0, 0));
    display::resetStage();
}

INSTANTIATE_TEST_SUITE_P(Boards, Rendering,
                         testing::Combine(testing::Values(Variant::Game, Variant::TwoPlayer, Variant::Puzzle),
                                          testing::Bool()),
                         [](const auto& p) {
                             return std::string(variantName(std::get<0>(p.param)))
                                 + (std::get<1>(p.param) ? "WhiteAtBottom" : "BlackAtBottom");
                         });

} // namespace
