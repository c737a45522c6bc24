#pragma once
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

// Everything a running game holds: scenes and their objects, the lifecycle
// bookkeeping, routines and engine systems. One world is current at a time;
// a world made later (a test's) is current until it is destroyed.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; the process aborts with a message if there is none.
    static World& Current();
    static World* TryCurrent();

    // --- the frame -------------------------------------------------------
    // Runs one frame of `realDelta` seconds in the documented order.
    void Tick(float realDelta);
    std::int64_t FrameIndex() const;
    // Game and unscaled time start again from zero, with no part step pending, as in a
    // fresh process; what waits on them (routines, timed destroys) waits as long as before.
    // Frame and step counts and real time go on. For replayable runs of one level after another.
    void RestartClocks();

    // --- systems -----------------------------------------------------------
    template <typename T>
    T& AddSystem(std::unique_ptr<T> system) {
        // Taken before the move, since system is null afterwards. The reference survives growth of
        // systems_ because only the unique_ptr moves, not the object it owns.
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    // Matches by dynamic type, so T may be a base class of the stored system. With several matches
    // the one added first wins; null means none fits.
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* p = dynamic_cast<T*>(s.get())) return p;
        return nullptr;
    }

    RoutineScheduler& Routines() { return routines_; }

    // --- scenes ------------------------------------------------------------
    // Build index = order of registration, from 0.
    int RegisterScene(SceneDefinition definition);
    int SceneCountInBuildSettings() const { return static_cast<int>(definitions_.size()); }
    const SceneDefinition* Definition(int buildIndex) const;
    // Gives -1 when no registered scene has exactly this name.
    int BuildIndexOf(std::string_view name) const;

    // Takes effect at the start of the next frame. False (and an error) for an unknown scene.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperation UnloadSceneAsync(Scene scene);
    AsyncOperation UnloadSceneAsync(std::string_view name);
    // Builds a scene right now (tests, boot). Returns an invalid scene for an unknown name.
    Scene LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    // Handles carry a mutable World pointer, hence the const_cast. While activeSceneId_ is 0 the
    // handle names no built scene, because ids for those start at 2.
    Scene ActiveScene() const { return Scene(const_cast<World*>(this), activeSceneId_); }
    bool SetActiveScene(Scene scene);
    int LoadedSceneCount() const;
    Scene GetSceneAt(int index) const;           // loaded scenes, in load order
    Scene GetSceneByName(std::string_view name) const;
    Scene GetSceneByBuildIndex(int buildIndex) const;
    Scene DontDestroyOnLoadScene() const { return Scene(const_cast<World*>(this), kPersistentSceneId); }
    void MoveGameObjectToScene(GameObject& object, Scene scene);

    // Raised by BuildScene once construction has ended, and after activeSceneChanged if that load
    // also switched the active scene.
    Event<Scene, LoadSceneMode> sceneLoaded;
    // Raised after the scene's data is erased, so listeners receive a handle whose IsValid() is
    // false and whose Name() is empty; only the handle's id is still of use.
    Event<Scene> sceneUnloaded;
    // Arguments are the previous scene, then the new one. After a Single load the previous one has
    // already been unloaded.
    Event<Scene, Scene> activeSceneChanged;

    // --- objects -----------------------------------------------------------
    // Objects created while building (a template, a scene) wake together at the end.
    void BeginConstruction();
    void EndConstruction();
    bool Constructing() const { return constructionDepth_ > 0; }

    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject& object);

    // All objects of all loaded scenes (persistent ones included), in creation order.
    template <typename Fn>
    void ForEachObject(Fn&& fn) const {
        // Scenes come in ascending id and objects in the order of their scene's vector; destroyed
        // objects that are not yet released are skipped. fn must not create objects, since a
        // growing vector would invalidate the loop's iterators.
        for (const auto& [id, scene] : scenes_)
            for (const auto& o : scene->objects)
                if (!o->destroyed_) fn(*o);
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        // ForEachObject has no early exit. Once found is set, the lambda returns at once for the
        // remaining objects, so a hit still costs a walk over all of them.
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
            for (const auto& c : o.Components()) {
                auto* p = dynamic_cast<T*>(c.get());
                if (!p) continue;
                if (!includeInactive) {
                    // Only a Behaviour has an enabled state to test; other components pass. A
                    // disabled match does not rule out its object, as the loop goes on to the next
                    // component.
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->Enabled()) continue;
                }
                found = p;
                return;
            }
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        // Same filters as FindObjectOfType, but one entry per matching component: an object with
        // two matches appears twice. The pointers are not owning and must not be kept past the
        // component's destruction.
        std::vector<T*> out;
        ForEachObject([&](GameObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return;
            for (const auto& c : o.Components()) {
                auto* p = dynamic_cast<T*>(c.get());
                if (!p) continue;
                if (!includeInactive) {
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->Enabled()) continue;
                }
                out.push_back(p);
            }
        });
        return out;
    }

    // Sends focus or pause to every awake behaviour.
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);

    // Used by GameObject and Behaviour.
    GameObject& CreateObject(std::string name, Transform* parent);
    void OnComponentAttached(Component& c);
    void OnActiveChanged(GameObject& root);
    void OnEnabledChanged(Behaviour& b);
    int TargetSceneId() const;
    std::size_t LiveBehaviourCount() const;

    // UnloadSceneAsync and SetActiveScene refuse this id, and UnloadSceneNow empties the scene but
    // keeps its entry.
    static constexpr int kPersistentSceneId = 1;

private:
    // Sole owner of the scene's objects. MoveGameObjectToScene hands over the unique_ptr, so an
    // object keeps its address when it changes scenes.
    struct SceneData {
        int id = 0;
        std::string name;
        int buildIndex = -1;
        bool loaded = true;
        std::vector<std::unique_ptr<GameObject>> objects;
    };
    // One load between QueueLoad and IntegrateLoad. It can be moved but not copied, because of the
    // future.
    struct PendingLoad {
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool background = false;
        // Shared with the AsyncOperation handles given to callers, so they can still read the
        // result after this entry has left the queue.
        std::shared_ptr<AsyncOperation::State> op;
        // Holds a task only when prepareStarted is true. Its get() may be called once and rethrows
        // what the worker threw.
        std::future<std::shared_ptr<void>> prepared;
        bool prepareStarted = false;
        // Written by the worker while the main thread reads it, hence atomic; shared so that it
        // stays put when this struct moves.
        std::shared_ptr<std::atomic<float>> prepareProgress;
        // A background load completes in a later frame than this one at the earliest.
        std::int64_t queuedFrame = 0;
    };
    struct PendingUnload {
        int sceneId = 0;
        std::shared_ptr<AsyncOperation::State> op;
    };
    struct TimedDestroy {
        std::shared_ptr<const Lifeline> line;
        Object* object;
        double at;
    };

    friend class Scene;
    friend class GameObject;
    friend class Transform;
    // Null for an unknown id. The pointer stays good while other scenes come and go, as the map
    // holds each entry through a unique_ptr, and dies when this scene is erased.
    SceneData* FindScene(int id) const;
    SceneData* SceneOf(const GameObject& o) const;

    // Lifecycle.
    void Awaken(Component& c);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void ActivateTree(GameObject& o, bool parentActive);
    void RunPendingStarts();
    template <typename Fn>
    void ForEachUpdatable(Fn&& fn);
    void MergePendingRegistrations();
    void Unregister(Behaviour& b);
    void FlushDestroyQueue();
    void DestroyTree(GameObject& o);
    void DestroyComponentNow(Component& c);
    void ReleaseObject(GameObject& o);
    void ReleaseDestroyed();

    // Scenes.
    void ProcessSceneOperations();
    bool IntegrateLoad(PendingLoad& load);
    Scene BuildScene(int buildIndex, LoadSceneMode mode, const std::shared_ptr<void>& prepared);
    void UnloadSceneNow(int sceneId);
    AsyncOperation QueueLoad(int buildIndex, LoadSceneMode mode, bool background);

    World* previous_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    RoutineScheduler routines_;

    std::vector<SceneDefinition> definitions_;
    std::map<int, std::unique_ptr<SceneData>> scenes_;
    // Gives GetSceneAt its indices. When the active scene is unloaded, the last entry left becomes
    // active.
    std::vector<int> loadOrder_;
    int activeSceneId_ = 0;
    // Only counts up, so a stale handle cannot match a reloaded scene: if the first load gets 2
    // and the reload 3, looking up 2 finds nothing.
    int nextSceneId_ = 2;
    // Non-empty while a builder runs, which makes LoadSceneNow queue its request instead of
    // nesting one build in another.
    std::vector<int> buildingScenes_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<PendingUnload> pendingUnloads_;

    int constructionDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Behaviour>> pendingStart_;

    std::vector<Behaviour*> updatables_;     // sorted by (order, sequence); null = removed
    std::vector<Behaviour*> pendingRegister_;
    // Above zero, LoadSceneNow defers to the queue.
    int iterating_ = 0;
    bool needsCompaction_ = false;
    std::uint64_t nextSequence_ = 1;

    std::vector<Object*> destroyQueue_;
    std::vector<std::shared_ptr<Lifeline>> destroyLines_;
    bool garbage_ = false;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::unique_ptr<Component>> releasedComponents_;
    bool releasing_ = false;

    double fixedAccumulator_ = 0.0;
};

// Static facade over the current world, as game code reaches the scenes.
struct SceneManager {
    // The world is looked up on each call and never cached, so calls follow a change of current
    // world.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
        return World::Current().LoadScene(name, mode);
    }
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single) {
        return World::Current().LoadScene(buildIndex, mode);
    }
    static AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
        return World::Current().LoadSceneAsync(name, mode);
    }
    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single) {
        return World::Current().LoadSceneAsync(buildIndex, mode);
    }
    static AsyncOperation UnloadSceneAsync(Scene scene) { return World::Current().UnloadSceneAsync(scene); }
    static AsyncOperation UnloadSceneAsync(std::string_view name) { return World::Current().UnloadSceneAsync(name); }
    static Scene GetActiveScene() { return World::Current().ActiveScene(); }
    static bool SetActiveScene(Scene s) { return World::Current().SetActiveScene(s); }
    static int SceneCount() { return World::Current().LoadedSceneCount(); }
    static int SceneCountInBuildSettings() { return World::Current().SceneCountInBuildSettings(); }
    static Scene GetSceneAt(int i) { return World::Current().GetSceneAt(i); }
    static Scene GetSceneByName(std::string_view n) { return World::Current().GetSceneByName(n); }
    static Scene GetSceneByBuildIndex(int i) { return World::Current().GetSceneByBuildIndex(i); }
    static void MoveGameObjectToScene(GameObject& o, Scene s) { World::Current().MoveGameObjectToScene(o, s); }
};

template <typename T>
T* FindObjectOfType(bool includeInactive = false) { return World::Current().FindObjectOfType<T>(includeInactive); }
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace platform
