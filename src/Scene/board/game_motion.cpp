/*
 * Moves display objects along straight lines, one step per frame. slide puts the start point,
 * start time and target into one shared list and makes sure a frame listener exists; tick places
 * each object by the time elapsed, drops those that have arrived or been removed, and stops the
 * listener when the list is empty. Fades and turns do not use the list but go to the platform's
 * transitions.
 */
#include "game_motion.h"

#include "display.h"
#include "timers.h"
#include "transition.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>

namespace gamemotion {
namespace {

struct Running {
    QPointer<display::DisplayObject> obj;
    // Only compared, never followed, so an entry can still be matched by address after obj has
    // become null.
    const display::DisplayObject* key = nullptr;
    double fromX = 0, fromY = 0;
    double startMs = 0;
    SlideInfo info;
    std::function<void()> onDone;
};

struct Driver {
    std::list<Running> slides;
    timers::FrameListenerId listener = 0;

    void tick(double nowMs);
    void ensureListener()
    {
        if (!listener)
            listener = timers::addFrameListener([this](double now) { tick(now); });
    }
};

Driver& driver()
{
    static Driver d;
    return d;
}

void Driver::tick(double nowMs)
{
    std::vector<std::function<void()>> finished;
    for (auto it = slides.begin(); it != slides.end();) {
        if (!it->obj || it->obj->isRemoved()) {
            it = slides.erase(it);
            continue;
        }
        // Capped at 1 so that a late frame lands exactly on the target: 70 ms into a 50 ms slide
        // still gives 1.
        const double t = std::min(1.0, (nowMs - it->startMs) / it->info.timeMs);
        const double p = curveAt(it->info.curve, t);
        it->obj->setPosition(it->fromX + (it->info.toX - it->fromX) * p, it->fromY + (it->info.toY - it->fromY) * p);
        if (t >= 1.0) {
            if (it->onDone)
                finished.push_back(std::move(it->onDone));
            it = slides.erase(it);
        } else {
            ++it;
        }
    }
    // Done before the callbacks run, so a slide started by one of them finds no listener and
    // registers a new one.
    if (slides.empty() && listener) {
        timers::removeFrameListener(listener);
        listener = 0;
    }
    // After the list is settled: a callback may start new slides.
    for (auto& fn : finished)
        fn();
}

} // namespace

double curveAt(Curve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::InOutCirc:
        // The halves meet at 0.5 for t = 0.5; t = 0.25 gives (1 - sqrt(0.75)) / 2, about 0.067.
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Curve::OutSine:
        return std::sin(t * std::numbers::pi / 2);
    case Curve::Linear:
        break;
    }
    return t;
}

void slide(display::DisplayObject* obj, double x, double y, int timeMs, Curve curve, std::function<void()> onDone)
{
    if (!obj)
        return;
    auto& d = driver();
    // Comes before the immediate case too, or a running slide would pull the object away again on
    // the next frame.
    d.slides.remove_if([obj](const Running& r) { return r.key == obj; });
    if (timeMs <= 0) {
        obj->setPosition(x, y);
        if (onDone)
            onDone();
        return;
    }
    Running r;
    r.obj = obj;
    r.key = obj;
    r.fromX = obj->x();
    r.fromY = obj->y();
    r.startMs = timers::nowMs();
    r.info = SlideInfo{x, y, timeMs, curve};
    r.onDone = std::move(onDone);
    d.slides.push_back(std::move(r));
    d.ensureListener();
}

std::optional<SlideInfo> slideOf(const display::DisplayObject* obj)
{
    for (const Running& r : driver().slides) {
        // A removed object's entry stays listed until the next tick, so matching the address is
        // not enough.
        if (r.key == obj && r.obj && !r.obj->isRemoved())
            return r.info;
    }
    return std::nullopt;
}

int runningCount()
{
    int n = 0;
    for (const Running& r : driver().slides)
        n += (r.obj && !r.obj->isRemoved()) ? 1 : 0;
    return n;
}

} // namespace gamemotion

namespace gamemotion {

void fade(display::DisplayObject* obj, double alpha, int timeMs)
{
    transition::Params p;
    p.alpha = alpha;
    p.timeMs = timeMs;
    transition::to(obj, std::move(p));
}

void turn(display::DisplayObject* obj, double degrees, int timeMs)
{
    transition::Params p;
    p.rotation = degrees;
    p.timeMs = timeMs;
    p.easing = transition::Easing::InOutQuad;
    transition::to(obj, std::move(p));
}

} // namespace gamemotion
