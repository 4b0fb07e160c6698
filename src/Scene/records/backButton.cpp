/*
 * Builds the back button from the shared cell size and hands the release action on to the widget.
 */
#include "backButton.h"

#include "config.h"
#include "widgets.h"

#include <cmath>

namespace recordsui {

widgets::Button* newBackButton(display::Group* view, std::function<void()> onRelease)
{
    const double cell = config::squareUnit();
    widgets::ButtonOptions b;
    b.label = QStringLiteral("←");
    // Half a cell is added because the position is the button's centre.
    b.x = config::safeX() + cell / 2;
    b.y = config::safeY() + cell / 2;
    b.width = cell;
    b.height = cell;
    b.shape = widgets::ButtonOptions::Shape::Rect;
    b.fontSize = std::ceil(cell / 2);
    b.fillDefault = {0, 0, 0, 1};
    // Same as the resting fill, so only the label's dimming to grey shows a press.
    b.fillOver = {0, 0, 0, 1};
    b.labelDefault = {1, 1, 1, 1};
    b.labelOver = {0.5, 0.5, 0.5, 1};
    b.onRelease = std::move(onRelease);
    return widgets::newButton(view, b);
}

} // namespace recordsui
