/*
 * Covers single tweens: clocks, delays, loops, callbacks, killing by target and the life of a
 * handle. A tween is set up by chained calls and moves only when World::Tick runs, which is why
 * the tests chain first, tick next and then look at the value. Most tick lengths are binary
 * fractions, so the sums come out exact. Handles stay usable after their tween has ended, and
 * tweens bound to an object end with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

using namespace platform;

namespace {

class TweenTest : public ::testing::Test {
protected:
    World world;
    float value = 0.0f;
    std::vector<std::string> log;

    // Raised so that the 1 s ticks below are played in full.
    TweenTest() { Time::SetMaximumDeltaTime(10.0f); }
    // Runs from 0 to the given end and writes into value, so value is the end times the share of
    // the duration played. It has no object as target, so kills by transform pass it by.
    Tween Linear(float to, float duration) {
        return Tweens::To([this](float v) { value = v; }, 0.0f, to, duration).SetEase(Ease::Linear);
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
};

TEST_F(TweenTest, PlainFloatFollowsTheClockAndCompletesOnce) {
    int completed = 0;
    Linear(10.0f, 1.0f).OnComplete([&] { ++completed; });
    std::vector<float> seen;
    // The fifth tick comes after the end: the value must hold at 10 and the completion count at 1.
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.25f);
        seen.push_back(value);
    }
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.0f, 7.5f, 10.0f, 10.0f}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenSystem::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, UnscaledTweenRunsAtTimeScaleZeroAndScaledOneWaits) {
    float scaled = 0.0f;
    Time::SetTimeScale(0.0f);
    Linear(1.0f, 0.5f).SetUnscaledTime();
    Tweens::To([&](float v) { scaled = v; }, 0.0f, 1.0f, 0.5f).SetEase(Ease::Linear);
    // Two ticks of 0.125 are half of 0.5 s for the unscaled tween, while the scaled one has not
    // moved. Once the scale is 1 again, four such ticks play it to its end.
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    Time::SetTimeScale(1.0f);
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheRestOfTheFramePlays) {
    bool started = false;
    // The tween starts from 0, so -1 can only survive if the setter is not called during the
    // delay.
    value = -1.0f;
    Linear(1.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    world.Tick(0.25f);
    EXPECT_FALSE(started);
    EXPECT_EQ(value, -1.0f);  // untouched while waiting
    world.Tick(0.5f);         // 0.25 s of delay left, 0.25 s played
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstFrameWithTheEndValue) {
    bool done = false;
    Linear(7.0f, 0.0f).OnComplete([&] { done = true; });
    world.Tick(0.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(value, 7.0f);
}

// Nothing runs inside the creating statement, so callbacks chained after the
// factory are in place; the first update then completes it whatever the clock
// says: paused, endless loops and yoyo included.
TEST_F(TweenTest, ZeroDurationWaitsForTheChainThenCompletesEvenWhenPaused) {
    std::vector<std::string> order;
    // Loops without length would never use up an endless count, so the tween finishes after one,
    // and CompletedLoops reports 1.
    Tween t = Linear(7.0f, 0.0f).SetLoops(-1, LoopType::Yoyo);
    t.OnStart([&] { order.push_back("start"); }).OnComplete([&] { order.push_back("complete " + std::to_string(value)); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(t.IsActive());
    // At scale 0 the tick adds no scaled time, which is why Elapsed is still 0 after completion.
    Time::SetTimeScale(0.0f);
    world.Tick(1.0f / 60.0f);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "complete " + std::to_string(7.0f)}));
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(t.Elapsed(), 0.0f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // A delay still holds it back.
    bool late = false;
    Linear(3.0f, 0.0f).SetDelay(0.5f).OnComplete([&] { late = true; });
    world.Tick(0.25f);
    EXPECT_FALSE(late);
    // The delay ends exactly here, and the tween completes within the same tick.
    world.Tick(0.25f);
    EXPECT_TRUE(late);
    EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case { LoopType type; float at1_5; float end; };
    // At 1.5 s both types read 5, one going up from 0 and the other coming down from 10. Only the
    // end tells them apart: 10 for Restart, 0 for Yoyo.
    for (Case c : {Case{LoopType::Restart, 5.0f, 10.0f}, Case{LoopType::Yoyo, 5.0f, 0.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        int done = 0;
        auto t = Linear(10.0f, 1.0f).SetLoops(2, c.type).OnComplete([&] { ++done; });
        Frames(3, 0.5f);
        EXPECT_FLOAT_EQ(value, c.at1_5);
        EXPECT_EQ(done, 0);
        world.Tick(0.5f);
        EXPECT_FLOAT_EQ(value, c.end);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(t.CompletedLoops(), 2);
    }
}

TEST_F(TweenTest, EndlessLoopCompletesTheCurrentLoopWhenCompleted) {
    auto t = Linear(10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Frames(10, 0.25f);  // 2.5 s: in the third loop, forwards
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(value, 5.0f);
    bool done = false;
    t.OnComplete([&] { done = true; });
    // Complete jumps to the end of the running loop. The third yoyo loop goes forwards, so that is
    // 10; the callback, though added mid-play, runs inside this call without another tick.
    t.Complete();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksRunStartUpdateComplete) {
    Linear(1.0f, 0.5f)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    // The first frame gives start and update, the second update and complete, and the third adds
    // nothing.
    Frames(3, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "complete"}));
}

TEST_F(TweenTest, KillByTargetStopsOrCompletes) {
    auto& go = GameObject::Create("panel");
    Transform& tr = go.GetTransform();
    bool completed = false;
    Tweens::LocalMove(tr, Vector3(10, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Tweens::Scale(tr, 2.0f, 1.0f);
    Linear(1.0f, 1.0f);  // another target: left alone
    world.Tick(0.5f);
    EXPECT_TRUE(Tweens::IsTweening(tr));
    // Counts the move and the scale. Without the second argument the object stays where it was, at
    // 5 of 10, and no completion is reported.
    EXPECT_EQ(Tweens::Kill(tr), 2);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(tr.LocalPosition().x, 5.0f);
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(tr.LocalPosition().x, 5.0f);
    EXPECT_FALSE(Tweens::IsTweening(tr));
    EXPECT_FLOAT_EQ(value, 0.75f);

    Tweens::LocalMove(tr, Vector3(-4, 0, 0), 1.0f).OnComplete([&] { completed = true; });
    world.Tick(0.25f);
    // With true the tween is finished first: the object jumps to the end position and the
    // completion callback runs.
    EXPECT_EQ(Tweens::Kill(tr, true), 1);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(tr.LocalPosition().x, -4.0f);
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutCallingBack) {
    auto& go = GameObject::Create("coin");
    bool called = false;
    Tweens::Move(go.GetTransform(), Vector3(0, 5, 0), 1.0f).OnComplete([&] { called = true; }).OnUpdate([&] {
        called = true;
    });
    // This overload ties a plain float tween to the object, so it too must end with it.
    Tweens::To(go, [&](float) { called = true; }, 0.0f, 1.0f, 1.0f);
    Object::Destroy(go);
    world.Tick(0.0f);  // destroyed at the end of this frame
    // Updates during the frame that carries out the destruction are allowed, so the flag is
    // cleared and only later frames count.
    called = false;
    Frames(8, 0.25f);
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenSystem::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, RotationPastAFullTurnSpinsThroughEveryAngle) {
    auto& go = GameObject::Create("wheel");
    Transform& tr = go.GetTransform();
    // 720 degrees ends in the same orientation it started from, so blending orientations would
    // show no motion. The angle itself must be interpolated: 90 degrees for every 0.125 s.
    Tweens::LocalRotate(tr, Vector3(0, 0, 720), 1.0f).SetEase(Ease::Linear);
    world.Tick(0.125f);  // 90
    EXPECT_NEAR(tr.LocalEulerAngles().z, 90.0f, 1e-3f);
    world.Tick(0.25f);   // 270
    EXPECT_NEAR(tr.LocalEulerAngles().z, 270.0f, 1e-3f);
    world.Tick(0.25f);   // 450 = 90 on the second turn
    EXPECT_NEAR(tr.LocalEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsNextFrameAndKillingItselfIsSafe) {
    // Declared before the assignment so that the callback can capture the handle by reference and
    // kill its own tween.
    Tween self;
    self = Linear(1.0f, 1.0f).OnUpdate([&] {
        self.Kill();
        // Made during an update, this tween must wait for the next tick. With no duration it then
        // writes once, hence a single log entry.
        Tweens::To([&](float v) { log.push_back(std::to_string(v)); }, 1.0f, 2.0f, 0.0f);
    });
    world.Tick(0.25f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(log.empty());
    world.Tick(0.25f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, CurveEaseAndGetterStartValue) {
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    value = 4.0f;
    // The start value comes from the getter, 4, so halfway to 8 is 6.
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 8.0f, 1.0f).SetEase(curve);
    world.Tick(0.5f);
    EXPECT_NEAR(value, 6.0f, 1e-4f);
}

TEST_F(TweenTest, DeadHandleIgnoresSetters) {
    Tween none;
    // A default handle refers to no tween, yet each setter still returns something that can be
    // chained.
    none.SetEase(Ease::InBack).SetDelay(1.0f).Kill();
    EXPECT_FALSE(none.IsActive());
    auto t = Linear(1.0f, 0.0f);
    world.Tick(0.0f);
    // The tween finished on the tick before. A delay must not revive it, and a completion callback
    // added this late must not run.
    t.SetDelay(3.0f).OnComplete([] { FAIL(); });
    world.Tick(1.0f);
    EXPECT_TRUE(t.IsComplete());
}

}  // namespace
