/*
 * Places the shared title line and the area beneath it, working from the safe area and
 * config::squareUnit(). The line is one square high; body() starts where it ends, so a change of
 * the line's height must be made in both places.
 */
#include "titleBar.h"

#include "config.h"
#include "functions.h"

#include <cmath>

namespace titlebar {
namespace {
constexpr double PressedGrey = 0.5;
constexpr double LabelAlpha = 0.8;
} // namespace

QRectF body()
{
    // With a safe area from 0 to 480 and a square of 40, the body starts at 40 and is 440 high.
    const double top = config::safeY() + config::squareUnit();
    return QRectF(config::safeX(), top, config::safeWidth(), config::safeY() + config::safeHeight() - top);
}

widgets::Button* newCellButton(display::Group* parent, const QString& label, double x, std::function<void()> onRelease)
{
    // One square gives the cell's width, height and vertical centre, so it fills the line from top
    // to bottom. Both fills are black, so a press shows only in the label's grey.
    const double c = config::squareUnit();
    return widgets::newButton(parent, {.label = label,
                                       .x = x,
                                       .y = config::safeY() + c / 2,
                                       .width = c,
                                       .height = c,
                                       .shape = widgets::ButtonOptions::Shape::Rect,
                                       .fillDefault = {0, 0, 0, 1},
                                       .fillOver = {0, 0, 0, 1},
                                       .fontSize = std::ceil(c / 2),
                                       .labelDefault = {1, 1, 1, 1},
                                       .labelOver = display::grey(PressedGrey),
                                       .onRelease = std::move(onRelease)});
}

widgets::Button* newBackButton(display::Group* parent, std::function<void()> onBack)
{
    // Half a square in from the left edge puts the cell flush with the corner.
    return newCellButton(parent, QStringLiteral("←"), config::safeX() + config::squareUnit() / 2, std::move(onBack));
}

display::Text* newTitle(display::Group* parent, const QString& text)
{
    const double c = config::squareUnit();
    display::Text* t = display::newText(parent, text, config::safeX() + config::safeWidth() / 2,
                                        config::safeY() + c / 2, display::SystemFont, std::ceil(c / 3));
    t->setColor(colorOf(whiteColor()));
    return t;
}

display::Text* newLeftText(display::Group* parent, const QString& text, double x, double y, double size)
{
    display::Text* t = display::newText(parent, text, x, y, display::SystemFont, size, 0, display::Align::Left);
    // The anchor moves to the left edge's middle first; setting the position again then makes x
    // the text's start rather than its centre.
    t->setAnchor(0, 0.5);
    t->setPosition(x, y);
    t->setColor({1, 1, 1, LabelAlpha});
    return t;
}

} // namespace titlebar
