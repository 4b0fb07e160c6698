/*
 * Builds the pieces of the start screens from the widget and display libraries, with sizes derived
 * from config::squareUnit() so that they scale with the safe area. The buttons hand an options
 * record to widgets::newButton. The texts go through newScreenText, which sets the shared font
 * size and colour, and the account block adds left alignment on top of that. The functions keep no
 * state; the parent group and the returned pointers are all that links the pieces.
 */
#include "startbar.h"

#include "L10n.h"
#include "config.h"
#include "functions.h"
#include "globals.h"

#include <cmath>

namespace startbar {
namespace {

constexpr double BrownHeight = 0.7;
constexpr double BrownRadius = 4;
constexpr double PressedAlpha = 0.5;
constexpr double PressedLabelGrey = 0.7;
constexpr double TextAlpha = 0.8;
constexpr double VersionPressedGrey = 0.5;
constexpr double BlockLeft = 0.5;  // in c, from the safe area's left edge
constexpr double NameRow = 1.0;    // in c, below the safe area's top
constexpr double RatingRow = 1.5;
constexpr double ValueGap = 10;    // content units

// Goes through newScreenText for the shared look, then moves the anchor to the middle of the left
// edge. The position is set again after the anchor, so that x is where the text begins, whatever
// its width.
display::Text* leftText(display::Group* parent, const QString& text, double x, double y)
{
    display::Text* t = newScreenText(parent, text, x, y, 0, display::Align::Left);
    t->setAnchor(0, 0.5);
    t->setPosition(x, y);
    return t;
}

} // namespace

// With a square of 40 units, belowCentre(-1.5) is 60 units above the centre.
double belowCentre(double squares) { return config::CenterY + squares * config::squareUnit(); }

widgets::Button* newBrownButton(display::Group* parent, const QString& label, double x, double y,
                                double widthSquares, std::function<void()> onRelease)
{
    // The label is passed on as given, so a caller that wants it translated does that first. The
    // pressed state changes both fill and label: the fill drops to half opacity and the label
    // turns from black to grey.
    return widgets::newButton(parent, {.label = label,
                                       .x = x,
                                       .y = y,
                                       .width = widthSquares * config::squareUnit(),
                                       .height = BrownHeight * config::squareUnit(),
                                       .shape = widgets::ButtonOptions::Shape::RoundedRect,
                                       .cornerRadius = BrownRadius,
                                       .fillDefault = colorOf(whiteColor()),
                                       .fillOver = colorOf(whiteColor(), PressedAlpha),
                                       .fontSize = textSize(),
                                       .labelDefault = colorOf(blackColor()),
                                       .labelOver = display::grey(PressedLabelGrey),
                                       .emboss = true,
                                       .onRelease = std::move(onRelease)});
}

widgets::Button* newVersionBar(display::Group* parent)
{
    // Serves as font size and as half the bar's height. A square of 40 gives 10: the bar is 20
    // high with its centre 10 above the safe area's bottom, so its lower edge meets that bottom
    // exactly.
    const double size = std::ceil(config::squareUnit() / 4.0);
    return widgets::newButton(parent, {.label = AppInfo,
                                       .x = config::CenterX,
                                       .y = config::safeY() + config::safeHeight() - size,
                                       .width = config::safeWidth(),
                                       .height = 2 * size,
                                       .shape = widgets::ButtonOptions::Shape::Rect,
                                       .fillDefault = {0, 0, 0, 1},
                                       .fillOver = {0, 0, 0, 1},
                                       .fontSize = size,
                                       .labelDefault = {1, 1, 1, TextAlpha},
                                       .labelOver = display::grey(VersionPressedGrey)});
}

display::Text* newScreenText(display::Group* parent, const QString& text, double x, double y,
                             double wrapWidth, display::Align align)
{
    display::Text* t = display::newText(parent, text, x, y, display::SystemFont, textSize(), wrapWidth, align);
    t->setColor({1, 1, 1, TextAlpha});
    return t;
}

AccountBlock newAccountBlock(display::Group* parent, const QString& name, const QString& rating)
{
    const double c = config::squareUnit();
    const double left = config::safeX() + BlockLeft * c;
    const double nameY = config::safeY() + NameRow * c;
    const double ratingY = config::safeY() + RatingRow * c;
    display::Text* nameLabel = leftText(parent, runText(QStringLiteral("Name")) + QLatin1Char(':'), left, nameY);
    display::Text* ratingLabel = leftText(parent, runText(QStringLiteral("Rating")) + QLatin1Char(':'), left, ratingY);
    // The rating label must exist before this line, since its measured width, which changes with
    // the language, places both values. With left at 20 and a label 60 wide, the values start at
    // 90.
    const double valueX = left + ratingLabel->width() + ValueGap;
    AccountBlock block;
    block.name = leftText(parent, name, valueX, nameY);
    // Replaces the 0.8 white that newScreenText gave, so the values stand out from their labels.
    block.name->setColor({1, 1, 1, 1});
    block.rating = leftText(parent, rating, valueX, ratingY);
    block.rating->setColor(colorOf(whiteColor()));
    block.nameLabel = nameLabel;
    block.ratingLabel = ratingLabel;
    return block;
}

} // namespace startbar
