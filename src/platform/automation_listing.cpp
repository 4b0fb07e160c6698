// What a person can see now, as the automation `scene`, `texts` and `press`
// commands read it.
#include "automation.h"
#include "automation_internal.h"

#include "config.h"
#include "display.h"

#include <QJsonArray>
#include <cmath>

namespace automation {
namespace {

// Used for positions, sizes, font sizes and angles: 12.3456 becomes 12.35.
double round2(double v) { return std::round(v * 100) / 100; }
// Colour parts and alpha span a small range and keep four decimals: 0.33333 becomes 0.3333.
double round4(double v) { return std::round(v * 10000) / 10000; }

QJsonArray colorArray(const display::Color& c)
{
    return QJsonArray{round4(c.r), round4(c.g), round4(c.b), round4(c.a)};
}

display::DisplayObject* asObject(QGraphicsItem* item)
{
    // Null for a null item, a plain graphics item or a graphics object of another class, since
    // qobject_cast passes null through.
    return item ? qobject_cast<display::DisplayObject*>(item->toGraphicsObject()) : nullptr;
}

// The control an object belongs to: itself or its nearest labelled ancestor.
display::DisplayObject* controlOf(display::DisplayObject* obj)
{
    for (; obj; obj = asObject(obj->parentItem()))
        if (!obj->controlLabel().isEmpty())
            return obj;
    return nullptr;
}

// Adds up the rotations from the object to the root: 350 in a parent and 30 in the child give 380,
// hence 20. fmod keeps the sign, so -370 gives -10.
double sceneRotation(const display::DisplayObject* obj)
{
    double sum = 0;
    for (const QGraphicsItem* item = obj; item; item = item->parentItem())
        sum += item->rotation();
    return std::fmod(sum, 360.0);
}

QJsonObject describe(display::DisplayObject* obj, const QRectF& box)
{
    const QString kind = obj->kind();
    QJsonObject item{{"kind", kind}, {"x", round2(box.x())}, {"y", round2(box.y())},
                     {"w", round2(box.width())}, {"h", round2(box.height())}};
    if (kind != QLatin1String("line") && kind != QLatin1String("image"))
        item["fill"] = colorArray(obj->fillColor());
    // A line is listed with its stroke even at width 0; other kinds need a stroke that has a
    // width.
    if (kind == QLatin1String("line") || obj->strokeWidth() > 0)
        item["stroke"] = colorArray(obj->strokeColor());
    if (auto* text = qobject_cast<display::Text*>(obj)) {
        item["text"] = text->text();
        item["fontSize"] = round2(text->fontSize());
        item["font"] = text->fontName();
    }
    if (auto* image = qobject_cast<display::Image*>(obj)) {
        item["image"] = image->path();
        if (image->frame() > 0)
            item["frame"] = image->frame(); // the frame shown of an image sheet
    }
    item["rotation"] = round2(sceneRotation(obj));
    item["alpha"] = round4(obj->effectiveOpacity());
    // The key is left out for objects that belong to no labelled control, which differs from
    // false.
    if (display::DisplayObject* control = controlOf(obj))
        item["live"] = isLiveControl(control);
    return item;
}

// Visits an object before its children. clip is passed by value, so narrowing it here affects this
// object's subtree and not its siblings.
void walk(display::DisplayObject* obj, QRectF clip, const std::function<void(display::DisplayObject*, const QRectF&)>& fn)
{
    // Returning here drops the whole subtree, not just this object.
    if (!obj->isVisible() || obj->effectiveOpacity() <= 0 || obj->isRemoved())
        return;
    // An object with an empty kind is not reported itself, but its children are still walked.
    if (!obj->kind().isEmpty()) {
        const QRectF box = obj->mapRectToScene(obj->localBox());
        // A zero-width box (a vertical line) still shows: widen it for the test.
        if (clip.intersects(box.adjusted(-0.5, -0.5, 0.5, 0.5)))
            fn(obj, box);
    }
    // Narrowed after the object's own test, because the clip applies to its children. A rotated
    // clip counts as its bounding rectangle.
    if (obj->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        clip &= obj->mapRectToScene(obj->localBox());
    // childItems returns children in stacking order, which makes the whole walk run back to front.
    for (QGraphicsItem* child : obj->childItems())
        if (auto* c = asObject(child))
            walk(c, clip, fn);
}

} // namespace

bool isLiveControl(display::DisplayObject* control)
{
    return control && control->isLive() && control->hasTouchListener() && display::isReachable(control);
}

void forEachVisible(const std::function<void(display::DisplayObject*, const QRectF&)>& fn)
{
    // The safe area is the starting clip; objects wholly outside it are not reported.
    walk(display::stage(), config::safeArea(), fn);
}

QJsonObject sceneListing()
{
    QJsonArray items;
    forEachVisible([&](display::DisplayObject* obj, const QRectF& box) { items.append(describe(obj, box)); });
    return {{"ok", true}, {"items", items}};
}

QJsonObject textsListing()
{
    QJsonArray texts;
    forEachVisible([&](display::DisplayObject* obj, const QRectF&) {
        if (auto* text = qobject_cast<display::Text*>(obj))
            texts.append(text->text());
    });
    return {{"ok", true}, {"texts", texts}};
}

display::DisplayObject* findLiveControl(const QString& label, QPointF* centre)
{
    display::DisplayObject* found = nullptr;
    QRectF foundBox;
    // Listed parts of a control lead to it; the last one met is the frontmost.
    forEachVisible([&](display::DisplayObject* obj, const QRectF& box) {
        // A control with an empty kind is never reported itself, so it is found through whichever
        // of its parts is visible.
        display::DisplayObject* control = controlOf(obj);
        if (control && control->controlLabel() == label && isLiveControl(control)) {
            found = control;
            // The centre comes from the control's whole box, not from the part that led here; the
            // part's box serves if the control has no area.
            foundBox = control->mapRectToScene(control->localBox());
            if (foundBox.isEmpty())
                foundBox = box;
        }
    });
    // centre may be null, and it is left untouched when nothing was found.
    if (found && centre)
        *centre = foundBox.center();
    return found;
}

} // namespace automation
