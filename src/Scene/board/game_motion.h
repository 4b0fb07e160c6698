#pragma once
// The board's slides: a display object moved in a straight line with the
// easings the board uses (in-out circular for pieces and the hand, out-sine
// for the castling rook), which the platform's transitions do not offer.
// Driven by the per-frame callback on the event thread.
#include <functional>
#include <optional>

namespace display { class DisplayObject; }

namespace gamemotion {

enum class Curve { Linear, InOutCirc, OutSine };

// Eased progress for t from 0 to 1.
double curveAt(Curve curve, double t);

struct SlideInfo {
    double toX = 0, toY = 0;
    int timeMs = 0;
    Curve curve = Curve::Linear;
};

// Slides obj from where it stands to (x, y). onDone runs once it has arrived;
// never when obj was removed or deleted first (the slide is dropped then). A
// time of 0 or less places obj at once and runs onDone before returning. A
// new slide of the same object replaces the old one (no onDone for the old).
void slide(display::DisplayObject* obj, double x, double y, int timeMs, Curve curve,
           std::function<void()> onDone = {});
// The running slide of obj, if any (tests and hosts that wait for the board).
std::optional<SlideInfo> slideOf(const display::DisplayObject* obj);
int runningCount();

// Platform transitions of alpha and rotation, for the fades and turns.
void fade(display::DisplayObject* obj, double alpha, int timeMs);
void turn(display::DisplayObject* obj, double degrees, int timeMs);

} // namespace gamemotion
