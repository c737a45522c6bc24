#include "platform/scene/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
World* g_current = nullptr;

template <typename Fn>
void Guarded(const char* what, const Object& who, Fn&& fn) {
    // No exception may cross a component boundary: log it and go on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(Format("{0} of '{1}' threw: {2}", what, who.Name(), e.what()));
    } catch (...) {
        Log::Error(Format("{0} of '{1}' threw an unknown exception", what, who.Name()));
    }
}
}  // namespace

// Worlds nest: the new one becomes current and keeps the one before it, which the destructor puts
// back. They must therefore be destroyed in reverse order of creation.
World::World() {
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    auto persistent = std::make_unique<SceneData>();
    persistent->id = kPersistentSceneId;
    persistent->name = "DontDestroyOnLoad";
    scenes_[kPersistentSceneId] = std::move(persistent);
}

World::~World() {
    routines_.StopEverything();
    // Background prepare work may still be running, so it is waited for before anything it could
    // use is torn down.
    for (auto& load : pendingLoads_)
        if (load.prepared.valid()) load.prepared.wait();
    // Scenes go first so components can still reach the systems while they leave.
    std::vector<int> ids;
    // Ids are copied so that unloading a scene can change scenes_ without breaking the loop. The
    // persistent scene goes last.
    for (auto& [id, scene] : scenes_) ids.push_back(id);
    for (int id : ids)
        if (id != kPersistentSceneId) UnloadSceneNow(id);
    UnloadSceneNow(kPersistentSceneId);
    ReleaseDestroyed();
    systems_.clear();
    g_current = previous_;
}

World& World::Current() {
    if (!g_current) {
        std::fprintf(stderr, "fatal: no World exists; create one before using scene objects\n");
        std::abort();
    }
    return *g_current;
}

// Gives null when there is no world, where Current aborts.
World* World::TryCurrent() { return g_current; }

std::int64_t World::FrameIndex() const { return Time::FrameCount(); }

void World::RestartClocks() {
    auto& t = Time::Mutable();
    const double game = t.time, unscaled = t.unscaledTime;
    routines_.ShiftClocks(game, unscaled);
    for (auto& timed : timedDestroys_) timed.at -= game;
    t.levelLoadTime -= game;
    t.gameSecondsBeforeRestart += game;
    t.time = t.fixedTime = 0.0;
    t.unscaledTime = 0.0;
}

// ---------------------------------------------------------------- frame

void World::Tick(float realDelta) {
    if (!(realDelta >= 0.0f)) realDelta = 0.0f;  // NaN or negative: a frame of no time
    auto& t = Time::Mutable();
    t.frameCount += 1;
    t.unscaledDelta = realDelta;
    t.unscaledTime += realDelta;
    t.realtime += realDelta;
    // Game time is clamped before it is scaled, while unscaled time gets the full frame. With
    // maxDelta 0.1 and timeScale 0.5, a frame of 0.4 s adds 0.05 s of game time.
    float clamped = std::min(realDelta, t.maxDelta);
    t.delta = clamped * t.timeScale;
    t.time += t.delta;

    // By index: a system may be added from inside another's hook (one made on first use).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameBegin();
    ProcessSceneOperations();

    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (t.time >= it->at) {
            // The lifeline is held by the entry itself, so it can be asked whether the object
            // still exists before the raw pointer is used.
            if (it->line->alive) Destroy(it->object, 0.0f);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }

    if (t.timeScale > 0.0f) {
        const double step = t.fixedDelta;
        // Fixed time catches up with game time in whole steps, so a frame may run none or several.
        // With a step of 0.02 and game time 0.05, steps end at 0.02 and 0.04, and the remaining
        // 0.01 waits for a later frame. The small tolerance keeps rounding from delaying a step
        // that is due.
        while (t.fixedTime + step <= t.time + 1e-7) {
            t.inFixedStep = true;
            t.fixedTime += step;
            t.fixedStepCount += 1;
            // Starts run in each step as well, so a behaviour made in the step before gets its
            // FixedUpdate in this one; ForEachUpdatable skips those not yet started.
            RunPendingStarts();
            ForEachUpdatable([](Behaviour& b) { Guarded("FixedUpdate", b, [&] { b.FixedUpdate(); }); });
            for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSimulate(t.fixedDelta);
            for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterSimulate();
            routines_.ResumeFixedStep();
            t.inFixedStep = false;
        }
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnBeforeUpdate();

    RunPendingStarts();
    ForEachUpdatable([](Behaviour& b) { Guarded("Update", b, [&] { b.Update(); }); });
    routines_.ResumeFrame();
    ForEachUpdatable([](Behaviour& b) { Guarded("LateUpdate", b, [&] { b.LateUpdate(); }); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
    routines_.ResumeEndOfFrame();
    FlushDestroyQueue();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd();
}

template <typename Fn>
void World::ForEachUpdatable(Fn&& fn) {
    // While iterating_ is raised the list neither grows nor shrinks: removals leave null slots and
    // additions wait, so indexes hold even when a hook starts another loop. A behaviour enabled in
    // mid-loop is first visited by a later loop.
    ++iterating_;
    const std::size_t n = updatables_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = updatables_[i];
        if (!b || !b->started_ || !b->registered_) continue;
        fn(*b);
    }
    --iterating_;
    MergePendingRegistrations();
}

// Does nothing inside a loop; the outermost ForEachUpdatable calls it again on its way out.
void World::MergePendingRegistrations() {
    if (iterating_ > 0) return;
    if (needsCompaction_) {
        std::erase(updatables_, nullptr);
        needsCompaction_ = false;
    }
    if (pendingRegister_.empty()) return;
    auto pending = std::move(pendingRegister_);
    pendingRegister_.clear();
    for (Behaviour* b : pending) {
        if (!b->registered_) continue;
        if (std::find(updatables_.begin(), updatables_.end(), b) != updatables_.end()) continue;
        const int order = b->ExecutionOrder();
        // Keeps the list sorted by execution order, then by order of attachment. With sequences 1
        // and 5 already at order 0, a newcomer with order 0 and sequence 3 lands between them.
        auto pos = std::upper_bound(updatables_.begin(), updatables_.end(), b, [order](Behaviour* x, Behaviour* y) {
            (void)x;
            const int yo = y->ExecutionOrder();
            return order < yo || (order == yo && x->sequence_ < y->sequence_);
        });
        updatables_.insert(pos, b);
    }
}

// The behaviour may still be waiting to be merged, so both lists are searched; a pointer left in
// either could outlive its object.
void World::Unregister(Behaviour& b) {
    std::erase(pendingRegister_, &b);
    auto it = std::find(updatables_.begin(), updatables_.end(), &b);
    if (it == updatables_.end()) return;
    if (iterating_ > 0) {
        *it = nullptr;
        needsCompaction_ = true;
    } else {
        updatables_.erase(it);
    }
}

std::size_t World::LiveBehaviourCount() const {
    std::size_t n = 0;
    // Null slots left by removals in mid-loop are not counted.
    for (Behaviour* b : updatables_) n += b != nullptr;
    return n + pendingRegister_.size();
}

// Runs queued Starts in batches until no more appear. The limit of 32 passes stops Starts that
// keep creating objects from hanging the frame; what remains stays queued for the next call.
void World::RunPendingStarts() {
    // Starts may create objects whose Starts also belong before this update.
    for (int pass = 0; pass < 32 && !pendingStart_.empty(); ++pass) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            // Cleared before the checks, so a behaviour disabled ahead of its Start can be queued
            // again when it is next enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->registered_) continue;
            // Set before the call, so a Start that throws is not run again.
            b->started_ = true;
            Guarded("Start", *b, [&] { b->Start(); });
        }
    }
}

// ------------------------------------------------------------- lifecycle

void World::BeginConstruction() { ++constructionDepth_; }

void World::EndConstruction() {
    if (constructionDepth_ == 0) {
        Log::Error("EndConstruction without BeginConstruction");
        return;
    }
    // Only the outermost bracket releases the waiting Awakes, so a template built inside another
    // waits for the whole hierarchy.
    if (--constructionDepth_ > 0) return;
    while (!pendingAwake_.empty()) {
        // The batch is moved out because an Awake may open a bracket of its own and refill the
        // list. Components under an inactive object are dropped here; ActivateTree awakens them
        // once the object becomes active.
        auto batch = std::move(pendingAwake_);
        pendingAwake_.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (c && c->gameObject_->ActiveInHierarchy()) Awaken(*c);
        }
    }
}

void World::OnComponentAttached(Component& c) {
    // The sequence is given even to inactive components, so attachment order decides ties in
    // update order, however late they are enabled.
    c.sequence_ = nextSequence_++;
    if (!c.gameObject_->ActiveInHierarchy()) return;
    if (Constructing()) {
        pendingAwake_.emplace_back(&c);
    } else {
        Awaken(c);
    }
}

void World::Awaken(Component& c) {
    if (c.awake_ || !c.IsAlive()) return;
    // Set first so that Awake runs once, even if it throws or toggles its own object.
    c.awake_ = true;
    Guarded("Awake", c, [&] { c.Awake(); });
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Checked after Awake, which may have disabled, deactivated or destroyed the component.
        if (b->IsAlive() && b->enabled_ && b->gameObject_->ActiveInHierarchy() && !b->destroyRequested_)
            EnableBehaviour(*b);
    }
}

// Registers the behaviour, queues its first Start and then calls OnEnable. The registered_ flag is
// set before the hook, so a nested enable does nothing and an OnEnable that disables itself is
// undone properly.
void World::EnableBehaviour(Behaviour& b) {
    if (b.registered_ || !b.IsAlive()) return;
    b.registered_ = true;
    pendingRegister_.push_back(&b);
    MergePendingRegistrations();
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        pendingStart_.emplace_back(&b);
    }
    Guarded("OnEnable", b, [&] { b.OnEnable(); });
}

void World::DisableBehaviour(Behaviour& b) {
    if (!b.registered_) return;
    // Cleared before OnDisable, so the hook cannot set off a second one.
    b.registered_ = false;
    Unregister(b);
    Guarded("OnDisable", b, [&] { b.OnDisable(); });
}

void World::OnEnabledChanged(Behaviour& b) {
    // Before Awake, or under an inactive object, only the flag changes; Awaken and ActivateTree
    // read it later.
    if (!b.awake_ || !b.gameObject_->ActiveInHierarchy() || !b.IsAlive()) return;
    if (b.enabled_) EnableBehaviour(b);
    else DisableBehaviour(b);
}

void World::OnActiveChanged(GameObject& o) {
    GameObject* parent = o.ParentObject();
    ActivateTree(o, parent ? parent->ActiveInHierarchy() : true);
}

void World::ActivateTree(GameObject& o, bool parentActive) {
    const bool now = parentActive && o.activeSelf_;
    // An unchanged state ends the walk, since nothing below depends on more than this value. An
    // inactive child under a newly active parent thus stays off with its whole subtree.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.IsAlive()) continue;
        if (now) {
            if (!c.awake_) {
                if (Constructing()) pendingAwake_.emplace_back(&c);
                else Awaken(c);
            } else if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->enabled_) {
                EnableBehaviour(*b);
            }
        } else if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            DisableBehaviour(*b);
            // Routines stop when the object goes inactive, but OnEnabledChanged leaves them
            // running when only the behaviour is disabled.
            routines_.StopAll(b);
        }
        if (o.activeInHierarchy_ != now) return;  // a hook flipped it back
    }
    // Copied because the hooks may reparent children during the walk.
    auto children = o.transform_->children_;
    for (Transform* child : children)
        if (child->IsAlive()) ActivateTree(child->GetGameObject(), now);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    int sceneId = parent ? parent->GetGameObject().sceneId_ : TargetSceneId();
    SceneData* scene = FindScene(sceneId);
    auto owned = std::make_unique<GameObject>(std::move(name), *this, sceneId);
    GameObject& o = *owned;
    scene->objects.push_back(std::move(owned));
    if (parent) {
        // Linked directly rather than through SetParent, which would rewrite the local pose to
        // keep the world pose.
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
        o.transform_->Invalidate();
    }
    o.activeInHierarchy_ = parent ? parent->GetGameObject().ActiveInHierarchy() : true;
    return o;
}

// Picks the innermost scene being built, then the active scene. If neither exists, it creates one
// and makes it active, which is why a const method has to change the world.
int World::TargetSceneId() const {
    if (!buildingScenes_.empty()) return buildingScenes_.back();
    if (activeSceneId_ != 0 && FindScene(activeSceneId_)) return activeSceneId_;
    // Nothing loaded yet: objects land in an untitled scene.
    auto* self = const_cast<World*>(this);
    auto scene = std::make_unique<SceneData>();
    scene->id = self->nextSceneId_++;
    scene->name = "Untitled";
    self->activeSceneId_ = scene->id;
    self->loadOrder_.push_back(scene->id);
    self->scenes_[scene->id] = std::move(scene);
    return activeSceneId_;
}

// ---------------------------------------------------------- destruction

void World::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive() || object->destroyRequested_) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error(Format("Destroying the Transform of '{0}' is not allowed; destroy its object instead",
                          static_cast<Transform*>(object)->GetGameObject().Name()));
        return;
    }
    if (delay > 0.0f && std::isfinite(delay)) {
        // The request flag is not set yet, so a plain Destroy can still remove the object sooner.
        // A zero, negative or non-finite delay goes on to the path below.
        timedDestroys_.push_back({object->GetLifeline(), object, Time::GameTime() + delay});
        return;
    }
    object->destroyRequested_ = true;
    if (auto* c = dynamic_cast<Component*>(object); c && c->DestroysImmediately()) {
        DestroyComponentNow(*c);
        return;
    }
    // Both lists are filled in step: the lifeline at an index tells whether the pointer at that
    // index may still be used.
    destroyQueue_.push_back(object);
    destroyLines_.push_back(object->GetLifeline());
}

void World::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying a Transform is not allowed; destroy its object instead");
        return;
    }
    object->destroyRequested_ = true;
    if (auto* o = dynamic_cast<GameObject*>(object)) DestroyTree(*o);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(*c);
    // Memory is freed at once only if no update loop, release or routine is running, as one of
    // these may still be using the object. Otherwise it waits for a later release, though handles
    // already read null.
    if (iterating_ == 0 && !releasing_ && RoutineScheduler::Current() == nullptr) ReleaseDestroyed();
}

void World::FlushDestroyQueue() {
    // Repeats because OnDestroy hooks may queue more objects, which then go in this same frame.
    while (!destroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        auto lines = std::move(destroyLines_);
        destroyQueue_.clear();
        destroyLines_.clear();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (!lines[i]->alive) continue;  // went with an ancestor
            if (auto* o = dynamic_cast<GameObject*>(objects[i])) DestroyTree(*o);
            else if (auto* c = dynamic_cast<Component*>(objects[i])) DestroyComponentNow(*c);
        }
    }
    ReleaseDestroyed();
}

void World::DestroyTree(GameObject& root) {
    if (root.destroyed_) return;
    // Collect the subtree first: hooks below may reparent things.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed_) continue;
        tree.push_back(o);
        // Pushed in reverse so that siblings come off the stack in order: for children A and B, A
        // and its subtree are handled before B.
        for (auto it = o->transform_->children_.rbegin(); it != o->transform_->children_.rend(); ++it)
            stack.push_back(&(*it)->GetGameObject());
    }
    // The whole tree is marked before any hook runs, so a hook that destroys a member of it
    // returns at once instead of starting a second teardown.
    for (GameObject* o : tree) {
        o->destroyed_ = true;
        o->destroyRequested_ = true;
    }
    // Every behaviour in the tree is disabled before the first OnDestroy, so those hooks find the
    // whole tree already stopped.
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                DisableBehaviour(*b);
                routines_.StopAll(b);
            }
        }
    }
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.IsAlive()) continue;
            // A component that never awoke gets no OnDestroy.
            if (c.awake_) Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
            c.destroyed_ = true;
            c.MarkDead();
        }
        o->MarkDead();
        o->activeInHierarchy_ = false;
    }
    // Only the root is cut from its parent; links inside the tree go when it is freed.
    if (Transform* parent = root.transform_->parent_) {
        parent->RemoveChild(root.transform_);
        root.transform_->parent_ = nullptr;
    }
    garbage_ = true;
}

void World::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        DisableBehaviour(*b);
        routines_.StopAll(b);
    }
    if (c.awake_) Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
    c.destroyed_ = true;
    c.MarkDead();
    garbage_ = true;
}

void World::ReleaseDestroyed() {
    if (!garbage_ || releasing_ || iterating_ > 0) return;
    releasing_ = true;
    garbage_ = false;
    for (auto& [id, scene] : scenes_) {
        std::erase_if(scene->objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
        for (auto& o : scene->objects)
            if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; }))
                o->collisionListener_ = -1;
    }
    std::erase_if(pendingStart_, [](const Ref<Behaviour>& r) { return !r; });
    std::erase_if(pendingAwake_, [](const Ref<Component>& r) { return !r; });
    releasing_ = false;
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (GameObject* p = root->ParentObject()) root = p;
    if (root != &object)
        Log::Warning(Format("DontDestroyOnLoad on '{0}', which is not a root: its root '{1}' survives loads instead",
                            object.Name(), root->Name()));
    MoveGameObjectToScene(*root, DontDestroyOnLoadScene());
    root->dontDestroyOnLoad_ = true;
}

// Goes through ForEachUpdatable, so only behaviours that are enabled and started hear of it.
void World::SendApplicationFocus(bool focused) {
    ForEachUpdatable([focused](Behaviour& b) { Guarded("OnApplicationFocus", b, [&] { b.OnApplicationFocus(focused); }); });
}

void World::SendApplicationPause(bool paused) {
    ForEachUpdatable([paused](Behaviour& b) { Guarded("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); }); });
}

}  // namespace platform
