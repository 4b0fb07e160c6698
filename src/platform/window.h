#pragma once
// The app window: a view over the one scene that scales the content area by
// one factor to fill the window (overflow cut off), centred on both axes.
#include <QGraphicsView>
#include <QSize>

namespace platform {

class Window : public QGraphicsView {
    Q_OBJECT
public:
    explicit Window(QGraphicsScene* scene, QWidget* parent = nullptr);
    double scale() const { return m_scale; }
    // The window's picture at its size.
    QImage grabImage();
    // Scales and centres the content area for the window's size.
    void fitContent();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    double m_scale = 1;
    bool m_pressed = false;
    bool m_suspended = false;
};

// The content rectangle the window shows for a window of that size (content
// units): what scenes call the safe area.
QRectF visibleContent(const QSize& windowSize);
// The app's window (null before initialize).
Window* window();
Window* createWindow(const QSize& size);

} // namespace platform
