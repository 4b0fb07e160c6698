/*
 * Drives buttons, segments, switches, tables and scroll views with synthetic touches in screen
 * coordinates and checks what their callbacks report. A test fills an options record, creates the
 * widget under the screen layer, and then sends a began, moved, ended sequence or a whole tap at a
 * computed point. The callbacks write into locals of the test body, so no touch may reach a widget
 * after that body returns. Each test starts from resetPlatform.
 */
#include "platform_support.h"
#include "widgets.h"

#include <gtest/gtest.h>

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { resetPlatform(); }

    // The callbacks keep the pointers, so the counters must outlive the button's last touch.
    // releases must not be null; presses may be.
    widgets::ButtonOptions buttonAt(double x, double y, int* releases, int* presses = nullptr)
    {
        widgets::ButtonOptions o;
        o.label = "Play";
        o.x = x;
        o.y = y;
        o.width = 200;
        o.height = 60;
        o.fillDefault = {0.7, 0.5, 0.4, 1};
        // Only the alpha differs from the default fill, so reading alpha is enough to tell the
        // pressed look.
        o.fillOver = {0.7, 0.5, 0.4, 0.5};
        o.onRelease = [releases] { ++*releases; };
        o.onPress = [presses] { if (presses) ++*presses; };
        return o;
    }
};

TEST_F(WidgetsTest, aButtonActsOnlyOnATouchThatEndsOnIt)
{
    int releases = 0, presses = 0;
    auto* b = widgets::newButton(display::screenLayer(), buttonAt(384, 500, &releases, &presses));
    struct Row { const char* name; QPointF begin, end; int releases; };
    const Row rows[] = {
        {"a tap on it acts", {384, 500}, {384, 500}, 1},
        {"a touch that slides off does not", {384, 500}, {384, 700}, 0},
        {"a touch that starts elsewhere and ends on it does not", {384, 800}, {384, 500}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        releases = 0;
        display::dispatchTouch("began", row.begin.x(), row.begin.y());
        // For the plain tap this moves nowhere; in the other rows it carries the touch 200 or 300
        // units, well past a height of 60.
        display::dispatchTouch("moved", row.end.x(), row.end.y());
        display::dispatchTouch("ended", row.end.x(), row.end.y());
        EXPECT_EQ(releases, row.releases);
        EXPECT_FALSE(b->isPressed());
    }
    // Not reset between rows: the tap and the slide-off both begin on the button, the third touch
    // begins at y 800 and presses nothing.
    EXPECT_EQ(presses, 2);
}

TEST_F(WidgetsTest, aButtonLooksPressedOnlyWhileTheTouchIsOnIt)
{
    int releases = 0;
    auto* b = widgets::newButton(display::screenLayer(), buttonAt(384, 500, &releases));
    display::dispatchTouch("began", 384, 500);
    EXPECT_DOUBLE_EQ(b->background()->fillColor().a, 0.5);
    display::dispatchTouch("moved", 384, 700);
    EXPECT_DOUBLE_EQ(b->background()->fillColor().a, 1);
    display::dispatchTouch("ended", 384, 700);
}

TEST_F(WidgetsTest, anUnavailableTwinShowsItsGreyCopyAndIgnoresTouches)
{
    int releases = 0;
    widgets::TwinButton twin = widgets::newTwinButton(display::screenLayer(), buttonAt(384, 500, &releases));
    EXPECT_EQ(twin.live->pos(), twin.grey->pos());
    EXPECT_FALSE(twin.grey->isLive());
    // Shows first that the live copy reacts here, so the unchanged count after setAvailable(false)
    // is due to that call.
    tapAt(384, 500);
    EXPECT_EQ(releases, 1);
    twin.setAvailable(false);
    EXPECT_FALSE(twin.live->isVisible());
    EXPECT_TRUE(twin.grey->isVisible());
    tapAt(384, 500);
    EXPECT_EQ(releases, 1);
    twin.setAvailable(true);
    tapAt(384, 500);
    EXPECT_EQ(releases, 2);
}

TEST_F(WidgetsTest, aSegmentActsAsSoonAsItIsPressed)
{
    QList<int> pressed;
    widgets::SegmentedOptions o;
    o.x = 384;
    o.y = 300;
    o.segments = {"1", "2", "3"};
    o.segmentWidth = 50;
    o.selected = 2;
    o.onPress = [&](int n, const QString&) { pressed << n; };
    auto* control = widgets::newSegmentedControl(display::screenLayer(), o);
    EXPECT_EQ(control->selected(), 2);
    // Three segments of 50 centred on 384 have their middles at 334, 384 and 434; the touch is at
    // 334.
    display::dispatchTouch("began", 384 - 50, 300); // segment 1
    // Checked before the ended event, since the action belongs to the press; the release below
    // must add nothing.
    EXPECT_EQ(pressed, QList<int>{1});
    EXPECT_EQ(control->selected(), 1);
    display::dispatchTouch("ended", 384 - 50, 300);
    EXPECT_EQ(pressed.size(), 1);
}

TEST_F(WidgetsTest, radioSwitchesOfOneGroupKeepExactlyOneOn)
{
    auto* group = display::newGroup(display::screenLayer());
    QStringList chosen;
    std::vector<widgets::Switch*> switches;
    for (int i = 0; i < 3; ++i) {
        widgets::SwitchOptions o;
        o.x = 100;
        o.y = 100 + i * 100;
        o.on = i == 0;
        o.controlLabel = QString::number(i);
        o.onPress = [&chosen, i](bool) { chosen << QString::number(i); };
        switches.push_back(widgets::newSwitch(group, o));
    }
    tapAt(100, 300);
    tapAt(100, 300); // pressing the one that is on reports it again
    EXPECT_EQ(chosen, QStringList({"2", "2"}));
    EXPECT_FALSE(switches[0]->isOn());
    EXPECT_FALSE(switches[1]->isOn());
    EXPECT_TRUE(switches[2]->isOn());
}

TEST_F(WidgetsTest, aTableRendersRowsAsTheyComeIntoViewAndDropsFarOnes)
{
    QList<int> rendered;
    QStringList touches, scrolls;
    widgets::TableOptions o;
    o.x = 384;
    o.y = 512;
    o.width = 768;
    o.height = 400; // rows 1-4 of 100 units in view
    o.onRowRender = [&](widgets::Row& row) { rendered << row.index; };
    o.onRowTouch = [&](const widgets::RowTouchEvent& e) { touches << QString("%1:%2").arg(e.phase).arg(e.row->index); };
    o.listener = [&](const widgets::ScrollEvent& e) { scrolls << e.phase; };
    auto* table = widgets::newTableView(display::screenLayer(), o);
    for (int i = 0; i < 30; ++i) {
        widgets::RowOptions row;
        row.height = 100;
        row.isCategory = i == 0;
        table->insertRow(row);
    }
    // Row 5 begins exactly at the lower edge, 400 units down, and isn't rendered. Row indices
    // count from 1, so the category row made with i == 0 is row 1.
    EXPECT_EQ(rendered, QList<int>({1, 2, 3, 4}));

    // The table's top is 512 - 400 / 2 = 312, and row 2 covers 100 to 200 below it.
    tapAt(384, 312 + 150); // row 2
    tapAt(384, 312 + 50);  // the category row takes no row touches
    EXPECT_EQ(touches, QStringList({"press:2", "release:2"}));
    // A text drawn on a row does not hand the tap to the scroll view under it.
    touches.clear();
    display::newText(table->row(3)->group, "Rapid_10", 384, 50, display::SystemFont, 30);
    tapAt(384, 312 + 250);
    EXPECT_EQ(touches, QStringList({"press:3", "release:3"}));

    rendered.clear();
    // Content from 1000 to 1400 is now in view; with rows of 100 that is row 11 up to row 14.
    table->scrollToY(-1000); // rows 11-14 in view
    EXPECT_EQ(rendered, QList<int>({11, 12, 13, 14}));
    EXPECT_EQ(table->row(1)->group, nullptr) << "a row far out of view is dropped";
    EXPECT_NE(table->row(11)->group, nullptr);

    // A drag starting on a row scrolls and cancels the row's touch.
    touches.clear();
    // The touch begins on row 13 and moves 100 up, which takes the content from -1000 to -1100.
    display::dispatchTouch("began", 384, 600);
    display::dispatchTouch("moved", 384, 500);
    display::dispatchTouch("ended", 384, 500);
    EXPECT_DOUBLE_EQ(table->contentY(), -1100);
    EXPECT_EQ(touches.value(0).left(6), "press:");
    EXPECT_EQ(touches.value(1).left(10), "cancelled:");
    // This list was never cleared, so it also shows that the taps and scrollToY sent no scroll
    // events.
    EXPECT_EQ(scrolls, QStringList({"began", "moved", "ended"}));
}

TEST_F(WidgetsTest, rowsInsertedInOneBatchComeOutAsOneByOneInOnePass)
{
    constexpr int Rows = 5000;
    std::vector<widgets::RowOptions> options(Rows);
    for (int i = 0; i < Rows; ++i) {
        // Heights cycle through 80, 90 and 100, so a wrong height or order also shifts the
        // positions of the rows after it.
        options[size_t(i)].height = 80 + i % 3 * 10;
        options[size_t(i)].isCategory = i % 7 == 0;
        options[size_t(i)].params = QJsonObject{{"n", i}};
    }
    struct Filled {
        QList<int> rendered;
        widgets::TableView* table = nullptr;
    };
    const auto newTable = [](Filled& filled) {
        widgets::TableOptions o;
        o.x = 384;
        o.y = 512;
        o.width = 768;
        o.height = 400;
        // Holds a reference to filled, so the Filled must stay where it is while its table lives.
        o.onRowRender = [&filled](widgets::Row& row) { filled.rendered << row.index; };
        filled.table = widgets::newTableView(display::screenLayer(), o);
    };
    Filled single, batch;
    newTable(single);
    newTable(batch);
    for (const widgets::RowOptions& row : options)
        single.table->insertRow(row);
    const int passesBefore = batch.table->visibleRowPasses();
    batch.table->insertRows(options);
    EXPECT_EQ(batch.table->visibleRowPasses() - passesBefore, 1);
    EXPECT_GE(single.table->visibleRowPasses(), Rows) << "one by one, a pass per row";

    // A failed ASSERT leaves only this lambda; the test body goes on.
    const auto sameRows = [&] {
        EXPECT_EQ(batch.rendered, single.rendered);
        ASSERT_EQ(batch.table->numRows(), single.table->numRows());
        for (int i = 1; i <= Rows; ++i) {
            const widgets::Row* a = single.table->row(i);
            const widgets::Row* b = batch.table->row(i);
            ASSERT_EQ(b->index, a->index);
            ASSERT_EQ(b->height, a->height);
            ASSERT_EQ(b->isCategory, a->isCategory);
            ASSERT_EQ(b->params, a->params);
            ASSERT_EQ(b->group != nullptr, a->group != nullptr) << "row " << i;
            // Rows far out of view have no group, so positions are compared only where there is
            // one.
            if (a->group) {
                ASSERT_EQ(b->group->y(), a->group->y()) << "row " << i;
            }
        }
    };
    sameRows();
    // Scrolled to the end, both show the same last rows.
    single.rendered.clear();
    batch.rendered.clear();
    single.table->scrollToY(-1e9);
    batch.table->scrollToY(-1e9);
    EXPECT_DOUBLE_EQ(batch.table->contentY(), single.table->contentY());
    sameRows();
    EXPECT_TRUE(batch.rendered.contains(Rows));
}

TEST_F(WidgetsTest, aScrollViewClampsAndClipsItsContent)
{
    widgets::ScrollOptions o;
    o.x = 384;
    o.y = 512;
    o.width = 400;
    o.height = 200;
    o.scrollHeight = 500;
    auto* view = widgets::newScrollView(display::screenLayer(), o);
    auto* r = display::newRect(view->content(), 200, 450, 50, 50);
    view->scrollToY(-1000);
    // The lower limit is 200 - 500 = -300; in the other direction the content stops at 0.
    EXPECT_DOUBLE_EQ(view->contentY(), -300);
    view->scrollToY(50);
    EXPECT_DOUBLE_EQ(view->contentY(), 0);
    int taps = 0;
    r->setTouchListener([&](display::TouchEvent&) { ++taps; return true; });
    // The content is back at 0, so its top is at 512 - 100 = 412 and the tap lands at 862, below
    // the view's lower edge of 612. At -300 the same rect would have been in view.
    tapAt(384, 412 + 450); // where the clipped rect would be, outside the view
    EXPECT_EQ(taps, 0);
}

} // namespace
