/*
 * Turns a move text into four cell digits, the digits into two square centres, and draws a line
 * between them with a triangle turned along it. Sizes are fractions of a square, so the arrow
 * scales with the board. The digits are checked before the group is made, so a refused text leaves
 * nothing in parent.
 */
#include "arrow.h"

#include "display.h"
#include "functions.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double LineWidth = 1.0 / 10;    // of a square
constexpr double OutlineWidth = 1.0 / 20; // of a square
constexpr double TipHalfWidth = 1.0 / 10;
constexpr double TipLength = 1.0 / 10;
constexpr double TipBase = 1.0 / 9;
const display::Color PureRed{1, 0, 0, 1};

} // namespace

display::Group* drawBestMoveArrow(display::Group* parent, const QString& move, bool white, double square,
                                  double centreX, double centreY)
{
    const QString cells = rowColumn(white, move);
    if (cells.size() != 4)
        return nullptr;
    for (QChar c : cells) {
        if (c < QLatin1Char('1') || c > QLatin1Char('8'))
            return nullptr;
    }
    // Digits 0 and 2 are columns, 1 and 3 rows. 4.5 is the middle of 1 to 8: with 100-unit squares
    // a 5 lies 50 past the centre.
    const auto cellX = [&](int i) { return centreX + (cells.at(i).digitValue() - 4.5) * square; };
    const auto cellY = [&](int i) { return centreY + (cells.at(i).digitValue() - 4.5) * square; };
    const double x1 = cellX(0), y1 = cellY(1), x2 = cellX(2), y2 = cellY(3);

    auto* group = display::newGroup(parent);
    auto* line = display::newLine(group, x1, y1, x2, y2);
    line->setColor(PureRed);
    line->setStrokeWidth(LineWidth * square);

    // Corners are relative to the to-square's centre. y grows downwards, hence the minus in the
    // atan2 below: a move straight up turns the tip by 0 degrees, one to the right by 90.
    const QVector<QPointF> corners = {{0, -TipLength * square},
                                      {TipHalfWidth * square, TipBase * square},
                                      {-TipHalfWidth * square, TipBase * square}};
    auto* tip = display::newPolygon(group, x2, y2, corners);
    tip->setFillColor(PureRed);
    tip->setStrokeColor(PureRed);
    tip->setStrokeWidth(OutlineWidth * square);
    // The first corner points up before turning; turn it along the line.
    tip->setRotation(std::atan2(x2 - x1, -(y2 - y1)) * 180 / std::numbers::pi);
    return group;
}
