#pragma once
// Animated changes of a display object's position, alpha and rotation, driven
// by the frame clock. They are not one-shot timers: timers::cancelAll leaves
// them running.
#include <functional>
#include <optional>

namespace display { class DisplayObject; }

namespace transition {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo, OutCubic, InOutCubic, OutSine };

// Eased progress for t from 0 to 1 (0 -> 0, 1 -> 1).
double ease(Easing easing, double t);

struct Params {
    std::optional<double> x{}, y{}, alpha{}, rotation{}; // targets; unset ones stay
    int timeMs = 500;
    int delayMs = 0;
    Easing easing = Easing::Linear;
    // Runs once when the targets are reached; never after the object was
    // removed or deleted, nor after cancel.
    std::function<void()> onComplete{};
};

using TransitionId = int;

// Starts values from where the object stands when the delay has passed. A
// time of 0 sets the targets on the next frame. Returns 0 for a null object.
TransitionId to(display::DisplayObject* obj, Params params);
// Stops without reaching the targets and without onComplete.
void cancel(TransitionId id);
void cancel(const display::DisplayObject* obj);
// Also cancels those of obj's descendants (removeSelf uses it).
void cancelTree(const display::DisplayObject* obj);
int runningCount();
// Stops every transition (tests).
void cancelAll();

} // namespace transition
