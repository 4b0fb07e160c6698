// Scroll views and table views.
#include "widgets.h"

#include <QPainter>

namespace widgets {
namespace {
// A drag further than this takes the touch from a control inside the view.
constexpr double DragThreshold = 10;
// Rendered rows further than this many view heights out of view are dropped.
constexpr double KeepViews = 2;
} // namespace

// The content group is shifted up and left by half the view's size, so the view's own origin is
// its centre while whatever is inserted counts from the top left corner.
ScrollView::ScrollView(const ScrollOptions& options, QGraphicsItem* parent)
    : display::DisplayObject(parent), m_options(options)
{
    setFlag(ItemClipsChildrenToShape);
    setSize(options.width, options.height);
    setFillColor(options.background);
    m_content = new display::Group(this);
    m_content->setPos(-options.width / 2, -options.height / 2);
    m_scrollHeight = options.scrollHeight;
    setPos(options.x, options.y);
    setTouchListener([this](display::TouchEvent& ev) { return onTouch(ev); });
    // The listener handles touches that belong to the view; the interceptor decides when the view
    // claims one from a control inside it. Both record the drag start, so onTouch has it whichever
    // of them saw the touch begin.
    display::setInterceptor(this, [this](display::TouchEvent& ev) { return onIntercept(ev); });
}

QString ScrollView::kind() const
{
    return m_fill.a > 0 ? QStringLiteral("rect") : QString();
}

QRectF ScrollView::localBox() const { return DisplayObject::localBox(); }

void ScrollView::paintShape(QPainter* painter)
{
    if (m_fill.a <= 0)
        return;
    applyBrush(painter);
    painter->setPen(Qt::NoPen);
    painter->drawRect(localBox());
}

void ScrollView::insert(display::DisplayObject* obj)
{
    m_content->insert(obj);
}

void ScrollView::setScrollHeight(double h)
{
    m_scrollHeight = h;
    // Scrolling to the present position clamps it to the new height. With a view 400 high at -600,
    // a height cut from 1000 to 500 moves the content to -100.
    scrollToY(contentY());
}

// Zero at the top and negative further down; adding half the height cancels the centring shift of
// the content group.
double ScrollView::contentY() const { return m_content->y() + m_options.height / 2; }

void ScrollView::scrollToY(double y)
{
    // The lower bound is the position that shows the end of the content: height 400 and scroll
    // height 1000 give -600. Content shorter than the view gives 0, which pins it to the top.
    const double lowest = qMin(0.0, m_options.height - m_scrollHeight);
    m_content->setY(qBound(lowest, y, 0.0) - m_options.height / 2);
    // Emitted even when the clamped position has not changed. The table relies on this to render
    // new rows after setScrollHeight while the view stands still.
    emit scrolled();
}

bool ScrollView::onIntercept(display::TouchEvent& ev)
{
    if (ev.phase == QLatin1String("began")) {
        m_dragStartY = contentY();
        m_dragging = false;
        return false;
    }
    // Just vertical travel counts, and exactly 10 units still leaves the touch with the control.
    return ev.phase == QLatin1String("moved") && std::abs(ev.y - ev.yStart) > DragThreshold;
}

bool ScrollView::onTouch(display::TouchEvent& ev)
{
    auto notify = [this](const char* phase) {
        if (m_options.listener)
            m_options.listener(ScrollEvent{QString::fromLatin1(phase), contentY()});
    };
    if (ev.phase == QLatin1String("began")) {
        m_dragStartY = contentY();
        m_dragging = false;
    } else if (ev.phase == QLatin1String("moved")) {
        // The start of a drag is reported with the first movement, before the content moves, so a
        // plain tap produces no scroll events at all.
        if (!m_dragging) {
            m_dragging = true;
            notify("began");
        }
        // Measured from the start of the drag, not from the last event, so clamping loses nothing:
        // a finger pulled 50 past the top must return those 50 before the content follows.
        scrollToY(m_dragStartY + (ev.y - ev.yStart));
        notify("moved");
    } else if (m_dragging) {
        m_dragging = false;
        notify("ended");
    }
    return true;
}

ScrollView* newScrollView(display::Group* parent, const ScrollOptions& options)
{
    auto* view = new ScrollView(options);
    view->setParentItem(parent ? parent : display::stage());
    return view;
}

// Held by pointer in m_rows, so its address survives growth of the vector. The touch lambda made
// in renderRow and the pointers handed out by row() depend on that. A null row.group means the row
// is not rendered.
struct TableView::RowData {
    Row row;
    RowOptions options;
    double top = 0;
    display::Rect* background = nullptr;
};

TableView::TableView(const TableOptions& options, QGraphicsItem* parent)
    : display::Group(parent), m_options(options)
{
    ScrollOptions scroll;
    scroll.width = options.width;
    scroll.height = options.height;
    scroll.background = options.background;
    scroll.listener = options.listener;
    m_scroll = new ScrollView(scroll, this);
    connect(m_scroll, &ScrollView::scrolled, this, [this] { updateVisibleRows(); });
    setPos(options.x, options.y);
}

// Defined here because destroying the row pointers needs the complete RowData type.
TableView::~TableView() = default;

QRectF TableView::localBox() const
{
    return QRectF(-m_options.width / 2, -m_options.height / 2, m_options.width, m_options.height);
}

void TableView::insertRow(const RowOptions& options)
{
    appendRow(options);
    m_scroll->setScrollHeight(m_totalHeight);
}

void TableView::insertRows(const std::vector<RowOptions>& rows)
{
    m_rows.reserve(m_rows.size() + rows.size());
    for (const RowOptions& options : rows)
        appendRow(options);
    // One call after the whole batch, so the visible rows are worked out once and not for each
    // row.
    m_scroll->setScrollHeight(m_totalHeight);
}

void TableView::appendRow(const RowOptions& options)
{
    auto data = std::make_unique<RowData>();
    data->options = options;
    // Each row starts where the rows before it end: heights 40, 60 and 50 give tops 0, 40 and 100,
    // and a total of 150.
    data->top = m_totalHeight;
    data->row.index = int(m_rows.size()) + 1;
    data->row.width = m_options.width;
    data->row.height = options.height;
    data->row.isCategory = options.isCategory;
    data->row.params = options.params;
    data->row.table = this;
    m_totalHeight += options.height;
    m_rows.push_back(std::move(data));
}

void TableView::deleteAllRows()
{
    for (auto& data : m_rows)
        dropRow(*data);
    m_rows.clear();
    m_totalHeight = 0;
    m_scroll->setScrollHeight(0);
}

void TableView::reloadData()
{
    for (auto& data : m_rows)
        dropRow(*data);
    updateVisibleRows();
}

Row* TableView::row(int index)
{
    if (index < 1 || index > int(m_rows.size()))
        return nullptr;
    // Indexes start at 1. The pointer stays valid until deleteAllRows, but the row's group comes
    // and goes with scrolling.
    return &m_rows[size_t(index - 1)]->row;
}

double TableView::contentY() const { return m_scroll->contentY(); }

void TableView::scrollToY(double y) { m_scroll->scrollToY(y); }

void TableView::updateVisibleRows()
{
    ++m_visibleRowPasses;
    // Turns the scroll position into row coordinates: with a height of 400 and a position of -1000
    // the view covers 1000 to 1400. Rows touching that span are rendered, and rendered ones are
    // dropped once they end above 200 or start below 2200. The wide gap keeps small scrolls back
    // and forth from rebuilding rows.
    const double viewTop = -m_scroll->contentY();
    const double viewBottom = viewTop + m_options.height;
    const double keep = KeepViews * m_options.height;
    for (auto& data : m_rows) {
        const double top = data->top, bottom = data->top + data->options.height;
        const bool inView = bottom > viewTop && top < viewBottom;
        if (inView && !data->row.group)
            renderRow(*data);
        else if (data->row.group && (bottom < viewTop - keep || top > viewBottom + keep))
            dropRow(*data);
    }
}

void TableView::renderRow(RowData& data)
{
    Row& row = data.row;
    row.group = display::newGroup(m_scroll->content());
    row.group->setPos(0, data.top);
    data.background = display::newRect(row.group, 0, 0, row.width, row.height);
    data.background->setAnchor(0, 0);
    data.background->setFillColor(data.options.rowColorDefault);
    // Category rows get no touch listener, so they never change colour or report a touch.
    if (!row.isCategory)
        data.background->setTouchListener([this, &data](display::TouchEvent& ev) {
            return onRowTouch(data, ev);
        });
    // Called last, so the handler finds the group and background in place. It runs again whenever
    // a dropped row comes back into view.
    if (m_options.onRowRender)
        m_options.onRowRender(row);
}

void TableView::dropRow(RowData& data)
{
    if (data.row.group)
        data.row.group->removeSelf();
    // Clearing the pointers marks the row as not rendered, which lets updateVisibleRows build it
    // again.
    data.row.group = nullptr;
    data.background = nullptr;
}

bool TableView::onRowTouch(RowData& data, display::TouchEvent& ev)
{
    QString phase;
    if (ev.phase == QLatin1String("began")) {
        data.background->setFillColor(data.options.rowColorOver);
        phase = QStringLiteral("press");
    } else if (ev.phase == QLatin1String("ended")) {
        data.background->setFillColor(data.options.rowColorDefault);
        // The touch point is mapped into the background's own coordinates, so the test holds at
        // any scroll position. Lifting outside the row reports cancelled instead of release.
        const bool inside = data.background->localBox().contains(
            data.background->mapFromScene(QPointF(ev.x, ev.y)));
        phase = inside ? QStringLiteral("release") : QStringLiteral("cancelled");
    } else if (ev.phase == QLatin1String("cancelled")) {
        data.background->setFillColor(data.options.rowColorDefault);
        phase = QStringLiteral("cancelled");
    } else {
        return true;
    }
    if (m_options.onRowTouch) {
        RowTouchEvent event{phase, &data.row};
        m_options.onRowTouch(event);
    }
    return true;
}

TableView* newTableView(display::Group* parent, const TableOptions& options)
{
    auto* table = new TableView(options);
    table->setParentItem(parent ? parent : display::stage());
    return table;
}

} // namespace widgets
