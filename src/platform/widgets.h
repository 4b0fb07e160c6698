#pragma once
// Widgets drawn with display objects, so the automation `scene` sees them:
// buttons (and a live button over its grey twin), segmented controls, radio
// and checkbox switches, scroll views and table views.
// Every widget is a display group owned by its parent; positions are centres.
#include "display.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace widgets {

using display::Color;

// --- Button: acts only on a touch that ends on it; looks pressed while the
// touch is on it. A disabled button draws as it is and takes no touches.
struct ButtonOptions {
    QString label{};               // drawn text; also the control label
    QString controlLabel{};        // for `press` when there is no drawn label
    double x = 0, y = 0, width = 0, height = 0;
    enum class Shape { Rect, RoundedRect, None } shape = Shape::RoundedRect;
    double cornerRadius = 4;
    Color fillDefault{0, 0, 0, 0}, fillOver{0, 0, 0, 0};
    Color strokeDefault{0, 0, 0, 0}, strokeOver{0, 0, 0, 0};
    double strokeWidth = 0;
    QString font = display::SystemFont;
    double fontSize = 24;
    Color labelDefault{1, 1, 1, 1}, labelOver{0.7, 0.7, 0.7, 1};
    bool emboss = false;         // label embossed (display::Text::setEmboss)
    // Image button: resource paths, drawn at width x height (over = pressed).
    QString imageDefault{}, imageOver{};
    std::function<void()> onPress{};   // the touch began on it
    std::function<void()> onRelease{}; // the touch ended on it
    // Every phase while it holds the touch ("began", "moved", "ended", "cancelled").
    std::function<void(const display::TouchEvent&)> onEvent{};
};

class Button : public display::Group {
    Q_OBJECT
public:
    explicit Button(const ButtonOptions& options, QGraphicsItem* parent = nullptr);
    void setLabel(const QString& label);
    QString label() const;
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setImage(const QString& imageDefault, const QString& imageOver = {});
    bool isPressed() const { return m_pressed; }
    display::Text* labelText() const { return m_text; }
    display::DisplayObject* background() const { return m_background; }
    QRectF localBox() const override;

private:
    bool onTouch(display::TouchEvent& event);
    void setPressedLook(bool pressed);
    ButtonOptions m_options;
    display::DisplayObject* m_background = nullptr;
    display::Image* m_image = nullptr;
    display::Text* m_text = nullptr;
    bool m_enabled = true;
    bool m_pressed = false;
};

Button* newButton(display::Group* parent, const ButtonOptions& options);

// A control that can be unavailable: a live button over its disabled grey twin
// at the same place. Unavailable hides the live one and shows the twin.
struct TwinButton {
    Button* live = nullptr;
    Button* grey = nullptr;
    void setAvailable(bool available);
    bool isAvailable() const;
    void setVisible(bool visible); // both
};
// The twin takes the options with grey fill and label and no handlers.
TwinButton newTwinButton(display::Group* parent, const ButtonOptions& options,
                         const Color& greyFill = display::grey(0.3),
                         const Color& greyLabel = display::grey(0.5));

// --- Segmented control: acts as soon as a segment is pressed (began).
struct SegmentedOptions {
    double x = 0, y = 0;       // centre
    QStringList segments{};
    double segmentWidth = 50, height = 40;
    int selected = 1;          // from 1
    // With a sheet: frames left, middle, right, the same three selected, divider.
    const display::ImageSheet* sheet = nullptr;
    QString font = display::SystemFont;
    double fontSize = 20;
    Color labelDefault{0, 0, 0, 1}, labelOver{1, 1, 1, 1};
    std::function<void(int segment, const QString& label)> onPress{};
};

class SegmentedControl : public display::Group {
    Q_OBJECT
public:
    explicit SegmentedControl(const SegmentedOptions& options, QGraphicsItem* parent = nullptr);
    int selected() const { return m_selected; }
    void setSelected(int segment); // no onPress
    QRectF localBox() const override;

private:
    void redraw();
    SegmentedOptions m_options;
    int m_selected = 1;
    std::vector<display::DisplayObject*> m_backs;
    std::vector<display::Text*> m_labels;
};

SegmentedControl* newSegmentedControl(display::Group* parent, const SegmentedOptions& options);

// --- Switch: a radio switch (one on per group: switches of the same parent
// group) or a checkbox; acts when a touch ends on it.
struct SwitchOptions {
    enum class Style { Radio, Checkbox } style = Style::Radio;
    double x = 0, y = 0, width = 50, height = 50; // centre
    bool on = false;
    const display::ImageSheet* sheet = nullptr; // frames frameOff / frameOn
    int frameOff = 1, frameOn = 2;
    QString controlLabel{};
    std::function<void(bool on)> onPress{};
};

class Switch : public display::Group {
    Q_OBJECT
public:
    explicit Switch(const SwitchOptions& options, QGraphicsItem* parent = nullptr);
    bool isOn() const { return m_on; }
    // Sets the state (a radio switch turned on turns its group's others off);
    // no onPress.
    void setState(bool on);
    QRectF localBox() const override;

private:
    void redraw();
    SwitchOptions m_options;
    bool m_on = false;
    display::DisplayObject* m_face = nullptr;
};

Switch* newSwitch(display::Group* parent, const SwitchOptions& options);

// --- Scroll events of scroll and table views.
struct ScrollEvent {
    QString phase{}; // "began", "moved", "ended"
    double contentY = 0; // scroll position: 0 at the top, negative scrolled down
};

// --- Scroll view: vertical scrolling by drag, its content clipped to its box.
struct ScrollOptions {
    double x = 0, y = 0, width = 0, height = 0; // centre
    double scrollHeight = 0;                     // content height
    Color background{0, 0, 0, 0};                // none by default
    std::function<void(const ScrollEvent&)> listener{};
};

class ScrollView : public display::DisplayObject {
    Q_OBJECT
public:
    explicit ScrollView(const ScrollOptions& options, QGraphicsItem* parent = nullptr);
    QString kind() const override;
    // Children go here; (0, 0) is the top-left of the content.
    display::Group* content() const { return m_content; }
    void insert(display::DisplayObject* obj);
    void setScrollHeight(double h);
    double scrollHeight() const { return m_scrollHeight; }
    double contentY() const;
    void scrollToY(double contentY); // clamped
    QRectF localBox() const override;

signals:
    void scrolled();

protected:
    void paintShape(QPainter* painter) override;

private:
    bool onIntercept(display::TouchEvent& event);
    bool onTouch(display::TouchEvent& event);
    ScrollOptions m_options;
    display::Group* m_content = nullptr;
    double m_scrollHeight = 0;
    double m_dragStartY = 0;
    bool m_dragging = false;
};

ScrollView* newScrollView(display::Group* parent, const ScrollOptions& options);

// --- Table view: rows rendered when they come into view, dropped when far out.
struct RowOptions {
    double height = 60;
    bool isCategory = false;
    Color rowColorDefault{1, 1, 1, 1}, rowColorOver{0.8, 0.8, 0.8, 1};
    QJsonObject params{};
};

class TableView;

// One row as the render and touch handlers see it. (0, 0) of group is the
// row's top-left; the group holds the row's background and what render adds.
struct Row {
    int index = 0; // from 1
    double width = 0, height = 0;
    bool isCategory = false;
    QJsonObject params{};
    display::Group* group = nullptr; // null while not rendered
    TableView* table = nullptr;
};

struct RowTouchEvent {
    QString phase{}; // "press", "release", "cancelled"
    Row* row = nullptr;
};

struct TableOptions {
    double x = 0, y = 0, width = 0, height = 0; // centre
    Color background{0, 0, 0, 0};
    std::function<void(Row&)> onRowRender{};
    std::function<void(const RowTouchEvent&)> onRowTouch{};
    std::function<void(const ScrollEvent&)> listener{};
};

class TableView : public display::Group {
    Q_OBJECT
public:
    explicit TableView(const TableOptions& options, QGraphicsItem* parent = nullptr);
    ~TableView() override;
    void insertRow(const RowOptions& row);
    // Appends the rows in one batch: the rows in view are worked out once,
    // after the last, instead of once per row.
    void insertRows(const std::vector<RowOptions>& rows);
    void deleteAllRows();
    // Drops rendered rows and renders those in view again.
    void reloadData();
    int numRows() const { return int(m_rows.size()); }
    Row* row(int index); // from 1; null out of range
    double contentY() const;
    void scrollToY(double contentY);
    ScrollView* scrollView() const { return m_scroll; }
    QRectF localBox() const override;
    // How often the rows in view have been worked out, each time over every
    // row (tests count the passes of a fill).
    int visibleRowPasses() const { return m_visibleRowPasses; }

private:
    struct RowData;
    void appendRow(const RowOptions& row);
    void updateVisibleRows();
    void renderRow(RowData& data);
    void dropRow(RowData& data);
    bool onRowTouch(RowData& data, display::TouchEvent& event);
    TableOptions m_options;
    ScrollView* m_scroll = nullptr;
    std::vector<std::unique_ptr<RowData>> m_rows;
    double m_totalHeight = 0;
    int m_visibleRowPasses = 0;
};

TableView* newTableView(display::Group* parent, const TableOptions& options);

} // namespace widgets
