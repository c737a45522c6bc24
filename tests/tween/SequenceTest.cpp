/*
 * Builds sequences of tweens and drives them with World::Tick, checking values and the order of
 * callbacks. Track makes the child tweens: each writes one of the floats and logs its start and
 * end, so the shared log shows the order in which the timeline was played. Nested tweens are
 * advanced by their sequence alone, even when one tick jumps over several steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

using namespace platform;

namespace {

using Strings = std::vector<std::string>;

class SequenceTest : public ::testing::Test {
protected:
    World world;
    Strings log;
    float a = 0.0f, b = 0.0f, c = 0.0f;

    // The limit must exceed the longest tick used here, 5 s, for that tick to count in full.
    SequenceTest() { Time::SetMaximumDeltaTime(10.0f); }
    // The target is captured by reference and must outlive the tween, while the name is copied
    // because callers pass temporaries. With a linear ease from 0 to 1 the value equals the share
    // of the duration played.
    Tween Track(const std::string& name, float& target, float duration) {
        return Tweens::To([&target](float v) { target = v; }, 0.0f, 1.0f, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { log.push_back(name + ".start"); })
            .OnComplete([this, name] { log.push_back(name + ".done"); });
    }
};

TEST_F(SequenceTest, AppendJoinAndCallbacksPlayInTimelineOrder) {
    auto seq = Tweens::CreateSequence();
    // Timeline: a runs 0 to 1, b 1 to 2, and c joins at b's start and runs 1 to 1.5. The callback
    // sits at 2, after b and before the sequence's own completion.
    seq.Append(Track("a", a, 1.0f))
        .Append(Track("b", b, 1.0f))
        .Join(Track("c", c, 0.5f))
        .AppendCallback([this] { log.push_back("callback"); })
        .OnComplete([this] { log.push_back("sequence.done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    world.Tick(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_EQ(log, (Strings{"a.start"}));
    world.Tick(0.75f);  // 1.25: b and c running
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    world.Tick(1.0f);
    EXPECT_EQ(log, (Strings{"a.start", "a.done", "b.start", "c.start", "c.done", "b.done", "callback",
                            "sequence.done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, OneLongFrameStillRunsEveryStepInOrder) {
    auto seq = Tweens::CreateSequence();
    // a runs 0 to 0.2, the gap lasts until 0.5, and b runs to 0.7. The callback at 0.1 must land
    // between a's start and end although a single tick covers everything.
    seq.Append(Track("a", a, 0.2f)).AppendInterval(0.3f).Append(Track("b", b, 0.2f));
    seq.InsertCallback(0.1f, [this] { log.push_back("at0.1"); });
    world.Tick(5.0f);
    EXPECT_EQ(log, (Strings{"a.start", "at0.1", "a.done", "b.start", "b.done"}));
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, InsertedTweenKeepsItsDelayAndTheSystemDoesNotPlayItTwice) {
    auto seq = Tweens::CreateSequence();
    auto t = Track("a", a, 1.0f).SetDelay(0.5f);
    seq.Insert(0.5f, t);
    EXPECT_TRUE(t.IsSequenced());
    // 0.5 insert position + 0.5 delay + 1 duration = 2. At 1.25 the tween has played since 1.0,
    // hence the 0.25 below.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    world.Tick(1.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(TweenSystem::Get().ActiveCount(), 1);  // the sequence only
    seq.Append(Track("late", b, 1.0f));              // refused once playing
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayChildrenFromTheirStartValues) {
    int done = 0;
    auto seq = Tweens::CreateSequence();
    seq.Append(Track("a", a, 1.0f)).SetLoops(2).OnComplete([&] { ++done; });
    world.Tick(1.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    world.Tick(0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(done, 1);
    // The second loop replays a's values and its completion but not its start callback. The
    // sequence itself completes once, after both loops.
    EXPECT_EQ(log, (Strings{"a.start", "a.done", "a.done"}));
}

TEST_F(SequenceTest, KillingATargetInsideASequenceSkipsOnlyThatTween) {
    auto& go = GameObject::Create("panel");
    auto seq = Tweens::CreateSequence();
    seq.Append(Tweens::LocalMove(go.GetTransform(), Vector3(1, 0, 0), 1.0f)).Join(Track("a", a, 1.0f));
    world.Tick(0.5f);
    // One tween is counted because a was made without a transform as its target. The sequence
    // outlives the kill and a keeps its pace: 0.75 after 0.75 s.
    EXPECT_EQ(Tweens::Kill(go.GetTransform()), 1);
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_TRUE(seq.IsActive());
    Object::Destroy(go);
    world.Tick(1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EmptySequenceCompletesAtOnce) {
    bool done = false;
    Tweens::CreateSequence().OnComplete([&] { done = true; });
    // A tick of no length is enough, since there is no duration to play.
    world.Tick(0.0f);
    EXPECT_TRUE(done);
}

}  // namespace
