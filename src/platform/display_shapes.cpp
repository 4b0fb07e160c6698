// Painting of the plain shapes: rectangles, circles, lines and polygons.
#include "display.h"

#include <QPainter>
#include <QPainterPath>

namespace display {

// Each shape sets up its pen, and its brush where it has an area, then draws in local coordinates.
// Rectangles and circles follow localBox(), so size and anchor alone place them. Lines and
// polygons draw stored points that are relative to the object's position, so moving the object
// needs no change to the points.
void Rect::paintShape(QPainter* painter)
{
    applyPen(painter);
    applyBrush(painter);
    painter->drawRect(localBox());
}

void RoundedRect::paintShape(QPainter* painter)
{
    applyPen(painter);
    applyBrush(painter);
    painter->drawRoundedRect(localBox(), cornerRadius, cornerRadius);
}

void Circle::paintShape(QPainter* painter)
{
    applyPen(painter);
    applyBrush(painter);
    painter->drawEllipse(localBox());
}

// Set the position before adding points, because each is stored minus pos(). At position (10, 20),
// a first append(30, 50) stores (0, 0) and then (20, 30).
void Line::append(double px, double py)
{
    // Qt must hear of a change in bounds before it happens, or the scene may keep using the old
    // area.
    prepareGeometryChange();
    if (points.isEmpty())
        points.append(QPointF(0, 0));
    points.append(QPointF(px, py) - pos());
    update();
}

// The box comes from the points, not from width and anchor: (0, 0) and (20, -5) give left 0, top
// -5, width 20 and height 5.
QRectF Line::localBox() const
{
    if (points.isEmpty())
        return QRectF();
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        left = qMin(left, p.x());
        right = qMax(right, p.x());
        top = qMin(top, p.y());
        bottom = qMax(bottom, p.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

void Line::paintShape(QPainter* painter)
{
    // Qt draws a pen of width 0 as a thin line, so a zero width has to stop here to draw nothing.
    if (points.size() < 2 || m_strokeWidth <= 0)
        return;
    QPen pen(QColor::fromRgbF(float(m_stroke.r), float(m_stroke.g), float(m_stroke.b),
                              float(m_stroke.a)),
             m_strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->drawPolyline(points.constData(), int(points.size()));
}

// Input can use any origin, since the box centre is subtracted. (0, 0), (10, 0), (10, 20) have
// their centre at (5, 10) and become (-5, -10), (5, -10), (5, 10), with size 10 x 20. Empty input
// leaves no vertices and size 0.
void Polygon::setVertices(const QVector<QPointF>& input)
{
    prepareGeometryChange();
    QRectF box;
    if (!input.isEmpty()) {
        double left = input[0].x(), right = left, top = input[0].y(), bottom = top;
        for (const QPointF& p : input) {
            left = qMin(left, p.x());
            right = qMax(right, p.x());
            top = qMin(top, p.y());
            bottom = qMax(bottom, p.y());
        }
        box = QRectF(left, top, right - left, bottom - top);
    }
    vertices.clear();
    for (const QPointF& p : input)
        vertices.append(p - box.center());
    m_width = box.width();
    m_height = box.height();
    update();
}

void Polygon::paintShape(QPainter* painter)
{
    if (vertices.size() < 3)
        return;
    applyPen(painter);
    applyBrush(painter);
    // The box is centred on the anchor; shift when another anchor is set.
    painter->translate((0.5 - m_anchorX) * m_width, (0.5 - m_anchorY) * m_height);
    painter->drawPolygon(vertices.constData(), int(vertices.size()));
}

} // namespace display
