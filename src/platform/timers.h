#pragma once
// One-shot timers and the per-frame callback, all on the event thread.
#include <functional>

namespace timers {

using TimerId = int;

// Runs fn once after ms milliseconds; the id cancels it.
TimerId performWithDelay(int ms, std::function<void()> fn);
// Cancelling a timer that has run or was cancelled does nothing.
void cancel(TimerId id);
// Cancels every pending one-shot timer of the app (slides and piece
// animations are transitions, not such timers, and go on).
void cancelAll();
int pendingCount();

using FrameListenerId = int;
inline constexpr int FramesPerSecond = 60;

// Called once per frame with the time in ms since the app started.
FrameListenerId addFrameListener(std::function<void(double timeMs)> fn);
void removeFrameListener(FrameListenerId id);

// Milliseconds since the app started (monotonic).
double nowMs();

} // namespace timers
