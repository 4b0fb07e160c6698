/*
 * Implements the drawn objects and the scene they live in. One scene holds a stage group, whose
 * three layers for screens, overlays and alerts are stacked in that order and built at first use.
 * The new... functions create an object, hang it under a parent or the stage, then set its size,
 * position and style. An object's box follows from its size and anchor, and painting and bounds
 * build on that box. removeSelf retires an object gently by deferred deletion, while resetStage
 * deletes at once.
 */
#include "display.h"

#include "transition.h"

#include <QGraphicsScene>
#include <QPainter>

namespace display {

DisplayObject::DisplayObject(QGraphicsItem* parent) : QGraphicsObject(parent) {}

DisplayObject::~DisplayObject()
{
    // Children die with us; their transitions must not outlive them.
    transition::cancel(this);
    setInterceptor(this, nullptr);
}

// Moves the box around the object's position and leaves the position alone. prepareGeometryChange
// must come before the fields change, because the scene still needs the old bounds.
void DisplayObject::setAnchor(double ax, double ay)
{
    prepareGeometryChange();
    m_anchorX = ax;
    m_anchorY = ay;
    update();
}

void DisplayObject::setSize(double w, double h)
{
    prepareGeometryChange();
    m_width = w;
    m_height = h;
    update();
}

// A colour does not change the bounds, so a repaint is enough.
void DisplayObject::setFillColor(const Color& c)
{
    m_fill = c;
    update();
}

void DisplayObject::setStrokeColor(const Color& c)
{
    m_stroke = c;
    update();
}

// The stroke width is part of boundingRect, so this counts as a geometry change.
void DisplayObject::setStrokeWidth(double w)
{
    prepareGeometryChange();
    m_strokeWidth = w;
    update();
}

void DisplayObject::changed()
{
    prepareGeometryChange();
    update();
}

void DisplayObject::toFront()
{
    QGraphicsItem* parent = parentItem();
    if (!parent)
        return;
    // Re-inserting appends to the parent's children, i.e. draws last.
    setParentItem(nullptr);
    setParentItem(parent);
}

void DisplayObject::toBack()
{
    QGraphicsItem* parent = parentItem();
    if (!parent)
        return;
    const auto siblings = parent->childItems();
    // childItems is in stacking order, so the first sibling is the rearmost; an object already
    // there is left alone.
    if (!siblings.isEmpty() && siblings.first() != this)
        stackBefore(siblings.first());
}

void DisplayObject::removeSelf()
{
    if (m_removed)
        return;
    // Set before the steps below, so a second or nested call returns at once.
    m_removed = true;
    transition::cancelTree(this);
    // Focus is dropped if it lies on this object or anywhere below it, since the whole subtree
    // goes.
    if (focus() && (focus() == this || isAncestorOf(focus())))
        takeFocus(nullptr);
    hide();
    // Leaving the parent makes this a top-level item of the scene, from which it is then removed.
    // Deletion waits for the event loop, so a touch listener may remove its own object.
    setParentItem(nullptr);
    if (scene())
        scene()->removeItem(this);
    deleteLater();
}

bool DisplayObject::handleTouch(TouchEvent& event)
{
    // An object without a listener reports the touch as not handled.
    if (!m_touch)
        return false;
    // Keep the listener alive even if it replaces itself.
    TouchListener listener = m_touch;
    return listener(event);
}

QRectF DisplayObject::localBox() const
{
    // Puts the anchor at the local origin: 100 by 40 with anchor 0.5, 0.5 gives a box from -50,
    // -20 to 50, 20.
    return QRectF(-m_anchorX * m_width, -m_anchorY * m_height, m_width, m_height);
}

QRectF DisplayObject::boundingRect() const
{
    // Half the stroke lies outside the box, and one more unit leaves room for soft edges: a stroke
    // of 4 adds 3 on each side.
    const double half = m_strokeWidth / 2 + 1;
    return localBox().adjusted(-half, -half, half, half);
}

void DisplayObject::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // save and restore keep pen, brush and hints set by paintShape from leaking into the next
    // item.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintShape(painter);
    painter->restore();
}

void DisplayObject::paintShape(QPainter*) {}

static QColor toQColor(const Color& c)
{
    // Parts outside 0 to 1 are clamped, because QColor does not accept them as ordinary RGB
    // values.
    return QColor::fromRgbF(float(qBound(0.0, c.r, 1.0)), float(qBound(0.0, c.g, 1.0)),
                            float(qBound(0.0, c.b, 1.0)), float(qBound(0.0, c.a, 1.0)));
}

void DisplayObject::applyPen(QPainter* painter) const
{
    // Width 0 must mean no pen here, since Qt draws a pen of width 0 as a one-pixel line.
    if (m_strokeWidth > 0 && m_stroke.a > 0)
        painter->setPen(QPen(toQColor(m_stroke), m_strokeWidth));
    else
        painter->setPen(Qt::NoPen);
}

void DisplayObject::applyBrush(QPainter* painter) const
{
    if (m_fill.a > 0)
        painter->setBrush(toQColor(m_fill));
    else
        painter->setBrush(Qt::NoBrush);
}

Group::Group(QGraphicsItem* parent) : DisplayObject(parent)
{
    // Tells Qt to skip painting the group itself; its children still draw.
    setFlag(ItemHasNoContents);
}

void Group::insert(DisplayObject* obj)
{
    if (!obj || obj == this)
        return;
    // Detaching first brings an object that is already in this group to the front; setting the
    // same parent again would do nothing.
    obj->setParentItem(nullptr);
    obj->setParentItem(this);
}

int Group::numChildren() const
{
    // Plain graphics items are left out, as in child, so indexes from 0 to the count minus 1 are
    // valid there.
    int n = 0;
    for (QGraphicsItem* item : childItems())
        if (qobject_cast<DisplayObject*>(item->toGraphicsObject()))
            ++n;
    return n;
}

DisplayObject* Group::child(int i) const
{
    int n = 0;
    for (QGraphicsItem* item : childItems()) {
        auto* obj = qobject_cast<DisplayObject*>(item->toGraphicsObject());
        // n advances only for display objects. A negative or too large index matches none and ends
        // in null.
        if (obj && n++ == i)
            return obj;
    }
    return nullptr;
}

// A group's box is the union of its visible children's boxes in its own coordinates, not its set
// size. Without visible children it is a null rectangle.
QRectF Group::localBox() const
{
    QRectF box;
    for (QGraphicsItem* item : childItems()) {
        auto* obj = qobject_cast<DisplayObject*>(item->toGraphicsObject());
        if (obj && obj->isVisible())
            box |= obj->mapRectToParent(obj->localBox());
    }
    return box;
}

namespace {
struct Layers {
    QGraphicsScene* scene = nullptr;
    Group* stage = nullptr;
    Group* screens = nullptr;
    Group* overlays = nullptr;
    Group* alerts = nullptr;
};

Layers& layers()
{
    // Never deleted: screens may hold objects until the process ends.
    static Layers l = [] {
        Layers made;
        made.scene = new QGraphicsScene;
        // Without an index the scene keeps no search tree up to date when items move; lookups go
        // through the items instead.
        made.scene->setItemIndexMethod(QGraphicsScene::NoIndex);
        made.scene->setBackgroundBrush(Qt::black);
        made.stage = new Group;
        made.scene->addItem(made.stage);
        // Creation order is drawing order, so alerts cover overlays and overlays cover screens.
        // The groups are made with plain new because stage() would re-enter this initialisation.
        made.screens = new Group(made.stage);
        made.overlays = new Group(made.stage);
        made.alerts = new Group(made.stage);
        return made;
    }();
    return l;
}

template <typename T> T* adopt(Group* parent, T* obj)
{
    // Without a parent the object becomes a direct child of the stage, added after the three
    // layers and so drawn above them.
    obj->setParentItem(parent ? parent : stage());
    return obj;
}
} // namespace

Group* stage() { return layers().stage; }
Group* screenLayer() { return layers().screens; }
Group* overlayLayer() { return layers().overlays; }
Group* alertLayer() { return layers().alerts; }
QGraphicsScene* scene() { return layers().scene; }

void resetStage()
{
    // The focused object may be among those deleted below.
    takeFocus(nullptr);
    for (Group* layer : {screenLayer(), overlayLayer(), alertLayer()}) {
        // childItems returns a copy of the list, so deleting while looping is fine. The layer
        // itself stays.
        for (QGraphicsItem* item : layer->childItems())
            delete item;
        popModal(layer);
    }
    // Clears objects placed directly on the stage, but keeps the layers, whose pointers remain in
    // use.
    for (QGraphicsItem* item : stage()->childItems())
        if (item != screenLayer() && item != overlayLayer() && item != alertLayer())
            delete item;
}

Group* newGroup(Group* parent) { return adopt(parent, new Group); }

Rect* newRect(Group* parent, double x, double y, double w, double h)
{
    auto* r = adopt(parent, new Rect);
    r->setSize(w, h);
    r->setPos(x, y);
    return r;
}

RoundedRect* newRoundedRect(Group* parent, double x, double y, double w, double h, double radius)
{
    auto* r = adopt(parent, new RoundedRect);
    r->cornerRadius = radius;
    r->setSize(w, h);
    r->setPos(x, y);
    return r;
}

Circle* newCircle(Group* parent, double x, double y, double radius)
{
    auto* c = adopt(parent, new Circle);
    c->setRadius(radius);
    c->setPos(x, y);
    return c;
}

Line* newLine(Group* parent, double x1, double y1, double x2, double y2)
{
    auto* l = adopt(parent, new Line);
    l->setPos(x1, y1);
    // A new line starts out white and one unit wide; callers restyle it afterwards.
    l->setStrokeColor(Color{1, 1, 1, 1});
    l->setStrokeWidth(1);
    l->append(x2, y2);
    return l;
}

Polygon* newPolygon(Group* parent, double x, double y, const QVector<QPointF>& vertices)
{
    auto* p = adopt(parent, new Polygon);
    p->setVertices(vertices);
    p->setPos(x, y);
    return p;
}

Image* newImage(Group* parent, const QString& path, double x, double y, double w, double h)
{
    auto* img = adopt(parent, new Image);
    img->load(path);
    // The size applies only when both values are positive; with w 50 and h 0 the image stays as
    // load left it.
    if (w > 0 && h > 0)
        img->setSize(w, h);
    img->setPos(x, y);
    return img;
}

Image* newImageFromSheet(Group* parent, const ImageSheet& sheet, int frame, double x, double y,
                         double w, double h)
{
    auto* img = adopt(parent, new Image);
    img->loadFrame(sheet, frame);
    if (w > 0 && h > 0)
        img->setSize(w, h);
    img->setPos(x, y);
    return img;
}

Text* newText(Group* parent, const QString& text, double x, double y, const QString& font,
              double size, double wrapWidth, Align align)
{
    // Centred or wrapped text keeps its initial anchor. Single-line right-aligned text gets anchor
    // 1, so its box ends at x.
    auto* t = adopt(parent, new Text);
    t->setFont(font, size);
    t->setWrapWidth(wrapWidth);
    t->setAlign(align);
    // A single-line text aligned left or right stands on that edge at x.
    if (wrapWidth <= 0 && align != Align::Center)
        t->setAnchor(align == Align::Left ? 0 : 1, 0.5);
    t->setText(text);
    t->setPos(x, y);
    return t;
}

} // namespace display
