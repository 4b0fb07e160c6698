#pragma once
// The widget image sheets of the settings, language and offline screens, cut
// by the frame layouts their images are drawn to (tools/art/render_widgets).
#include "display.h"

namespace sheets {

// "Art/widget-segmented-control.png", 250 x 40: left, middle and right
// segments (40 wide at x 0, 40, 80), the same selected (122, 162, 202) and
// the divider (4 wide at 245). Null when the image cannot be read.
const display::ImageSheet* segmentedControl();

// "Art/widget-radio-checkbox.png", 460 x 100: radio off, radio on, checkbox
// off, checkbox on, 100 x 100 each, 120 apart. Null when unreadable.
const display::ImageSheet* radioCheckbox();
inline constexpr int RadioOff = 1, RadioOn = 2;

} // namespace sheets
