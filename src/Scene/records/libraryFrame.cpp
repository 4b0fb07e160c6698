/*
 * Builds the pieces the library's screens have in common, placing each from the config measures in
 * the group it is given. For lists, newTable makes a hidden, empty table, fillRows gives it a
 * heading and the item rows, and the caller's render callback draws each row with rowText. The
 * caller makes the table visible itself once it is filled.
 */
#include "libraryFrame.h"

#include "config.h"
#include "functions.h"
#include "titleBar.h"

#include <QPointer>
#include <cmath>

namespace libraryframe {

namespace {

constexpr double BackdropWidth = 800;
constexpr double BackdropHeight = 1400;

} // namespace

double textSize() { return config::labelTextSize(); }

void newBackdrop(display::Group* view)
{
    display::Rect* r = display::newRect(view, config::CenterX, config::CenterY, BackdropWidth, BackdropHeight);
    r->setFillColor(0, 0, 0);
}

display::Text* newTitle(display::Group* view, const QString& text)
{
    // Half a cell below the safe top is the middle of the top cell row.
    display::Text* t = display::newText(view, text, config::CenterX, config::safeY() + config::squareUnit() / 2,
                                        display::SystemFont, textSize());
    t->setColor(colorOf(whiteColor()));
    return t;
}

display::Text* newStatus(display::Group* view, const QString& text)
{
    display::Text* t =
        display::newText(view, text, config::CenterX, config::CenterY, display::SystemFont, textSize());
    t->setColor(display::grey(0.9));
    return t;
}

widgets::Button* newBackButton(display::Group* view, std::function<void()> onRelease)
{
    return titlebar::newBackButton(view, std::move(onRelease));
}

widgets::Button* newToggle(display::Group* view, const QString& label, std::function<void()> onRelease)
{
    // Centred half a cell in from the right safe edge: with safeX 0, a safe width of 320 and a
    // cell of 40, x is 300.
    widgets::Button* b = titlebar::newCellButton(
        view, label, config::safeX() + config::safeWidth() - config::squareUnit() / 2, std::move(onRelease));
    b->labelText()->setFontSize(textSize());
    return b;
}

widgets::TableView* newTable(display::Group* view, std::function<void(widgets::Row&)> render,
                             std::function<void(int index)> onOpen)
{
    // The table is placed by its centre. With safeY 0, a cell of 40 and a content height of 480,
    // it runs from 40 to 480, so y is 260 and the height 440.
    const double top = config::safeY() + config::squareUnit();
    const double bottom = config::ContentHeight;
    widgets::TableOptions o;
    o.x = config::safeX() + config::safeWidth() / 2;
    o.y = (top + bottom) / 2;
    o.width = config::safeWidth();
    o.height = bottom - top;
    o.background = {0, 0, 0, 1};
    o.onRowRender = std::move(render);
    o.onRowTouch = [onOpen = std::move(onOpen)](const widgets::RowTouchEvent& e) {
        // Other touch phases open nothing. The index counts the heading, so the first item arrives
        // as 2.
        if (e.phase == QLatin1String("release") && e.row)
            onOpen(e.row->index);
    };
    widgets::TableView* t = widgets::newTableView(view, o);
    t->setVisible(false);
    return t;
}

// With n 0 the heading alone remains; otherwise item i, counted from 0, becomes row i + 2.
void fillRows(widgets::TableView* table, int n)
{
    table->deleteAllRows();
    widgets::RowOptions heading;
    heading.height = config::squareUnit();
    heading.isCategory = true;
    heading.rowColorDefault = display::grey(0.2);
    heading.rowColorOver = heading.rowColorDefault;
    table->insertRow(heading);
    for (int i = 0; i < n; ++i) {
        widgets::RowOptions r;
        r.height = config::squareUnit();
        r.rowColorDefault = display::grey(i % 2 == 0 ? 0.05 : 0.1);
        r.rowColorOver = r.rowColorDefault; // a pressed row keeps its shade
        table->insertRow(r);
    }
    table->reloadData();
}

display::Text* rowText(widgets::Row& row, const QString& text, double xCells, display::Align align,
                       const QString& font)
{
    display::Text* t = display::newText(row.group, text, xCells * config::squareUnit(), row.height / 2,
                                        font.isEmpty() ? QString::fromLatin1(display::SystemFont) : font,
                                        textSize());
    // The anchor decides which end of the text sits at x: with a cell of 40, a right-aligned text
    // at 7.2 cells ends at 288.
    t->setAnchor(align == display::Align::Right ? 1 : 0, 0.5);
    t->setColor({1, 1, 1, 1});
    // A touch on the text is the row's: hand it to the row's background,
    // which the table view listens on (the scroll view under it would take it).
    if (!row.isCategory) {
        // Relies on the background being the row group's first child. The guarded pointer turns
        // null if the background is deleted, and the touch then counts as not handled.
        QPointer<display::DisplayObject> background = row.group->child(0);
        t->setTouchListener([background](display::TouchEvent& e) { return background && background->handleTouch(e); });
    }
    return t;
}

} // namespace libraryframe
