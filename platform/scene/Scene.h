#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

// A value handle to a loaded (or once loaded) scene; invalid once unloaded.
class Scene {
public:
    Scene() = default;
    Scene(World* world, int id) : world_(world), id_(id) {}

    bool IsValid() const;
    bool IsLoaded() const;
    std::string Name() const;      // "" when invalid
    int BuildIndex() const;        // -1 when invalid or not registered
    int Handle() const { return id_; }
    int RootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    bool operator==(const Scene& o) const { return world_ == o.world_ && id_ == o.id_; }

private:
    World* world_ = nullptr;
    int id_ = 0;
};

// Progress of a background load or unload. Copies share one operation.
// A failed operation (unknown scene) is done at once with Failed() true.
class AsyncOperation {
public:
    struct State {
        float progress = 0.0f;
        bool done = false;
        bool failed = false;
        bool allowSceneActivation = true;
        std::vector<std::function<void(AsyncOperation)>> completed;
    };

    AsyncOperation() : state_(std::make_shared<State>()) {}
    explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}
    static AsyncOperation Failed();

    float Progress() const { return state_->progress; }
    bool IsDone() const { return state_->done; }
    bool HasFailed() const { return state_->failed; }
    bool AllowSceneActivation() const { return state_->allowSceneActivation; }
    void SetAllowSceneActivation(bool allow) { state_->allowSceneActivation = allow; }
    // Called on the main thread when done; at once if already done.
    void OnCompleted(std::function<void(AsyncOperation)> fn);
    // Skipped if the owner is gone by then: a single load often destroys the
    // component that asked for it before the load completes.
    void OnCompleted(const Trackable& owner, std::function<void(AsyncOperation)> fn);
    bool operator==(const AsyncOperation& o) const { return state_ == o.state_; }

    // co_await op waits until it is done.
    WaitUntil operator co_await() const {
        std::function<bool()> done = [s = state_] { return s->done; };
        return WaitUntil(done);
    }

    std::shared_ptr<State> Shared() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// How a scene is made. `prepare` (optional) runs on a worker thread for a
// background load and may report progress in [0, 1]; `build` creates the
// objects on the main thread, given what prepare returned.
struct SceneDefinition {
    std::string name;
    std::function<std::shared_ptr<void>(const std::function<void(float)>& progress)> prepare;
    std::function<void(Scene scene, const std::shared_ptr<void>& prepared)> build;
};

}  // namespace platform
