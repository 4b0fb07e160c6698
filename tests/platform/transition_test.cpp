/*
 * Checks the easing curves as plain functions, then runs transitions on display objects in real
 * time. A timed test fills a Params whose onComplete counts up a local variable, hands it to
 * transition::to, and lets time pass with spin or waitUntil before it reads the count. Since the
 * callback refers to a local, a transition must be over, cancelled or gone by the end of its test.
 */
#include "platform_support.h"
#include "timers.h"

#include <gtest/gtest.h>

namespace {

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override { resetPlatform(); }
};

TEST(Easing, everyCurveStartsAtZeroEndsAtOneAndStaysInOrder)
{
    using transition::Easing;
    // The value at 0.5 follows from the curve's formula: out quad gives 1 - 0.5 * 0.5 = 0.75, out
    // expo 1 - 1/32 = 0.96875.
    struct Row { const char* name; Easing easing; double atHalf; };
    const Row rows[] = {{"linear", Easing::Linear, 0.5},        {"in quad", Easing::InQuad, 0.25},
                        {"out quad", Easing::OutQuad, 0.75},    {"in-out quad", Easing::InOutQuad, 0.5},
                        {"out expo", Easing::OutExpo, 0.96875}, {"in-out expo", Easing::InOutExpo, 0.5},
                        {"in expo", Easing::InExpo, 0.03125},   {"out cubic", Easing::OutCubic, 0.875},
                        {"in-out cubic", Easing::InOutCubic, 0.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(transition::ease(row.easing, 0), 0, 1e-9);
        EXPECT_NEAR(transition::ease(row.easing, 1), 1, 1e-9);
        EXPECT_NEAR(transition::ease(row.easing, 0.5), row.atHalf, 1e-9);
        double last = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = transition::ease(row.easing, i / 20.0);
            // The slack of 1e-12 lets rounding pass on a flat stretch but not a real step back.
            EXPECT_GE(v, last - 1e-12);
            last = v;
        }
    }
}

TEST_F(TransitionTest, reachesEveryTargetAndCompletesOnceAfterItsDelay)
{
    auto* r = display::newRect(nullptr, 10, 20, 5, 5);
    int completions = 0;
    transition::Params p;
    p.x = 110;
    p.y = 220;
    p.alpha = 0.25;
    p.rotation = 90;
    p.timeMs = 120;
    p.delayMs = 60;
    p.easing = transition::Easing::OutExpo;
    p.onComplete = [&] { ++completions; };
    transition::to(r, p);
    // One-shot timers are not transitions: cancelling them leaves it running.
    timers::cancelAll();
    spin(30);
    EXPECT_DOUBLE_EQ(r->x(), 10) << "nothing moves during the delay";
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }, StepTimeoutMs));
    // Time for a second completion to show up, if there were one; the wait above ends at the
    // first.
    spin(50);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(r->x(), 110);
    EXPECT_DOUBLE_EQ(r->y(), 220);
    EXPECT_DOUBLE_EQ(r->alpha(), 0.25);
    EXPECT_DOUBLE_EQ(r->rotation(), 90);
    EXPECT_EQ(transition::runningCount(), 0);
}

TEST_F(TransitionTest, aRemovedOrCancelledObjectNeverCompletes)
{
    auto* group = display::newGroup(nullptr);
    auto* child = display::newCircle(group, 0, 0, 5);
    auto* other = display::newCircle(nullptr, 0, 0, 5);
    int completions = 0;
    transition::Params p;
    p.x = 50;
    p.timeMs = 50;
    // All three transitions count into the same variable, so one completion from any of them would
    // show.
    p.onComplete = [&] { ++completions; };
    transition::to(child, p);
    transition::to(group, p);
    const auto id = transition::to(other, p);
    group->removeSelf(); // takes the child's transition with it
    transition::cancel(id);
    spin(150);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(transition::runningCount(), 0);
}

TEST_F(TransitionTest, aDeletedObjectEndsItsTransitionSilently)
{
    auto* r = display::newRect(nullptr, 0, 0, 5, 5);
    int completions = 0;
    transition::Params p;
    p.alpha = 0;
    p.timeMs = 40;
    p.onComplete = [&] { ++completions; };
    transition::to(r, p);
    // Deleted directly, without removeSelf or cancel, before any time has passed for the
    // transition.
    delete r;
    spin(100);
    EXPECT_EQ(completions, 0);
}

} // namespace
