#pragma once
// The online game screen's look: sizes, the buttons with their grey twins,
// the banners and the clock colours.
#include "widgets.h"

#include <QString>
#include <functional>

namespace menulook {

// Sizes in squares are of c: config::squareUnit(), one eighth of the safe width.

// Rows below the screen centre, in squares.
inline constexpr double MenuRow = 5.0;
// The player rows and their clocks, above and below the centre, in squares.
inline constexpr double RowOffset = 4.5;
// A rating change stands this many content units right of its rating.
inline constexpr double ChangeGap = 5;

double textSize();    // ceil(c / 3)
double safeCentreX(); // the horizontal centre of the safe area
qint64 nowSeconds();  // whole seconds of the app's clock

// A button of the game screen, centred at (x, y); over a grey twin when
// `twin` (the twin takes no touches and shows when the live one is hidden).
widgets::TwinButton newGameButton(display::Group* parent, const QString& label, double x, double y, double w,
                                  double h, const QString& font, double fontSize, std::function<void()> onRelease,
                                  bool twin);
// A rounded black banner with a white outline and a centred text.
display::Group* newBanner(display::Group* parent, double x, double y, double w, double h, const QString& text);
void setBannerText(display::Group* banner, const QString& text);
QString bannerText(display::Group* banner);
// The running clock: dark green, opaque white text; waiting: dark grey, white at half.
void setClockLook(display::Rect* box, display::Text* text, bool running);

} // namespace menulook
