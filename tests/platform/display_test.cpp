/*
 * Sends made-up touches to the stage and checks who receives them, then checks where shapes, texts
 * and the window's content land. The fixture resets the platform before its tests, so objects left
 * on a layer by one test cannot take the touches of the next. Tests that check order let listeners
 * write to a local list and compare it with the expected phases. Objects used only for measuring
 * are made without a parent and stay off the layers. The window tests run without the fixture, and
 * the second one creates the application itself.
 */
#include "config.h"
#include "platform_support.h"
#include "window.h"

#include <gtest/gtest.h>

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { resetPlatform(); }

    // A square at (x, y) that logs the phases it gets and handles them as told.
    display::Rect* logger(QStringList& log, const QString& tag, double x, double y, bool handles = true)
    {
        auto* r = display::newRect(display::screenLayer(), x, y, 100, 100);
        // The list is held by reference and must outlive the rectangle's last touch, while tag and
        // handles are copied. The returned value decides whether the touch stops here or falls
        // through.
        r->setTouchListener([&log, tag, handles](display::TouchEvent& ev) {
            log << tag + ":" + ev.phase;
            return handles;
        });
        return r;
    }
};

TEST_F(DisplayTest, thePositionIsTheCentreAndAnchorsMoveIt)
{
    auto* r = display::newRect(nullptr, 100, 200, 40, 20);
    // The position is the middle of the box: 100 - 40 / 2 = 80 and 200 - 20 / 2 = 190.
    EXPECT_EQ(r->mapRectToScene(r->localBox()), QRectF(80, 190, 40, 20));
    r->setAnchor(0, 0);
    EXPECT_EQ(r->mapRectToScene(r->localBox()), QRectF(100, 200, 40, 20));
    auto* g = display::newGroup(nullptr);
    g->setPosition(10, 10);
    auto* c = display::newCircle(g, 0, 0, 5);
    // The circle's centre lies on the group's origin at (10, 10), so a radius of 5 makes its box
    // start at 10 - 5 = 5.
    EXPECT_EQ(c->mapRectToScene(c->localBox()), QRectF(5, 5, 10, 10));
}

TEST_F(DisplayTest, theFrontmostHandlerTakesTheWholeTouch)
{
    QStringList log;
    logger(log, "back", 100, 100);
    // The squares reach from 50 to 150 and from 70 to 170, so (110, 110) lies in both. The one
    // added later is in front.
    logger(log, "front", 120, 120);
    display::dispatchTouch("began", 110, 110);
    display::dispatchTouch("moved", 300, 300); // off both: the focus keeps it
    display::dispatchTouch("ended", 300, 300);
    EXPECT_EQ(log, QStringList({"front:began", "front:moved", "front:ended"}));
}

TEST_F(DisplayTest, anUnhandledTouchFallsToWhatLiesBelow)
{
    QStringList log;
    logger(log, "back", 100, 100);
    logger(log, "front", 120, 120, false);
    // The front square sees the began, declines it and gets nothing more. The back one accepts,
    // becomes the focus and so is alone in getting the ended.
    tapAt(110, 110);
    EXPECT_EQ(log, QStringList({"front:began", "back:began", "back:ended"}));
}

TEST_F(DisplayTest, hiddenAndTransparentObjectsTakeNoTouches)
{
    QStringList log;
    logger(log, "back", 100, 100);
    logger(log, "hidden", 100, 100)->setVisible(false);
    // An alpha of 0 takes an object out of touch handling just as hiding does, though both squares
    // here lie in front of "back".
    logger(log, "clear", 100, 100)->setAlpha(0);
    auto* group = display::newGroup(display::screenLayer());
    auto* inHidden = display::newRect(group, 100, 100, 50, 50);
    inHidden->setTouchListener([&](display::TouchEvent&) { log << "in hidden group"; return true; });
    // The rectangle inside stays visible itself and would accept the touch; hiding its parent is
    // what keeps it out.
    group->setVisible(false);
    tapAt(100, 100);
    EXPECT_EQ(log, QStringList({"back:began", "back:ended"}));
}

TEST_F(DisplayTest, aGroupListenerHearsTouchesOnItsChildren)
{
    QStringList log;
    auto* group = display::newGroup(display::screenLayer());
    display::newRect(group, 50, 50, 20, 20);
    group->setTouchListener([&](display::TouchEvent& ev) { log << ev.phase; return true; });
    // (55, 55) is inside the child, which covers 40 to 60 and has no listener, so the touch goes
    // up to the group. (200, 200) meets no child, and a group takes no touches on empty space.
    tapAt(55, 55);
    tapAt(200, 200);
    EXPECT_EQ(log, QStringList({"began", "ended"}));
}

TEST_F(DisplayTest, aModalRootKeepsTouchesFromWhatLiesOutside)
{
    QStringList log;
    logger(log, "screen", 100, 100);
    auto* modal = display::newGroup(display::overlayLayer());
    // The modal group is empty and covers nothing, so it is being pushed, not lying in front, that
    // blocks the touch.
    display::pushModal(modal);
    tapAt(100, 100);
    EXPECT_TRUE(log.isEmpty());
    display::popModal(modal);
    tapAt(100, 100);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(DisplayTest, removeSelfInsideItsOwnListenerIsSafe)
{
    auto* r = display::newRect(display::screenLayer(), 100, 100, 50, 50);
    QPointer<display::Rect> guard(r);
    // The second call checks that removing an object already removed does no harm.
    r->setTouchListener([r](display::TouchEvent&) { r->removeSelf(); r->removeSelf(); return true; });
    tapAt(100, 100);
    // The object is still readable after the tap because removal leaves the deletion to a later
    // event. Sending the deferred deletes by hand then frees it, which the QPointer shows by
    // turning null.
    EXPECT_TRUE(r->isRemoved());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(DisplayTest, textsMeasureTheirLinesAndLeftAlignedOnesStandOnX)
{
    auto* one = display::newText(nullptr, "Hello", 300, 100, display::SystemFont, 30);
    auto* two = display::newText(nullptr, "Hello\nHello", 300, 100, display::SystemFont, 30);
    // Sizes depend on the font at hand, so the checks use bounds instead of exact values.
    EXPECT_GT(one->width(), 30);
    EXPECT_GT(two->height(), one->height() * 1.5);
    auto* left = display::newText(nullptr, "Hello", 300, 100, display::SystemFont, 30, 0, display::Align::Left);
    EXPECT_DOUBLE_EQ(left->mapRectToScene(left->localBox()).left(), 300);
    auto* wrapped = display::newText(nullptr, "one two three four five six", 300, 100, display::SystemFont, 30, 120);
    // The box keeps the wrap width it was given, however short its lines come out.
    EXPECT_DOUBLE_EQ(wrapped->width(), 120);
    EXPECT_GT(wrapped->height(), one->height() * 2);
}

TEST(Window, theContentFillsTheWindowByOneFactorCentred)
{
    struct Row { const char* name; QSize window; QRectF visible; };
    // The larger of width / 768 and height / 1024 is the factor. For 1536 by 1024 that is 2, which
    // leaves 768 by 512 visible, starting at (1024 - 512) / 2 = 256. For 384 by 1024 it is 1, and
    // the left cut is (768 - 384) / 2 = 192.
    const Row rows[] = {
        {"a window of the content's shape shows it all", {600, 800}, {0, 0, 768, 1024}},
        {"a wide window cuts top and bottom", {1536, 1024}, {0, 256, 768, 512}},
        {"a tall window cuts left and right", {384, 1024}, {192, 0, 384, 1024}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::visibleContent(row.window), row.visible);
    }
}

TEST(Window, resizingUpdatesTheSafeAreaAndMapsClicksToContent)
{
    ensureApp();
    platform::Window* w = platform::createWindow(QSize(384, 1024));
    w->show();
    EXPECT_EQ(config::safeArea(), QRectF(192, 0, 384, 1024));
    // At a factor of 1 the window's corner shows content x 192, so clicks must be shifted by the
    // part that was cut off.
    EXPECT_EQ(w->mapToScene(QPoint(0, 0)), QPointF(192, 0));
    w->resize(600, 800);
    // Fits the content at once, so the check below does not depend on when a resize event arrives.
    w->fitContent();
    EXPECT_EQ(config::safeArea(), QRectF(0, 0, 768, 1024));
}

} // namespace
