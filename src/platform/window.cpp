/*
 * Shows the one scene in a single app window and turns window events into app events. Each resize
 * works out the visible content rectangle, scales the view to it and passes it on as the safe
 * area. Left button presses, drags and releases are mapped to scene coordinates and sent on as
 * touches. Minimizing, restoring and closing become system events.
 */
#include "window.h"

#include "appevents.h"
#include "config.h"
#include "display.h"

#include <QApplication>
#include <QCloseEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QResizeEvent>

namespace platform {
namespace {
Window*& theWindow()
{
    static Window* w = nullptr;
    return w;
}

void systemEvent(const char* type)
{
    appevents::dispatch(QString::fromLatin1(appevents::SystemEvent),
                        QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}});
}
} // namespace

QRectF visibleContent(const QSize& size)
{
    // An empty size would give a zero factor and a division by zero below.
    if (size.isEmpty())
        return QRectF(0, 0, config::ContentWidth, config::ContentHeight);
    // One factor that fills the window: the larger ratio; the rest is cut off.
    const double s = qMax(size.width() / double(config::ContentWidth),
                          size.height() / double(config::ContentHeight));
    // For example, content of 320 by 480 in a 640 by 1200 window gives ratios 2 and 2.5. The
    // factor is 2.5, and 256 by 480 units stay visible.
    const double w = size.width() / s, h = size.height() / s;
    return QRectF(config::CenterX - w / 2, config::CenterY - h / 2, w, h);
}

Window::Window(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setBackgroundBrush(Qt::black);
    setWindowTitle(QString::fromLatin1(config::AppName));
    setMouseTracking(false);
}

void Window::fitContent()
{
    const QRectF visible = visibleContent(size());
    m_scale = visible.width() > 0 ? width() / visible.width() : 1;
    setSceneRect(visible);
    // Scaling multiplies the current transform, so without the reset each resize would add to the
    // last.
    resetTransform();
    // The base class is named because the scale() getter here hides its method.
    QGraphicsView::scale(m_scale, m_scale);
    centerOn(visible.center());
    config::setSafeArea(visible);
}

void Window::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    fitContent();
}

QImage Window::grabImage()
{
    return grab().toImage();
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    const QPointF p = mapToScene(event->position().toPoint());
    display::dispatchTouch(QStringLiteral("began"), p.x(), p.y());
}

void Window::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only between a left press and its release, so each touch starts with "began".
    if (!m_pressed)
        return;
    const QPointF p = mapToScene(event->position().toPoint());
    display::dispatchTouch(QStringLiteral("moved"), p.x(), p.y());
}

void Window::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const QPointF p = mapToScene(event->position().toPoint());
    display::dispatchTouch(QStringLiteral("ended"), p.x(), p.y());
}

void Window::changeEvent(QEvent* event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // m_suspended lets each change be reported once; maximizing, for instance, sends nothing.
    if (isMinimized() && !m_suspended) {
        m_suspended = true;
        systemEvent(appevents::ApplicationSuspend);
    } else if (!isMinimized() && m_suspended) {
        m_suspended = false;
        systemEvent(appevents::ApplicationResume);
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    // Sent before quitting, so listeners still run.
    systemEvent(appevents::ApplicationExit);
    event->accept();
    QApplication::quit();
}

Window* window() { return theWindow(); }

Window* createWindow(const QSize& size)
{
    if (!theWindow()) {
        theWindow() = new Window(display::scene());
        // The window must outlive closing, because theWindow() keeps the pointer.
        theWindow()->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    theWindow()->resize(size);
    // Qt delays the resize event of a hidden widget, so the content is fitted here at once.
    theWindow()->fitContent();
    return theWindow();
}

} // namespace platform
