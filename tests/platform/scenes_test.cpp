/*
 * Plays screen changes, overlays and guarded callbacks in the test process and checks the order in
 * which screens are created, shown, hidden and destroyed. Recording screens write each step to one
 * shared journal, which is emptied before each test. A change without an effect is complete when
 * the call returns, so the journal can be compared at once, while a slide needs the event loop to
 * run until its last step appears. A screen object lives on after its destroy() until posted
 * events are delivered, and several tests depend on that gap.
 */
#include "platform_support.h"
#include "widgets.h"

#include <gtest/gtest.h>

namespace {

// Shared by all recorders, since the scenes create the screens themselves and the entries must
// outlast them.
QStringList& journal()
{
    static QStringList j;
    return j;
}

// Writes each phase it goes through to the journal.
class Recorder : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override
    {
        // The tag is added only when parameters were passed: {"tag": "p1"} on screen "b" gives
        // "b:create:p1", no parameters give "b:create".
        journal() << name() + ":create" + (params.isEmpty() ? QString() : ":" + params.value("tag").toString());
        display::newRect(view, 384, 512, 100, 100);
    }
    void show(scenes::Phase p) override { journal() << name() + (p == scenes::Phase::Will ? ":show-will" : ":show-did"); }
    void hide(scenes::Phase p) override { journal() << name() + (p == scenes::Phase::Will ? ":hide-will" : ":hide-did"); }
    void destroy() override { journal() << name() + ":destroy"; }
};

// A screen whose button leaves it from inside its own touch handler.
class Leaver : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject&) override
    {
        widgets::ButtonOptions o;
        o.label = "Leave";
        o.x = 384;
        o.y = 512;
        o.width = 200;
        o.height = 60;
        // Runs inside the button's own touch dispatch. After the first call the screen is already
        // removed, yet name() was read from it and m_left is still written to it, so its deletion
        // has to wait until the handler has returned.
        o.onRelease = [this] {
            scenes::removeScreen(name());
            scenes::gotoScreen("a");
            m_left = true; // the screen object must still be alive here
        };
        widgets::newButton(view, o);
    }
    bool m_left = false;
};

class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatform();
        // The factory is called for a new object at each visit, so no state carries over from one
        // visit to the next.
        for (const char* n : {"a", "b", "panel"})
            scenes::registerScreen(n, [] { return std::make_unique<Recorder>(); });
        scenes::registerScreen("leaver", [] { return std::make_unique<Leaver>(); });
        // Emptied last, so that nothing written during the reset counts in the test.
        journal().clear();
    }
};

TEST_F(ScenesTest, goingToAScreenRemovesTheCurrentOneBeforeCreatingTheNext)
{
    scenes::gotoScreen("a");
    scenes::gotoScreen("b", {}, QJsonObject{{"tag", "p1"}});
    // All of a's steps come before b's first one, so the two screens never exist side by side on
    // the layer.
    EXPECT_EQ(journal(), QStringList({"a:create", "a:show-will", "a:show-did", "a:hide-will",
                                      "a:hide-did", "a:destroy", "b:create:p1", "b:show-will",
                                      "b:show-did"}));
    EXPECT_EQ(scenes::currentName(), "b");
    EXPECT_EQ(display::screenLayer()->numChildren(), 1);
}

TEST_F(ScenesTest, anUnknownNamePrintsALineAndChangesNothing)
{
    scenes::gotoScreen("a");
    // Drops the entries of the first change, so that an empty journal below proves the refused
    // calls ran no step of any screen.
    journal().clear();
    ConsoleCapture console;
    EXPECT_FALSE(scenes::gotoScreen("nowhere"));
    EXPECT_FALSE(scenes::showOverlay("nowhere"));
    EXPECT_EQ(console.lines.size(), 2);
    EXPECT_TRUE(console.lines.value(0).contains("nowhere"));
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(scenes::currentName(), "a");
    EXPECT_EQ(scenes::overlayName(), "");
}

TEST_F(ScenesTest, aSlideBringsTheViewInAndShowsDidAtItsEnd)
{
    // The view starts one stage width away and ends at 0: a slide to the left comes in from 768, a
    // slide to the right from -768.
    const std::pair<scenes::Effect, double> rows[] = {{scenes::Effect::SlideLeft, 768.0},
                                                      {scenes::Effect::SlideRight, -768.0}};
    for (auto [effect, startX] : rows) {
        // The second round goes from "a" to "a" again. Without this the old "a:show-did" would end
        // the wait at once.
        journal().clear();
        scenes::gotoScreen("a", {effect, 200});
        display::Group* view = scenes::current()->view();
        EXPECT_DOUBLE_EQ(view->x(), startX);
        EXPECT_FALSE(journal().contains("a:show-did"));
        ASSERT_TRUE(waitUntil([] { return journal().contains("a:show-did"); }, StepTimeoutMs));
        EXPECT_DOUBLE_EQ(view->x(), 0);
    }
}

TEST_F(ScenesTest, anOverlayIsModalOverAScreenThatStays)
{
    scenes::gotoScreen("a");
    int underTouches = 0;
    auto* under = display::newRect(scenes::current()->view(), 100, 100, 50, 50);
    under->setTouchListener([&](display::TouchEvent& ev) {
        // A tap sends "began" and "ended", and only the second is counted, so one tap adds 1.
        underTouches += ev.phase == "ended";
        return true;
    });
    journal().clear();

    scenes::showOverlay("panel", scenes::slideLeft(100));
    EXPECT_EQ(scenes::currentName(), "a");
    EXPECT_EQ(scenes::overlayName(), "panel");
    EXPECT_FALSE(journal().contains("a:hide-will"));
    // The panel is still sliding in here: it has to block touches from the start, not only once it
    // is fully shown.
    tapAt(100, 100);
    EXPECT_EQ(underTouches, 0) << "touches must not reach the screen under an overlay";

    ASSERT_TRUE(waitUntil([] { return journal().contains("panel:show-did"); }, StepTimeoutMs));
    scenes::hideOverlay(scenes::slideRight(100));
    // The name is cleared as soon as hiding begins, while the panel itself stays until its slide
    // is over.
    EXPECT_EQ(scenes::overlayName(), "");
    ASSERT_TRUE(waitUntil([] { return journal().contains("panel:destroy"); }, StepTimeoutMs));
    EXPECT_EQ(journal().mid(journal().indexOf("panel:hide-will")),
              QStringList({"panel:hide-will", "panel:hide-did", "panel:destroy"}));
    tapAt(100, 100);
    // The same tap now arrives, which shows that the overlay had stopped it before and not a wrong
    // position.
    EXPECT_EQ(underTouches, 1);
}

TEST_F(ScenesTest, leavingAScreenFromItsOwnButtonIsSafe)
{
    scenes::gotoScreen("leaver");
    // A plain pointer that is good only until the posted deletion runs, so m_left is read before
    // the events are delivered below and not after.
    auto* leaver = static_cast<Leaver*>(scenes::current());
    tapAt(384, 512);
    EXPECT_EQ(scenes::currentName(), "a");
    EXPECT_TRUE(leaver->m_left);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spin(20);
    EXPECT_EQ(display::screenLayer()->numChildren(), 1);
}

TEST_F(ScenesTest, goToAskedForDuringCreateRunsAfterIt)
{
    scenes::registerScreen("bouncer", [] {
        struct Bouncer : Recorder {
            void create(display::Group* view, const QJsonObject& p) override
            {
                Recorder::create(view, p);
                // Asked for in the middle of create(), so it has to be put off: run at once, it
                // would put "b:create" before "bouncer:show-will". The journal shows the bouncer
                // going through all its phases first.
                scenes::gotoScreen("b");
            }
        };
        return std::make_unique<Bouncer>();
    });
    scenes::gotoScreen("bouncer");
    EXPECT_EQ(scenes::currentName(), "b");
    EXPECT_EQ(journal(), QStringList({"bouncer:create", "bouncer:show-will", "bouncer:show-did",
                                      "bouncer:hide-will", "bouncer:hide-did", "bouncer:destroy",
                                      "b:create", "b:show-will", "b:show-did"}));
}

// Counts its live objects; runs onDestroy from its own destroy().
class Probe : public scenes::Screen {
public:
    Probe() { ++live(); }
    ~Probe() override { --live(); }
    // Counts from constructor to destructor, independent of destroy(), so a test can tell a
    // destroyed screen from a deleted one.
    static int& live()
    {
        static int n = 0;
        return n;
    }
    void create(display::Group*, const QJsonObject&) override {}
    void destroy() override
    {
        // Most probes have no callback, and calling an empty std::function throws.
        if (onDestroy)
            onDestroy();
    }
    std::function<void()> onDestroy;
};

TEST_F(ScenesTest, aGuardedCallableDoesNothingOnceItsScreenIsDestroyed)
{
    scenes::registerScreen("probe", [] { return std::make_unique<Probe>(); });
    enum class When { Shown, Destroyed, Deleted };
    struct Row {
        const char* name;
        When when;
        bool throughCopy;
        bool runs;
    };
    const Row rows[] = {
        {"called while the screen is shown", When::Shown, false, true},
        {"a copy called while the screen is shown", When::Shown, true, true},
        {"called after destroy, before the object is deleted", When::Destroyed, false, false},
        {"a copy called after destroy", When::Destroyed, true, false},
        {"called after the screen object was deleted", When::Deleted, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scenes::gotoScreen("probe");
        int sum = 0;
        QString seen;
        auto guarded = scenes::current()->guard([&](int n, const QString& text) {
            sum += n;
            seen = text;
        });
        // Copied while the screen is still shown, so the rows show that a copy follows the
        // screen's lifetime too and keeps no state of its own from the time of copying.
        const std::function<void(int, const QString&)> copy = guarded;
        if (row.when != When::Shown)
            scenes::gotoScreen("a");
        if (row.when == When::Deleted) {
            // Delivers the posted deletions. Earlier rows may have left probes waiting as well,
            // and a count of 0 means that those are gone too, so the row really tests a deleted
            // screen.
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(Probe::live(), 0);
        }
        if (row.throughCopy)
            copy(2, "x");
        else
            guarded(2, "x");
        // Each row starts from 0 and an empty text, so one call that goes through gives 2 and "x",
        // and a blocked one leaves both as they were.
        EXPECT_EQ(sum, row.runs ? 2 : 0);
        EXPECT_EQ(seen, row.runs ? "x" : "");
    }
}

TEST_F(ScenesTest, aScreensOwnDestroyStillRunsWhatItGuards)
{
    scenes::registerScreen("probe", [] { return std::make_unique<Probe>(); });
    scenes::gotoScreen("probe");
    auto* probe = static_cast<Probe*>(scenes::current());
    bool ran = false;
    // The guard belongs to the very screen that is being destroyed. It must end only after
    // destroy() has returned, or a screen could not use its own guarded callbacks to clean up.
    probe->onDestroy = probe->guard([&ran] { ran = true; });
    scenes::gotoScreen("a");
    EXPECT_TRUE(ran);
}

TEST_F(ScenesTest, aLifetimeEndsWithEndOrItsOwner)
{
    int calls = 0;
    // Declared outside the block so that they outlive both lifetimes: fromGone is called when its
    // owner no longer exists.
    std::function<void()> fromEnded, fromGone;
    {
        scenes::Lifetime gone;
        fromGone = gone.guard([&calls] { ++calls; });
        scenes::Lifetime ended;
        fromEnded = ended.guard([&calls] { ++calls; });
        fromEnded();
        ended.end();
        fromEnded();
    }
    fromGone();
    // Only the first fromEnded() counts: the second comes after end(), and fromGone() after its
    // owner left the block.
    EXPECT_EQ(calls, 1);
}

} // namespace
