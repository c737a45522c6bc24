// Scene registry, loading and unloading of the World.
#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"

namespace platform {

// Returns the build index, or -1 for a refused definition. A repeated name returns the index of
// the first registration, whose builder stays in force.
int World::RegisterScene(SceneDefinition definition) {
    if (definition.name.empty() || !definition.build) {
        Log::Error("A scene needs a name and a builder; registration refused");
        return -1;
    }
    if (BuildIndexOf(definition.name) >= 0) {
        Log::Error(Format("Scene '{0}' is registered twice; the second is ignored", definition.name));
        return BuildIndexOf(definition.name);
    }
    definitions_.push_back(std::move(definition));
    return static_cast<int>(definitions_.size()) - 1;
}

// The pointer leads into definitions_, so it holds only until the next RegisterScene, which may
// reallocate the vector.
const SceneDefinition* World::Definition(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(definitions_.size())) return nullptr;
    return &definitions_[buildIndex];
}

int World::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        if (definitions_[i].name == name) return static_cast<int>(i);
    return -1;
}

World::SceneData* World::FindScene(int id) const {
    auto it = scenes_.find(id);
    return it == scenes_.end() ? nullptr : it->second.get();
}

World::SceneData* World::SceneOf(const GameObject& o) const { return FindScene(o.sceneId_); }

namespace {
void ReportUnknown(std::string_view what) {
    Log::Error(Format("Scene '{0}' cannot be loaded: no scene of that name or index is registered", what));
}
}  // namespace

// True means queued, not loaded: the scene is built when ProcessSceneOperations reaches the
// request.
bool World::LoadScene(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) { ReportUnknown(name); return false; }
    QueueLoad(index, mode, false);
    return true;
}

bool World::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!Definition(buildIndex)) { ReportUnknown(Format("#{0}", buildIndex)); return false; }
    QueueLoad(buildIndex, mode, false);
    return true;
}

AsyncOperation World::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    // The caller gets an operation that is already done and failed, so a callback attached to it
    // runs at once instead of waiting forever.
    if (index < 0) { ReportUnknown(name); return AsyncOperation::Failed(); }
    return QueueLoad(index, mode, true);
}

AsyncOperation World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!Definition(buildIndex)) { ReportUnknown(Format("#{0}", buildIndex)); return AsyncOperation::Failed(); }
    return QueueLoad(buildIndex, mode, true);
}

// Callers must have checked buildIndex, since definitions_ is indexed here without a range test.
// Preparation starts now, even if other loads are ahead in the queue.
AsyncOperation World::QueueLoad(int buildIndex, LoadSceneMode mode, bool background) {
    PendingLoad load;
    load.buildIndex = buildIndex;
    load.mode = mode;
    load.background = background;
    load.op = std::make_shared<AsyncOperation::State>();
    load.queuedFrame = Time::FrameCount();
    load.prepareProgress = std::make_shared<std::atomic<float>>(0.0f);
    const SceneDefinition& def = definitions_[buildIndex];
    if (def.prepare) {
        // Decoding runs off the main thread; the objects are made on it later.
        auto prepare = def.prepare;
        // The lambda gets its own copies, so the worker touches neither load, which is about to
        // move into the queue, nor definitions_, which may reallocate.
        auto progress = load.prepareProgress;
        // The explicit async policy matters: a deferred task would never report ready to wait_for,
        // and a background load would stay pending for good. An exception from prepare is kept in
        // the future until IntegrateLoad calls get().
        load.prepared = std::async(std::launch::async, [prepare, progress]() -> std::shared_ptr<void> {
            auto result = prepare([progress](float p) { progress->store(std::clamp(p, 0.0f, 1.0f)); });
            progress->store(1.0f);
            return result;
        });
        load.prepareStarted = true;
    }
    AsyncOperation op(load.op);
    pendingLoads_.push_back(std::move(load));
    return op;
}

Scene World::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) { ReportUnknown(name); return {}; }
    // Building now would alter object lists during a walk or nest inside another build. The
    // request is queued instead, so an invalid scene returned here does not mean the load was
    // dropped.
    if (iterating_ > 0 || RoutineScheduler::Current() || !buildingScenes_.empty()) {
        Log::Warning(Format("Scene '{0}' requested during an update; it loads at the next frame", name));
        QueueLoad(index, mode, false);
        return {};
    }
    std::shared_ptr<void> prepared;
    // Runs on the calling thread and blocks until the data is ready; progress reports are
    // discarded.
    if (const auto& prepare = definitions_[index].prepare) prepared = prepare([](float) {});
    return BuildScene(index, mode, prepared);
}

// Unloads run before loads. Within the loads, the first pass only updates progress and the second
// completes whatever may complete.
void World::ProcessSceneOperations() {
    // Hooks run by an unload may ask for more unloads: take the list first.
    auto unloads = std::move(pendingUnloads_);
    // A moved-from vector has an unspecified state; clearing it makes sure that requests added by
    // hooks start from an empty list.
    pendingUnloads_.clear();
    for (auto& u : unloads) {
        UnloadSceneNow(u.sceneId);
        u.op->progress = 1.0f;
        u.op->done = true;
        // done is set and the list moved out before any callback runs. A callback that calls
        // OnCompleted on the same operation is then served at once and cannot grow the vector
        // being walked.
        auto callbacks = std::move(u.op->completed);
        for (auto& cb : callbacks) cb(AsyncOperation(u.op));
    }

    // Loads complete in the order they were asked for; a held one holds those behind it.
    for (auto& load : pendingLoads_) {
        if (!load.background) continue;
        // Preparation fills the range up to 0.9 and integration the rest. A worker at 0.5 shows
        // 0.45; one that has reported 1.0 but whose future is not yet ready is capped at 0.9 *
        // 0.99 = 0.891.
        float p = load.prepareStarted ? load.prepareProgress->load() : 1.0f;
        bool ready = !load.prepareStarted ||
                     load.prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (Time::FrameCount() > load.queuedFrame) load.op->progress = ready ? 0.9f : 0.9f * std::min(p, 0.99f);
    }
    while (!pendingLoads_.empty()) {
        PendingLoad& head = pendingLoads_.front();
        if (head.background) {
            // Leaves the caller at least until the next frame to clear allowSceneActivation.
            // Breaking, rather than skipping ahead, keeps the request order, so even a plain
            // LoadScene waits behind a held head.
            if (Time::FrameCount() <= head.queuedFrame) break;
            bool ready = !head.prepareStarted ||
                         head.prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (!ready || !head.op->allowSceneActivation) break;
        }
        // Taken out of the queue before integration, because builders and callbacks may queue
        // further loads and the reallocation would leave head dangling.
        PendingLoad load = std::move(head);
        pendingLoads_.erase(pendingLoads_.begin());
        IntegrateLoad(load);
    }
}

bool World::IntegrateLoad(PendingLoad& load) {
    std::shared_ptr<void> prepared;
    bool ok = true;
    if (load.prepareStarted) {
        try {
            // Blocks if the worker is still running, which can happen for a plain LoadScene
            // because the queue does not wait for its future. It also rethrows a failure from
            // prepare.
            prepared = load.prepared.get();
        } catch (const std::exception& e) {
            Log::Error(Format("Scene '{0}' failed to prepare: {1}", definitions_[load.buildIndex].name, e.what()));
            ok = false;
        }
    }
    if (ok) ok = BuildScene(load.buildIndex, load.mode, prepared).IsValid();
    // A failed operation still becomes done and still runs its callbacks, with progress left where
    // it was; callbacks have to check for failure themselves.
    load.op->failed = !ok;
    load.op->progress = ok ? 1.0f : load.op->progress;
    load.op->done = true;
    auto callbacks = std::move(load.op->completed);
    for (auto& cb : callbacks) cb(AsyncOperation(load.op));
    return ok;
}

Scene World::BuildScene(int buildIndex, LoadSceneMode mode, const std::shared_ptr<void>& prepared) {
    // A copy: a builder may register scenes, which moves the definitions.
    const SceneDefinition def = definitions_[buildIndex];
    Scene previousActive = ActiveScene();
    if (mode == LoadSceneMode::Single) {
        // A copy, because UnloadSceneNow erases from loadOrder_. The old scenes go before the new
        // entry exists, so their destroy hooks cannot find the new scene.
        auto order = loadOrder_;
        for (int id : order) UnloadSceneNow(id);
        ReleaseDestroyed();
    }
    auto data = std::make_unique<SceneData>();
    data->id = nextSceneId_++;
    data->name = def.name;
    data->buildIndex = buildIndex;
    const int id = data->id;
    scenes_[id] = std::move(data);
    loadOrder_.push_back(id);
    // A Single load always takes over as active. An additive one does so only if no active scene
    // is left, so with scene 2 active an additive scene 3 leaves it alone.
    if (mode == LoadSceneMode::Single || !FindScene(activeSceneId_)) activeSceneId_ = id;

    Scene scene(this, id);
    buildingScenes_.push_back(id);
    BeginConstruction();
    try {
        def.build(scene, prepared);
    } catch (const std::exception& e) {
        // The scene stays loaded with whatever was made before the throw, and control goes on to
        // EndConstruction and pop_back so that both brackets are closed.
        Log::Error(Format("Scene '{0}' failed to build: {1}", def.name, e.what()));
    }
    // Ends construction while the id is still on buildingScenes_, so a LoadSceneNow from a hook
    // run here is queued as well.
    EndConstruction();
    buildingScenes_.pop_back();

    if (mode == LoadSceneMode::Single) Time::Mutable().levelLoadTime = Time::GameTime();
    // Raised only now, so that listeners find the scene already built.
    if (!(ActiveScene() == previousActive)) activeSceneChanged.Invoke(previousActive, ActiveScene());
    sceneLoaded.Invoke(scene, mode);
    return scene;
}

AsyncOperation World::UnloadSceneAsync(Scene scene) {
    SceneData* data = FindScene(scene.Handle());
    if (!scene.IsValid() || !data || data->id == kPersistentSceneId) {
        Log::Error("UnloadSceneAsync: the scene is not loaded");
        return AsyncOperation::Failed();
    }
    if (LoadedSceneCount() <= 1) {
        Log::Error(Format("UnloadSceneAsync: '{0}' is the last loaded scene and stays", data->name));
        return AsyncOperation::Failed();
    }
    // Repeated requests for one scene share a single operation, so their handles complete
    // together.
    for (auto& u : pendingUnloads_)
        if (u.sceneId == data->id) return AsyncOperation(u.op);
    PendingUnload u{data->id, std::make_shared<AsyncOperation::State>()};
    pendingUnloads_.push_back(u);
    return AsyncOperation(u.op);
}

AsyncOperation World::UnloadSceneAsync(std::string_view name) {
    Scene s = GetSceneByName(name);
    if (!s.IsValid()) {
        Log::Error(Format("UnloadSceneAsync: no loaded scene is called '{0}'", name));
        return AsyncOperation::Failed();
    }
    return UnloadSceneAsync(s);
}

void World::UnloadSceneNow(int sceneId) {
    SceneData* data = FindScene(sceneId);
    if (!data) return;
    // OnDestroy hooks may create objects in the scene: repeat until it is empty.
    for (int pass = 0; pass < 8 && !data->objects.empty(); ++pass) {
        // Collected first, since hooks run by DestroyTree may add to data->objects and invalidate
        // a loop over it. The limit of eight passes stops a hook that keeps creating objects from
        // hanging the unload.
        std::vector<GameObject*> roots;
        for (auto& o : data->objects)
            if (!o->destroyed_ && !o->transform_->parent_) roots.push_back(o.get());
        for (GameObject* r : roots) DestroyTree(*r);
        garbage_ = true;
        ReleaseDestroyed();
    }
    const bool persistent = sceneId == kPersistentSceneId;
    Scene handle(this, sceneId);
    if (persistent) return;  // the persistent scene always exists
    scenes_.erase(sceneId);
    std::erase(loadOrder_, sceneId);
    // Falls back to the most recently loaded scene: with load order 2, 3, 4 and 4 active,
    // unloading 4 activates 3. The id must leave loadOrder_ first, or back() could return the
    // scene just erased.
    if (activeSceneId_ == sceneId) activeSceneId_ = loadOrder_.empty() ? 0 : loadOrder_.back();
    sceneUnloaded.Invoke(handle);
}

bool World::SetActiveScene(Scene scene) {
    if (!scene.IsValid() || scene.Handle() == kPersistentSceneId) {
        Log::Error("SetActiveScene: the scene is not loaded");
        return false;
    }
    Scene previous = ActiveScene();
    activeSceneId_ = scene.Handle();
    // Choosing the scene that is already active succeeds without an event.
    if (!(previous == scene)) activeSceneChanged.Invoke(previous, scene);
    return true;
}

int World::LoadedSceneCount() const { return static_cast<int>(loadOrder_.size()); }

// Indices shift down when a scene loaded earlier is unloaded, so keep the handle rather than the
// index.
Scene World::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(loadOrder_.size())) return {};
    return Scene(const_cast<World*>(this), loadOrder_[index]);
}

// If one definition is loaded several times, the earliest loaded copy wins. FindScene is
// dereferenced unchecked because ids enter and leave loadOrder_ together with their map entry.
Scene World::GetSceneByName(std::string_view name) const {
    for (int id : loadOrder_)
        if (FindScene(id)->name == name) return Scene(const_cast<World*>(this), id);
    return {};
}

Scene World::GetSceneByBuildIndex(int buildIndex) const {
    for (int id : loadOrder_)
        if (FindScene(id)->buildIndex == buildIndex) return Scene(const_cast<World*>(this), id);
    return {};
}

void World::MoveGameObjectToScene(GameObject& object, Scene scene) {
    SceneData* to = FindScene(scene.Handle());
    SceneData* from = SceneOf(object);
    if (!to || !from) {
        Log::Error("MoveGameObjectToScene: the scene is not loaded");
        return;
    }
    if (object.transform_->parent_) {
        Log::Error(Format("MoveGameObjectToScene: '{0}' is not a root object", object.Name()));
        return;
    }
    if (to == from) return;
    // The whole subtree has to move, as each object is owned by the scene and not by its parent.
    // The explicit stack lists parents before children but reverses siblings: A with children B
    // and C gives A, C, B.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* c : o->transform_->children_) stack.push_back(&c->GetGameObject());
    }
    for (GameObject* o : tree) {
        auto it = std::find_if(from->objects.begin(), from->objects.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == from->objects.end()) continue;
        // Only ownership moves, so pointers to the object stay good. The erase then removes the
        // emptied slot, and sceneId_ must follow or SceneOf would return the old scene.
        to->objects.push_back(std::move(*it));
        from->objects.erase(it);
        o->sceneId_ = to->id;
    }
}

// ------------------------------------------------------------- handles

bool Scene::IsValid() const { return world_ && world_ == World::TryCurrent() && world_->FindScene(id_); }
// IsValid already requires an entry in the current world, so a handle from another world counts as
// not loaded.
bool Scene::IsLoaded() const { return IsValid(); }
std::string Scene::Name() const { return IsValid() ? world_->FindScene(id_)->name : std::string(); }
int Scene::BuildIndex() const { return IsValid() ? world_->FindScene(id_)->buildIndex : -1; }

// Builds the full root list on each call; in a loop, fetch the list once.
int Scene::RootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    if (!IsValid()) return roots;
    for (auto& o : world_->FindScene(id_)->objects)
        if (o->IsAlive() && !o->GetTransform().Parent()) roots.push_back(o.get());
    return roots;
}

AsyncOperation AsyncOperation::Failed() {
    auto s = std::make_shared<State>();
    s->done = true;
    s->failed = true;
    return AsyncOperation(s);
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation)> fn) {
    if (!fn) return;
    // Already finished, so fn runs inside this call; otherwise it waits for the completing code to
    // run it on the main loop's side.
    if (state_->done) fn(*this);
    else state_->completed.push_back(std::move(fn));
}

void AsyncOperation::OnCompleted(const Trackable& owner, std::function<void(AsyncOperation)> fn) {
    if (!fn) return;
    // Held weakly so that a waiting callback does not keep the owner's lifeline in existence. The
    // alive flag is tested too, because other holders can keep a lifeline around after its owner
    // has ended.
    std::weak_ptr<const Lifeline> line = owner.GetLifeline();
    OnCompleted([line, fn = std::move(fn)](AsyncOperation op) {
        auto alive = line.lock();
        if (alive && alive->alive) fn(op);
    });
}

}  // namespace platform
