/*
 * Moves display objects toward target values a little on each frame. to() stores an entry under a
 * new id and makes sure the one frame listener, tick, is registered. tick waits out the delay,
 * reads the start values, applies the eased progress and erases entries that are finished or whose
 * object is gone. The cancel functions erase from the same map, and the listener is dropped once
 * the map is empty.
 */
#include "transition.h"

#include "display.h"
#include "timers.h"

#include <QPointer>
#include <cmath>
#include <map>
#include <vector>

namespace transition {
namespace {

struct Running {
    // Turns null when the object is deleted, so tick can drop the entry instead of using a dead
    // pointer.
    QPointer<display::DisplayObject> obj;
    const display::DisplayObject* raw = nullptr; // for cancel(obj) after deletion began
    Params params;
    double startMs = 0;
    // The from values below hold nothing useful until tick sets this.
    bool started = false;
    double fromX = 0, fromY = 0, fromAlpha = 1, fromRotation = 0;
};

struct Driver {
    std::map<TransitionId, Running> running;
    // Starts at 1 because to() returns 0 when it starts nothing.
    TransitionId nextId = 1;
    timers::FrameListenerId frame = 0;
};

Driver& driver()
{
    static Driver d;
    return d;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

void apply(Running& r, double t)
{
    display::DisplayObject* obj = r.obj;
    const double e = ease(r.params.easing, t);
    // setPos needs both coordinates, so an unset one is passed its current value. Separate
    // transitions of x and y can thus run together.
    if (r.params.x || r.params.y)
        obj->setPos(r.params.x ? lerp(r.fromX, *r.params.x, e) : obj->x(),
                    r.params.y ? lerp(r.fromY, *r.params.y, e) : obj->y());
    if (r.params.alpha)
        obj->setOpacity(lerp(r.fromAlpha, *r.params.alpha, e));
    if (r.params.rotation)
        obj->setRotation(lerp(r.fromRotation, *r.params.rotation, e));
}

void stopFramesWhenIdle()
{
    Driver& d = driver();
    if (d.running.empty() && d.frame) {
        timers::removeFrameListener(d.frame);
        d.frame = 0;
    }
}

void tick(double now)
{
    Driver& d = driver();
    // Works on a copy of the ids, since onComplete may start or cancel transitions and change the
    // map. Cancelled ids are skipped; new ones wait for the next frame.
    std::vector<TransitionId> ids;
    for (const auto& entry : d.running)
        ids.push_back(entry.first);
    for (TransitionId id : ids) {
        auto it = d.running.find(id);
        if (it == d.running.end())
            continue;
        Running& r = it->second;
        if (!r.obj || r.obj->isRemoved()) {
            d.running.erase(it);
            continue;
        }
        // With startMs 1000 and a delay of 200, a frame at 1100 gives -100 and waits; one at 1450
        // gives 250, half of a 500 ms run.
        const double elapsed = now - r.startMs - r.params.delayMs;
        if (elapsed < 0)
            continue;
        if (!r.started) {
            r.started = true;
            r.fromX = r.obj->x();
            r.fromY = r.obj->y();
            r.fromAlpha = r.obj->opacity();
            r.fromRotation = r.obj->rotation();
        }
        const double t = r.params.timeMs <= 0 ? 1.0 : qMin(1.0, elapsed / r.params.timeMs);
        apply(r, t);
        if (t >= 1.0) {
            // The callback is moved out and the entry erased before the call, because erasing
            // destroys r and the callback may itself change the map.
            auto done = std::move(r.params.onComplete);
            d.running.erase(it);
            if (done)
                done();
        }
    }
    stopFramesWhenIdle();
}

} // namespace

double ease(Easing easing, double t)
{
    t = qBound(0.0, t, 1.0);
    switch (easing) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return t * (2 - t);
    case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    // The formula gives about 0.001 at t = 0, so the end point is set exactly.
    case Easing::InExpo: return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
    case Easing::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Easing::InOutExpo:
        if (t <= 0 || t >= 1)
            return t;
        return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Easing::OutCubic: return 1 - std::pow(1 - t, 3);
    case Easing::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Easing::OutSine: return std::sin(t * M_PI / 2);
    }
    return t;
}

TransitionId to(display::DisplayObject* obj, Params params)
{
    if (!obj || obj->isRemoved())
        return 0;
    Driver& d = driver();
    const TransitionId id = d.nextId++;
    Running r;
    r.obj = obj;
    r.raw = obj;
    r.params = std::move(params);
    r.startMs = timers::nowMs();
    d.running.emplace(id, std::move(r));
    if (!d.frame)
        d.frame = timers::addFrameListener(tick);
    return id;
}

void cancel(TransitionId id)
{
    driver().running.erase(id);
    stopFramesWhenIdle();
}

void cancel(const display::DisplayObject* obj)
{
    auto& running = driver().running;
    for (auto it = running.begin(); it != running.end();)
        it = it->second.raw == obj ? running.erase(it) : std::next(it);
    stopFramesWhenIdle();
}

void cancelTree(const display::DisplayObject* obj)
{
    auto& running = driver().running;
    for (auto it = running.begin(); it != running.end();) {
        const auto* target = it->second.obj.data();
        // The null test must come before isAncestorOf, which needs a live object; entries of
        // deleted objects are dropped along the way.
        const bool inTree = it->second.raw == obj || !target || obj->isAncestorOf(target);
        it = inTree ? running.erase(it) : std::next(it);
    }
    stopFramesWhenIdle();
}

int runningCount() { return int(driver().running.size()); }

void cancelAll()
{
    driver().running.clear();
    stopFramesWhenIdle();
}

} // namespace transition
