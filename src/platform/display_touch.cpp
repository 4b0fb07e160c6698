// Touch dispatch: hit-testing, the focus of the current touch, modal roots and
// the interceptors of scroll views.
#include "display.h"

#include <QGraphicsScene>
#include <QHash>
#include <QSet>
#include <vector>

namespace display {
namespace {

// Routes one touch at a time from dispatchTouch() to a listener. On "began", hit-testing finds an
// object that accepts the touch and stores it as the focus, which then receives the later phases
// until "ended" or "cancelled". Interceptors on the holder's ancestors are asked before the holder
// sees a move, and can take the focus. The modal stack narrows what isReachable() lets through.
// All of this state is static and shared by every caller.
struct TouchState {
    QPointer<DisplayObject> focus;
    double xStart = 0, yStart = 0;
    bool active = false;
};

TouchState& touch()
{
    static TouchState t;
    return t;
}

std::vector<QPointer<DisplayObject>>& modalStack()
{
    static std::vector<QPointer<DisplayObject>> stack;
    return stack;
}

QHash<const DisplayObject*, TouchInterceptor>& interceptors()
{
    static QHash<const DisplayObject*, TouchInterceptor> map;
    return map;
}

// Clears deleted or removed roots off the top before answering, so an overlay that went away
// without popModal() no longer blocks touches. Null means there is no limit.
DisplayObject* modalRoot()
{
    auto& stack = modalStack();
    while (!stack.empty() && (!stack.back() || stack.back()->isRemoved()))
        stack.pop_back();
    return stack.empty() ? nullptr : stack.back().data();
}

DisplayObject* asDisplayObject(QGraphicsItem* item)
{
    return item ? qobject_cast<DisplayObject*>(item->toGraphicsObject()) : nullptr;
}

// The start point is read from the shared state, so that must be set before an event is made.
TouchEvent makeEvent(const QString& phase, double x, double y, DisplayObject* target)
{
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.xStart = touch().xStart;
    ev.yStart = touch().yStart;
    ev.target = target;
    return ev;
}

// Front to back under the point; each object, then its ancestors. Scroll
// views (interceptors) come last: a text over a control in a scroll view
// would otherwise hand the touch to the scroll view, not to the control.
DisplayObject* deliverBegan(double x, double y)
{
    QSet<DisplayObject*> visited;
    std::vector<DisplayObject*> scrollers;
    const auto items = scene()->items(QPointF(x, y), Qt::IntersectsItemShape, Qt::DescendingOrder);
    auto offer = [x, y](DisplayObject* obj) {
        TouchEvent ev = makeEvent(QStringLiteral("began"), x, y, obj);
        return obj->handleTouch(ev);
    };
    for (QGraphicsItem* item : items) {
        for (DisplayObject* obj = asDisplayObject(item); obj; obj = asDisplayObject(obj->parentItem())) {
            // An object seen before has had its ancestors walked as well, so the climb can stop.
            // Two children of one group offer the touch to that group once.
            if (visited.contains(obj))
                break;
            visited.insert(obj);
            // Skipping an object does not end the climb: a text without a listener still lets its
            // parent button have the touch.
            if (!obj->hasTouchListener() || !isReachable(obj))
                continue;
            if (interceptors().contains(obj)) {
                scrollers.push_back(obj);
                continue;
            }
            if (offer(obj))
                return obj;
        }
    }
    for (DisplayObject* obj : scrollers)
        if (offer(obj))
            return obj;
    return nullptr;
}

// Ancestors that intercept see the touch first; one may take it over.
void offerToInterceptors(TouchEvent& ev)
{
    DisplayObject* holder = touch().focus;
    if (!holder)
        return;
    for (DisplayObject* obj = asDisplayObject(holder->parentItem()); obj;
         obj = asDisplayObject(obj->parentItem())) {
        auto it = interceptors().find(obj);
        if (it == interceptors().end())
            continue;
        // The function is copied because the call may change the interceptor table, which would
        // leave the iterator invalid.
        TouchInterceptor fn = *it;
        TouchEvent copy = ev;
        copy.target = obj;
        // The answer counts only for "moved"; on "began" the interceptor just gets to see the
        // touch. The nearest ancestor is asked first, and the first to accept ends the search.
        if (fn(copy) && ev.phase == QLatin1String("moved")) {
            takeFocus(obj);
            return;
        }
    }
}

} // namespace

bool isReachable(const DisplayObject* obj)
{
    if (!obj || obj->isRemoved() || !obj->isVisible() || !obj->scene())
        return false;
    // The effective opacity includes the ancestors' opacity, while the hit-testable exception is
    // read from the object itself.
    if (obj->effectiveOpacity() <= 0 && !obj->isHitTestable())
        return false;
    const DisplayObject* root = modalRoot();
    // isAncestorOf() is false for the object itself, so the root needs its own test.
    return !root || root == obj || root->isAncestorOf(obj);
}

void dispatchTouch(const QString& phase, double x, double y)
{
    TouchState& t = touch();
    if (phase == QLatin1String("began")) {
        // A new touch can begin before the last one ended. The old holder is cancelled before the
        // reset, so its event still carries the old start point.
        if (t.active && t.focus) {
            TouchEvent cancel = makeEvent(QStringLiteral("cancelled"), x, y, t.focus);
            t.focus->handleTouch(cancel);
        }
        t = TouchState{};
        t.active = true;
        t.xStart = x;
        t.yStart = y;
        // When nobody accepts, the focus is null but the touch stays active, and its later phases
        // reach no listener unless takeFocus() names a holder.
        t.focus = deliverBegan(x, y);
        TouchEvent ev = makeEvent(phase, x, y, nullptr);
        offerToInterceptors(ev);
        return;
    }
    if (!t.active)
        return;
    TouchEvent ev = makeEvent(phase, x, y, nullptr);
    if (phase == QLatin1String("moved"))
        offerToInterceptors(ev);
    // The focus is read after the interceptors ran, so a scroll view that has just taken over gets
    // this same move.
    if (DisplayObject* target = t.focus) {
        ev.target = target;
        target->handleTouch(ev);
    }
    if (phase == QLatin1String("ended") || phase == QLatin1String("cancelled"))
        t = TouchState{};
}

void takeFocus(DisplayObject* obj)
{
    TouchState& t = touch();
    DisplayObject* previous = t.focus;
    // The focus changes before "cancelled" is sent, so the previous holder's listener already sees
    // the new one in focus(). That event carries the touch's start point, not its latest position.
    t.focus = obj;
    if (previous && previous != obj && t.active) {
        TouchEvent ev = makeEvent(QStringLiteral("cancelled"), t.xStart, t.yStart, previous);
        previous->handleTouch(ev);
    }
}

DisplayObject* focus() { return touch().focus; }

void pushModal(DisplayObject* root)
{
    if (root)
        modalStack().push_back(root);
}

// Removes every entry for root at any depth, so overlays may close in any order. Entries whose
// object is gone are dropped too.
void popModal(DisplayObject* root)
{
    auto& stack = modalStack();
    for (auto it = stack.begin(); it != stack.end();) {
        if (!*it || it->data() == root)
            it = stack.erase(it);
        else
            ++it;
    }
}

// A second call for the same object replaces its interceptor, and an empty function removes it.
// The table is keyed by address and does not follow the object's lifetime.
void setInterceptor(DisplayObject* obj, TouchInterceptor interceptor)
{
    if (!interceptor)
        interceptors().remove(obj);
    else
        interceptors().insert(obj, std::move(interceptor));
}

} // namespace display
