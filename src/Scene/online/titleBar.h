#pragma once
// The title line that the top-10, settings, language and about screens share:
// the back control "←" in the top-left corner and the centred title.
#include "widgets.h"

#include <QRectF>
#include <QString>
#include <functional>

namespace titlebar {

// c below: config::squareUnit(), one eighth of the safe width.

// Below the title bar: across the safe width, from c under the top of the
// safe area to its bottom (where the screens' scroll and table views lie).
QRectF body();

// "←": a black c x c square whose centre lies c / 2 right of and below the
// safe area's top-left corner, a white arrow at ceil(c / 2), grey while
// pressed; acts when a touch on it ends.
widgets::Button* newBackButton(display::Group* parent, std::function<void()> onBack);
// A control of the same look on the title line, centred at x.
widgets::Button* newCellButton(display::Group* parent, const QString& label, double x, std::function<void()> onRelease);
// The title, centred across the safe width on the back control's line, at
// ceil(c / 3) in the title colour.
display::Text* newTitle(display::Group* parent, const QString& text);

// A text left-aligned at x, centred on y, in the system font at size, white
// at 80 % unless coloured later (row labels).
display::Text* newLeftText(display::Group* parent, const QString& text, double x, double y, double size);

} // namespace titlebar
