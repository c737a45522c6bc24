#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

#include "Recorder.h"

using namespace platform;
using namespace scenetest;

namespace {

using Strings = std::vector<std::string>;

// Marks the engine's own phases in the journal.
struct PhaseMarker : EngineSystem {
    explicit PhaseMarker(Journal& j) : journal(j) {}
    void OnSimulate(float) override { journal.push_back("simulate"); }
    void OnRender() override { journal.push_back("render"); }
    Journal& journal;
};

struct Fixture : ::testing::Test {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    Recorder* owner = nullptr;
    void SetUp() override {
        w.AddSystem(std::make_unique<PhaseMarker>(j));
        owner = &GameObject::Create("owner").AddComponent<Recorder>(j);
        // Gets the owner's Start out of the way, so each test begins with a running owner and an
        // empty journal.
        StepFrame(w);
        j.clear();
    }
    // Entries between two markers of the frame.
    Strings FrameJournal() {
        // Filters out the owner's waking and physics hooks, leaving the engine phases, the updates
        // and the routines' own entries.
        Strings out;
        for (auto& s : j)
            if (s != "FixedUpdate" && s != "Awake" && s != "OnEnable" && s != "Start") out.push_back(s);
        return out;
    }
};

// One wait of each kind in a row. The journal is taken by reference and used across suspensions,
// so it must outlive the routine.
Routine Waits(Journal& j) {
    j.push_back("r.begin");
    co_await NextFrame();
    j.push_back("r.frame");
    co_await WaitForFixedUpdate();
    j.push_back("r.fixed");
    co_await WaitForEndOfFrame();
    j.push_back("r.endOfFrame");
}

TEST_F(Fixture, EachWaitResumesInItsPhase) {
    owner->StartRoutine(Waits(j));
    EXPECT_EQ(j, (Strings{"r.begin"}));  // runs at once to the first wait
    j.clear();
    StepFrame(w);
    // Frame: physics step → updates → frame routines → late updates → render → end-of-frame routines.
    EXPECT_EQ(FrameJournal(), (Strings{"simulate", "Update", "r.frame", "LateUpdate", "render"}));
    j.clear();
    StepFrame(w);
    EXPECT_EQ(FrameJournal(), (Strings{"simulate", "r.fixed", "Update", "LateUpdate", "render", "r.endOfFrame"}));
}

Routine Seconds(Journal& j, float s, bool real) {
    if (real) co_await WaitForSecondsRealtime(s);
    else co_await WaitForSeconds(s);
    j.push_back("done");
}

TEST_F(Fixture, ScaledSecondsStopWithTimeScaleZeroRealSecondsDoNot) {
    Time::SetTimeScale(0.0f);
    owner->StartRoutine(Seconds(j, 0.1f, false));
    owner->StartRoutine(Seconds(j, 0.1f, true));
    // Ten ticks are about 0.167 s, enough for a wait of 0.1 s. Only the realtime one finishes,
    // because scaled time stands still.
    for (int i = 0; i < 10; ++i) w.Tick(1.0f / 60.0f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "done"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "simulate"), 0);  // no physics while paused
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 10; ++i) w.Tick(1.0f / 60.0f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "done"), 2);
}

// Restarting the clocks (a replayable level run after another) leaves every wait as long
// as it was: a routine half way through a second, real or scaled, and a timed destroy.
TEST_F(Fixture, RestartedClocksKeepWhatIsLeftOfEachWait) {
    owner->StartRoutine(Seconds(j, 1.0f, false));
    owner->StartRoutine(Seconds(j, 1.0f, true));
    Ref<GameObject> doomed = &GameObject::Create("doomed");
    Object::Destroy(doomed.Get(), 1.0f);
    for (int i = 0; i < 30; ++i) w.Tick(1.0f / 60.0f);  // half a second
    const double before = Time::GameTime();
    w.RestartClocks();
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::GameTimeSinceStartup(), before);  // stamps that outlive a scene keep counting
    EXPECT_EQ(Time::UnscaledTime(), 0.0);
    for (int i = 0; i < 27; ++i) w.Tick(1.0f / 60.0f);  // 0.45 s: not yet
    EXPECT_EQ(std::count(j.begin(), j.end(), "done"), 0);
    EXPECT_TRUE(doomed);
    for (int i = 0; i < 6; ++i) w.Tick(1.0f / 60.0f);  // past the second
    EXPECT_EQ(std::count(j.begin(), j.end(), "done"), 2);
    EXPECT_FALSE(doomed);
}

Routine Until(Journal& j, const bool& flag) {
    // The condition reads the caller's variable each time it is polled, so the flag has to live as
    // long as the routine.
    co_await WaitUntil([&flag] { return flag; });
    j.push_back("until");
}

// A lambda owning shared state, made inside `co_await WaitUntil(...)`, is
// miscompiled by GCC 12 (one reference released twice: a use-after-free), so
// the waits must refuse it at compile time and take only the sound forms.
using SharedOwner = decltype([flag = std::shared_ptr<bool>()] { return *flag; });
using PointerCapture = decltype([flag = static_cast<const bool*>(nullptr)] { return *flag; });
static_assert(std::is_invocable_r_v<bool, SharedOwner&>);

TEST(WaitPredicateTest, OwningLambdasAreRefusedThePointerAndNamedFormsTaken) {
    EXPECT_FALSE((std::is_constructible_v<WaitUntil, SharedOwner>));
    EXPECT_FALSE((std::is_constructible_v<WaitWhile, SharedOwner>));
    EXPECT_FALSE((std::is_constructible_v<WaitUntil, std::function<bool()>>));  // a temporary may hold one
    EXPECT_TRUE((std::is_constructible_v<WaitUntil, PointerCapture>));
    EXPECT_TRUE((std::is_constructible_v<WaitWhile, PointerCapture>));
    EXPECT_TRUE((std::is_constructible_v<WaitUntil, std::function<bool()>&>));
    EXPECT_TRUE((std::is_constructible_v<WaitWhile, const std::function<bool()>&>));
    EXPECT_TRUE((std::is_constructible_v<WaitUntil, bool (*)()>));
}

// The sound forms: the shared state lives in the routine's frame and the wait
// looks at it through a pointer, or a named function owns a copy.
Routine WaitsOnSharedFlag(Journal& j, std::shared_ptr<bool> flag) {
    const bool* seen = flag.get();
    co_await WaitUntil([seen] { return *seen; });
    j.push_back(*flag ? "until.shared" : "until.unset");
    std::function<bool()> stillSet = [flag] { return *flag; };
    co_await WaitWhile(stillSet);
    j.push_back(*flag ? "while.set" : "while.shared");
}

TEST_F(Fixture, WaitsOnSharedStateKeepItAliveAndReleaseItOnce) {
    auto flag = std::make_shared<bool>(false);
    std::weak_ptr<bool> watch = flag;
    owner->StartRoutine(WaitsOnSharedFlag(j, flag));
    StepFrame(w);
    EXPECT_EQ(watch.use_count(), 2);  // the test's and the routine's
    *flag = true;
    flag.reset();
    StepFrame(w);
    EXPECT_EQ(std::count(j.begin(), j.end(), "until.shared"), 1);
    EXPECT_EQ(watch.use_count(), 3);  // the routine's, its named predicate's and the wait's copy
    *watch.lock() = false;
    StepFrame(w);
    EXPECT_EQ(std::count(j.begin(), j.end(), "while.shared"), 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(watch.use_count(), 0);
}

Routine Child(Journal& j) {
    co_await NextFrame();
    j.push_back("child");
}

Routine Parent(Journal& j) {
    co_await Child(j);
    j.push_back("parent");
}

TEST_F(Fixture, UntilAndNestedRoutines) {
    bool flag = false;
    owner->StartRoutine(Until(j, flag));
    owner->StartRoutine(Parent(j));
    StepFrame(w);
    EXPECT_EQ(std::count(j.begin(), j.end(), "until"), 0);
    flag = true;
    StepFrame(w);
    StepFrame(w);
    Strings mine;
    for (auto& s : j)
        if (s == "until" || s == "child" || s == "parent") mine.push_back(s);
    // The child ends in the first frame and the flag is seen in the second. "parent" comes last
    // because a parent does not resume in the frame its child ends; otherwise it would stand
    // before "until".
    EXPECT_EQ(mine, (Strings{"child", "until", "parent"}));
}

// Counts once when started and once per frame after that, so the number tells how often it was
// resumed.
Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(Fixture, RoutinesStopWithTheirOwnerAndOnRequest) {
    int a = 0, b = 0;
    auto& other = GameObject::Create("other").AddComponent<Recorder>(j);
    RoutineHandle ha = owner->StartRoutine(Forever(a));
    other.StartRoutine(Forever(b));
    StepFrame(w);
    EXPECT_TRUE(ha.IsRunning());
    owner->StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    Object::Destroy(other.GetGameObject());
    StepFrame(w);
    // Taken after the frame that carries out the destruction, so a last resume during that frame
    // would not matter.
    int a0 = a, b0 = b;
    StepFrame(w);
    StepFrame(w);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    // Stopped routines must also leave the scheduler, not just stay idle in it.
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

TEST_F(Fixture, DeactivationStopsRoutinesAndDisablingDoesNot) {
    int a = 0;
    owner->StartRoutine(Forever(a));
    owner->SetEnabled(false);
    StepFrame(w);
    // One count from the start and one from the frame: the disabled behaviour still drives its
    // routine.
    EXPECT_EQ(a, 2);
    owner->GetGameObject().SetActive(false);
    StepFrame(w);
    EXPECT_EQ(a, 2);
    LogCapture log;
    EXPECT_FALSE(owner->StartRoutine(Forever(a)).IsRunning());  // inactive object: refused
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

Routine Throws() {
    // The wait moves the throw out of StartRoutine and into a frame, where the scheduler has to
    // catch it.
    co_await NextFrame();
    throw std::runtime_error("routine failure");
}

TEST_F(Fixture, AnExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    int a = 0;
    owner->StartRoutine(Throws());
    owner->StartRoutine(Forever(a));
    StepFrame(w);
    StepFrame(w);
    EXPECT_TRUE(log.Contains("routine failure", LogLevel::Error));
    // One count at the start plus two frames makes 3, so the failing routine cost its neighbour no
    // resume.
    EXPECT_EQ(a, 3);
}

}  // namespace
