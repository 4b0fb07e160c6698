#pragma once
// Display objects on the app's one scene, in content units (768 x 1024).
//
// Every object is a QGraphicsObject owned by its parent group: deleting a group
// deletes its children, and QPointer<T> tells a holder when an object is gone.
// An object's position (x, y) is its anchor point in its parent's coordinates;
// the anchor is the centre unless set otherwise (anchorX/anchorY from 0 to 1).
// A group's position is its origin. Drawing order: later children draw over
// earlier ones; toFront/toBack reorder within the parent.
#include <QGraphicsObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace display {

class DisplayObject;

// r, g, b, a from 0 to 1.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;
};
inline Color grey(double v, double a = 1) { return {v, v, v, a}; }

// The platform's fonts by name; any other font name is a font file under the
// resource dir ("Fonts/NotoSansMono-Regular", with or without ".ttf"/".otf").
inline constexpr const char* SystemFont = "systemFont";
inline constexpr const char* SystemFontBold = "systemFontBold";

// A touch in content units. A listener returns true when it handled the event;
// the first object that handles "began" keeps the rest of that touch.
struct TouchEvent {
    QString phase{}; // "began", "moved", "ended", "cancelled"
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;
    DisplayObject* target = nullptr; // the object whose listener is called
};
using TouchListener = std::function<bool(TouchEvent&)>;

class DisplayObject : public QGraphicsObject {
    Q_OBJECT
public:
    explicit DisplayObject(QGraphicsItem* parent = nullptr);
    ~DisplayObject() override;

    double x() const { return pos().x(); }
    double y() const { return pos().y(); }
    void setX(double v) { setPos(v, pos().y()); }
    void setY(double v) { setPos(pos().x(), v); }
    void setPosition(double px, double py) { setPos(px, py); }

    double alpha() const { return opacity(); }
    void setAlpha(double a) { setOpacity(a); }
    // rotation() / setRotation(degrees) come from QGraphicsItem (about the anchor).
    // isVisible() / setVisible() too; a hidden object takes no touches.

    // Anchor within the object's own box: 0 left/top, 0.5 centre, 1 right/bottom.
    void setAnchor(double ax, double ay);
    double anchorX() const { return m_anchorX; }
    double anchorY() const { return m_anchorY; }

    // Size of the object's own box in content units (0 for groups).
    virtual double width() const { return m_width; }
    virtual double height() const { return m_height; }
    virtual void setSize(double w, double h);

    void setFillColor(const Color& c);
    void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
    void setStrokeColor(const Color& c);
    void setStrokeColor(double r, double g, double b, double a = 1) { setStrokeColor(Color{r, g, b, a}); }
    void setStrokeWidth(double w);
    Color fillColor() const { return m_fill; }
    Color strokeColor() const { return m_stroke; }
    double strokeWidth() const { return m_strokeWidth; }

    // Draws over / under its siblings.
    void toFront();
    void toBack();

    // Removes the object at once (hidden, out of its parent, its transitions
    // and those of its children ended silently); the memory goes when control
    // returns to the event loop, so calling it from the object's own touch
    // listener is safe. Calling it twice does nothing.
    void removeSelf();
    bool isRemoved() const { return m_removed; }

    void setTouchListener(TouchListener listener) { m_touch = std::move(listener); }
    bool hasTouchListener() const { return bool(m_touch); }
    bool handleTouch(TouchEvent& event);
    // An object at alpha 0 takes touches only when hit-testable is set. (A
    // blocker that should catch touches is better a rect with fill alpha 0.)
    void setHitTestable(bool on) { m_hitTestable = on; }
    bool isHitTestable() const { return m_hitTestable; }

    // Automation: a control carries the label that `press` finds it by, and is
    // live while it takes touches (widgets set both; any object may).
    void setControlLabel(const QString& label) { m_controlLabel = label; }
    QString controlLabel() const { return m_controlLabel; }
    void setLive(bool live) { m_live = live; }
    bool isLive() const { return m_live; }

    // The kind in the automation `scene` listing: "rect", "roundedRect",
    // "circle", "line", "polygon", "image", "text"; "" for objects not listed
    // themselves (groups).
    virtual QString kind() const { return QString(); }
    // The object's own box in its local coordinates (anchor at the origin).
    virtual QRectF localBox() const;

    // Free-form tag for screens ("id", "isBlack" ... live in the screen's own
    // structures; this is only a name to find objects by in tests).
    QString name{};

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    virtual void paintShape(QPainter* painter);
    void applyPen(QPainter* painter) const;
    void applyBrush(QPainter* painter) const;
    void changed();

    double m_width = 0;
    double m_height = 0;
    double m_anchorX = 0.5;
    double m_anchorY = 0.5;
    Color m_fill{1, 1, 1, 1};
    Color m_stroke{0, 0, 0, 0};
    double m_strokeWidth = 0;

private:
    TouchListener m_touch;
    QString m_controlLabel{};
    bool m_live = false;
    bool m_hitTestable = false;
    bool m_removed = false;
};

// A group draws nothing itself; it holds children.
class Group : public DisplayObject {
    Q_OBJECT
public:
    explicit Group(QGraphicsItem* parent = nullptr);
    // Moves obj into this group, drawn over the other children.
    void insert(DisplayObject* obj);
    int numChildren() const;
    // Child i (from 0, back to front) that is a display object; null when none.
    DisplayObject* child(int i) const;
    QRectF boundingRect() const override { return QRectF(); }
    QRectF localBox() const override;
};

class Rect : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("rect"); }
protected:
    void paintShape(QPainter* painter) override;
};

class RoundedRect : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("roundedRect"); }
    double cornerRadius = 0;
protected:
    void paintShape(QPainter* painter) override;
};

class Circle : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("circle"); }
    double radius() const { return m_width / 2; }
    void setRadius(double r) { setSize(2 * r, 2 * r); }
protected:
    void paintShape(QPainter* painter) override;
};

// A polyline. Its position is its first point; the colour is the stroke colour
// (setStrokeColor, or setColor) and the width the stroke width.
class Line : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("line"); }
    // Adds a point, given in the parent's coordinates.
    void append(double px, double py);
    void setColor(const Color& c) { setStrokeColor(c); }
    QRectF localBox() const override;
    QVector<QPointF> points; // relative to the first point
protected:
    void paintShape(QPainter* painter) override;
};

// A closed polygon whose vertices' bounding box is centred on its position.
class Polygon : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("polygon"); }
    void setVertices(const QVector<QPointF>& vertices);
    QVector<QPointF> vertices; // relative to the box centre
protected:
    void paintShape(QPainter* painter) override;
};

// Frames of a larger image (1-based): each a rectangle in the image's pixels.
struct ImageSheet {
    QString path{}; // resource path, e.g. "Art/widget-segmented-control.png"
    QVector<QRect> frames{};
};

// An image file (PNG or SVG) under the resource dir, drawn at its box size;
// SVG is rendered at paint time, so it stays crisp at any scale. A file that
// cannot be loaded draws nothing and prints one console line.
class Image : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("image"); }
    bool load(const QString& resourcePath);
    bool loadFrame(const ImageSheet& sheet, int frame);
    // Shows another frame of the sheet it was made from; false when out of range.
    bool setFrame(int frame);
    QString path() const { return m_path; }
    int frame() const { return m_frame; }
    bool isLoaded() const;
protected:
    void paintShape(QPainter* painter) override;
private:
    QString m_path{};
    ImageSheet m_sheet;
    int m_frame = 0;
};

enum class Align { Left, Center, Right };

// A text. Without a wrap width it is one line per "\n" and its box fits the
// text; with one, lines wrap at that width and align inside it. The colour is
// the fill colour. The size is in content units.
class Text : public DisplayObject {
    Q_OBJECT
public:
    using DisplayObject::DisplayObject;
    QString kind() const override { return QStringLiteral("text"); }
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setFont(const QString& font, double size);
    void setFontSize(double size);
    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    void setAlign(Align align);
    Align align() const { return m_align; }
    void setWrapWidth(double w); // 0: no wrapping
    void setColor(const Color& c) { setFillColor(c); }
    // Embossed: a faint light copy one unit down-right under the text.
    void setEmboss(bool on);
protected:
    void paintShape(QPainter* painter) override;
private:
    void relayout();
    bool m_emboss = false;
    QString m_text{};
    QString m_fontName = SystemFont;
    double m_fontSize = 24;
    Align m_align = Align::Center;
    double m_wrapWidth = 0;
};

// The root group; every screen, overlay and alert lives under it.
Group* stage();
// Where screens draw, where overlays draw over them, and where alerts draw
// over everything (children of the stage, in that order).
Group* screenLayer();
Group* overlayLayer();
Group* alertLayer();
QGraphicsScene* scene();

// Factories: the object is owned by parent (the stage when parent is null).
Group* newGroup(Group* parent);
Rect* newRect(Group* parent, double x, double y, double w, double h);
RoundedRect* newRoundedRect(Group* parent, double x, double y, double w, double h, double radius);
Circle* newCircle(Group* parent, double x, double y, double radius);
Line* newLine(Group* parent, double x1, double y1, double x2, double y2);
Polygon* newPolygon(Group* parent, double x, double y, const QVector<QPointF>& vertices);
// Images: w, h <= 0 take the image's own size in pixels.
Image* newImage(Group* parent, const QString& path, double x, double y, double w = 0, double h = 0);
Image* newImageFromSheet(Group* parent, const ImageSheet& sheet, int frame, double x, double y,
                         double w = 0, double h = 0);
// Image sheets cut out of one image under the resource dir. Nothing when the
// image cannot be read or a frame does not lie inside it; only the image's
// header is read here.
// `count` frames side by side, each the image's width / count wide and its
// full height.
std::optional<ImageSheet> imageSheetOfRow(const QString& path, int count);
// The given frame rectangles, in the image's pixels.
std::optional<ImageSheet> imageSheetOfFrames(const QString& path, const QVector<QRect>& frames);
Text* newText(Group* parent, const QString& text, double x, double y, const QString& font,
              double size, double wrapWidth = 0, Align align = Align::Center);

// Font family for a font name (system font, or a file under Fonts/ loaded once).
QFont fontFor(const QString& fontName, double size);

// --- Touch dispatch (the window and the automation driver feed touches in).
// One touch at a time (the mouse). Hit-testing runs front to back among
// visible objects under the point, each object then its ancestors, until a
// listener returns true on "began"; that object gets the rest of the touch.
void dispatchTouch(const QString& phase, double x, double y);
// Gives the current touch to obj from now on; the previous holder gets
// "cancelled". Used by scroll views that take over a drag from a button.
void takeFocus(DisplayObject* obj);
DisplayObject* focus();

// Touches reach only objects under the innermost modal root (an overlay's view,
// the alert layer). Scene manager and alerts push and pop these.
void pushModal(DisplayObject* root);
void popModal(DisplayObject* root);
// Whether a touch could reach obj now: visible, alpha > 0 up its ancestors,
// not removed, and under the innermost modal root.
bool isReachable(const DisplayObject* obj);

// An ancestor that wants to see drags of touches held by its descendants (a
// scroll view): returns true to take the touch over (see takeFocus).
using TouchInterceptor = std::function<bool(TouchEvent&)>;
void setInterceptor(DisplayObject* obj, TouchInterceptor interceptor);

// Deletes every child of the stage's layers and clears focus and modal roots
// (tests).
void resetStage();

} // namespace display
