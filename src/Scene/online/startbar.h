#pragma once
// What the start screen, the sign-in prompt and the lobby share: the brown
// button, the version bar and the account block. Sizes in squares c:
// config::squareUnit(), one eighth of the safe width.
#include "config.h"
#include "widgets.h"

#include <QString>
#include <functional>

namespace startbar {

inline double textSize() { return config::labelTextSize(); } // screen texts and brown labels
// y of a place given in squares c below (negative: above) the screen centre.
double belowCentre(double squares);

// The brown button, widthSquares c wide and 0.7 c high, centred at (x, y); it
// acts when a touch on it ends.
widgets::Button* newBrownButton(display::Group* parent, const QString& label, double x, double y,
                                double widthSquares, std::function<void()> onRelease);
// The version line on a black bar at the bottom of the safe area; no action.
widgets::Button* newVersionBar(display::Group* parent);
// A screen text: system font at textSize, white at 0.8 unless coloured later.
display::Text* newScreenText(display::Group* parent, const QString& text, double x, double y,
                             double wrapWidth = 0, display::Align align = display::Align::Center);

// The "Name:" and "Rating:" labels in the top-left corner with a value beside
// each; both values start 10 units right of the rating label's end.
struct AccountBlock {
    display::Text* name = nullptr;
    display::Text* rating = nullptr;
    display::Text* nameLabel = nullptr;
    display::Text* ratingLabel = nullptr;
};
AccountBlock newAccountBlock(display::Group* parent, const QString& name, const QString& rating);

} // namespace startbar
