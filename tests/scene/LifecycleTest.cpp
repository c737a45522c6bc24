/*
 * Pins down the order in which a world calls component hooks, and what happens to that order when
 * objects are inactive, disabled, spawned or destroyed mid-frame. Most tests attach a Recorder,
 * step the world by single frames and compare the journal with the exact list of hooks expected.
 * Activation hooks run inside the call that causes them, while Start and the per-frame hooks wait
 * for a frame. Ordinary destruction waits for the end of the frame, so tests step once after
 * Destroy before they look. The last two tests cover events, whose subscriptions can end during a
 * call or along with an owner object.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/scene/Template.h"

using namespace platform;
using namespace scenetest;

namespace {

using Strings = std::vector<std::string>;

TEST(Lifecycle, ActiveObjectRunsHooksInFrameOrder) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& o = GameObject::Create("a");
    o.AddComponent<Recorder>(j);
    EXPECT_EQ(j, (Strings{"Awake", "OnEnable"}));  // at once on an active object
    j.clear();
    StepFrame(w);
    // Start comes before even the physics hook of the first frame. FixedUpdate appears exactly
    // once because StepFrame advances by one physics step.
    EXPECT_EQ(j, (Strings{"Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& o = GameObject::Create("a");
    o.SetActive(false);
    o.AddComponent<Recorder>(j);
    // A whole frame passes over the inactive object without a single hook, Awake included.
    StepFrame(w);
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    EXPECT_EQ(j, (Strings{"Awake", "OnEnable"}));
    o.SetActive(false);
    o.SetActive(true);
    // Awake runs once in a lifetime, while OnEnable and OnDisable follow each change of the active
    // state.
    EXPECT_EQ(j, (Strings{"Awake", "OnEnable", "OnDisable", "OnEnable"}));
}

TEST(Lifecycle, DisabledBehaviourAwakesButDoesNotStartUntilEnabled) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& o = GameObject::Create("a");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(j);
    // Has to come before the activation, or OnEnable would run together with Awake.
    r.SetEnabled(false);
    o.SetActive(true);
    StepFrame(w);
    // Awake depends on the object being active, but OnEnable, Start and the per-frame hooks also
    // need the behaviour enabled.
    EXPECT_EQ(j, (Strings{"Awake"}));
    r.SetEnabled(true);
    StepFrame(w);
    EXPECT_EQ(j, (Strings{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, TemplateWakesEverythingAfterTheBuilderReturns) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    bool sawSibling = false;
    // Looks for a Recorder in its own Awake. It is added before the wheel exists, so it can
    // succeed only if waking waits for the complete hierarchy.
    struct Finder : Behaviour {
        bool* saw;
        explicit Finder(bool* s) : saw(s) {}
        void Awake() override { *saw = GetComponentInChildren<Recorder>() != nullptr; }
    };
    Template t{"car", [&](GameObject& root) {
                   root.AddComponent<Finder>(&sawSibling);
                   auto& child = GameObject::Create("wheel", &root.GetTransform());
                   child.AddComponent<Recorder>(j, "wheel");
                   EXPECT_TRUE(j.empty());  // nothing wakes while building
               }};
    auto& inst = Instantiate(t, Vector3(1, 2, 3), Quaternion::identity);
    EXPECT_TRUE(sawSibling);
    EXPECT_EQ(j, (Strings{"wheel.Awake", "wheel.OnEnable"}));
    EXPECT_EQ(inst.GetTransform().Position(), Vector3(1, 2, 3));
    // The wheel was given no offset of its own, so it sits wherever the root was placed.
    EXPECT_EQ(inst.GetTransform().Find("wheel")->Position(), Vector3(1, 2, 3));
}

TEST(Lifecycle, ObjectCreatedDuringAnUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& spawner = GameObject::Create("spawner");
    auto& r = spawner.AddComponent<Recorder>(j, "s");
    // Silences the spawner's per-frame entries but still calls onUpdate, which leaves the journal
    // to the child.
    r.quietPerFrame = true;
    bool spawned = false;
    r.onUpdate = [&](Recorder&) {
        // The hook runs every frame; without the flag the second frame would spawn another child
        // and add its entries.
        if (spawned) return;
        spawned = true;
        GameObject::Create("child").AddComponent<Recorder>(j, "c");
    };
    StepFrame(w);
    // The child wakes inside the spawner's Update, but gets neither Start nor LateUpdate in that
    // frame.
    EXPECT_EQ(j, (Strings{"s.Awake", "s.OnEnable", "s.Start", "c.Awake", "c.OnEnable"}));
    j.clear();
    StepFrame(w);
    EXPECT_EQ(j, (Strings{"c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& victim = GameObject::Create("victim");
    auto& v = victim.AddComponent<Recorder>(j, "v");
    auto& killer = GameObject::Create("killer");
    auto& k = killer.AddComponent<Recorder>(j, "k");
    k.quietPerFrame = true;
    // Refs turn false once their object is gone. The plain references victim and v must not be
    // used after the frame that destroys them.
    Ref<GameObject> ref(victim);
    Ref<Recorder> compRef(v);
    StepFrame(w);
    j.clear();
    // Installed after the first frame, so the victim has already started and the journal holds
    // only its last frame.
    k.onUpdate = [&](Recorder&) {
        Object::Destroy(ref);
        Object::Destroy(ref);  // a second destroy is a no-op
        EXPECT_TRUE(ref);      // still there for the rest of the frame
    };
    StepFrame(w);
    // victim updated before killer this frame, and late-updated after it: deferred.
    EXPECT_EQ(j, (Strings{"v.FixedUpdate", "v.Update", "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    // Lookup by name must forget the victim too, not just the handles.
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
}

TEST(Lifecycle, DestroyingAParentTakesTheChildren) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent.GetTransform());
    child.AddComponent<Recorder>(j, "c");
    Ref<GameObject> childRef(child);
    Object::Destroy(parent);
    StepFrame(w);
    EXPECT_FALSE(childRef);
    // The child never had Destroy called on it, yet it gets its own OnDestroy through the parent.
    EXPECT_EQ(j.back(), "c.OnDestroy");
}

TEST(Lifecycle, ImmediateComponentsLeaveAtOnce) {
    World w;
    // Opts out of the deferral: the handle and the lookup must be empty right after Destroy, with
    // no frame in between.
    struct Joint : Component {
        bool DestroysImmediately() const override { return true; }
    };
    auto& o = GameObject::Create("o");
    auto& joint = o.AddComponent<Joint>();
    Ref<Joint> ref(joint);
    Object::Destroy(joint);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Joint>(), nullptr);
    StepFrame(w);  // memory goes at the end of the frame without trouble
}

TEST(Lifecycle, ExecutionOrderSortsPerFrameHooks) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    // Created first but ordered at 10, so without sorting its Update would come before that of the
    // plain Recorder.
    struct Late : Recorder {
        using Recorder::Recorder;
        int ExecutionOrder() const override { return 10; }
    };
    GameObject::Create("a").AddComponent<Late>(j, "late").quietPerFrame = false;
    GameObject::Create("b").AddComponent<Recorder>(j, "early");
    StepFrame(w);
    Strings updates;
    // Only the Update entries matter here; waking still follows creation order and would blur the
    // comparison.
    for (auto& s : j)
        if (s.ends_with(".Update")) updates.push_back(s);
    EXPECT_EQ(updates, (Strings{"early.Update", "late.Update"}));
}

TEST(Lifecycle, SearchesCoverSelfAncestorsDescendantsAndTags) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    auto& root = GameObject::Create("root");
    auto& mid = GameObject::Create("mid", &root.GetTransform());
    auto& leaf = GameObject::Create("leaf", &mid.GetTransform());
    auto& rootRec = root.AddComponent<Recorder>(j, "r");
    auto& leafRec = leaf.AddComponent<Recorder>(j, "l");
    leaf.SetTag("Player");
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &leafRec);
    // The parent search begins at the object itself and climbs only when nothing is there: leaf
    // finds its own Recorder, mid has none and gets the root's.
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &rootRec);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), &leafRec);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
    mid.SetActive(false);
    // Switching mid off hides the leaf below it, so the count drops from 2 to 1 although the
    // leaf's own flag is unchanged. Passing true counts inactive objects as well.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);  // inactive in hierarchy
    mid.SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Player"), &leaf);
    EXPECT_EQ(GameObject::Find("root/mid/leaf"), &leaf);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    // The exact lookup matches the component's own type, so a Recorder does not answer to its base
    // class Behaviour.
    EXPECT_EQ(root.GetComponentExact<Behaviour>(), nullptr);
}

TEST(Lifecycle, BadInputIsLoggedNotFatal) {
    World w;
    LogCapture log;
    auto& o = GameObject::Create("o");
    Object::Destroy(static_cast<Object*>(nullptr));
    Object::Destroy(&o.GetTransform());
    o.SetLayer(40);
    // A layer out of range leaves the old value in place.
    EXPECT_EQ(o.Layer(), 0);
    // Three bad calls leave two errors, so one of them is ignored silently.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    // Invoking an event without subscribers must simply do nothing.
    Event<int> nobody;
    nobody.Invoke(3);
}

TEST(Lifecycle, HookExceptionsAreLoggedAndTheFrameGoesOn) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    // The thrower is created before the Recorder so that it updates first. The Recorder's own
    // Update entry then proves that the loop went on past the exception.
    GameObject::Create("t").AddComponent<Thrower>();
    GameObject::Create("r").AddComponent<Recorder>(j);
    StepFrame(w);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    EXPECT_NE(std::find(j.begin(), j.end(), "Update"), j.end());
}

TEST(Events, UnsubscribingDuringTheCallIsSafe) {
    Event<int> e;
    std::vector<int> calls;
    // Declared ahead because the first handler captures it by reference; its real value arrives
    // only with the second Subscribe.
    SubscriptionId second = 0;
    e.Subscribe([&](int v) {
        calls.push_back(v);
        e.Unsubscribe(second);  // removes a later subscriber mid-call
    });
    second = e.Subscribe([&](int v) { calls.push_back(v * 10); });
    e.Invoke(1);
    // The second handler would have added 10. It is missing, so a subscriber removed during a call
    // is skipped in that same call.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Events, OwnedSubscriptionsEndWithTheOwner) {
    World w;
    Event<> e;
    int calls = 0;
    auto& o = GameObject::Create("o");
    // Passing the object ties the subscription to its life, so nobody has to unsubscribe by hand.
    e.Subscribe(o, [&] { ++calls; });
    e.Invoke();
    Object::Destroy(o);
    // Destruction is deferred, so the subscription has ended for certain only after this frame.
    StepFrame(w);
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

}  // namespace
