#pragma once
// Copies of a template made up front and handed out and taken back first in,
// first out, so that steady play creates and destroys no objects. A pool asked
// for more than it holds grows (logged once) up to its limit, then refuses
// (logged); it never hands out a copy that is out already.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"

namespace Game {

// T is a component on the template's root with Activate() and Reset().
template <typename T>
class Pool {
public:
    Pool() = default;
    Pool(platform::Template prefab, std::size_t startCount, std::size_t maxCount = 512)
        : prefab_(std::move(prefab)), startCount_(startCount), maxCount_(std::max(maxCount, startCount)) {}

    void SetPrefab(platform::Template prefab) { prefab_ = std::move(prefab); }
    void SetStartCount(std::size_t n) { startCount_ = n; maxCount_ = std::max(maxCount_, n); }
    void SetMaxCount(std::size_t n) { maxCount_ = std::max(n, startCount_); }
    std::size_t StartCount() const { return startCount_; }
    // Copies made so far (warm-up and growth).
    std::size_t Created() const { return created_; }
    std::size_t Idle() const { return queue_.size(); }
    // Copies handed out and not yet returned.
    std::size_t Out() const { return out_; }

    // Makes the start copies under `parent`, each reset (inactive) and queued.
    void Warm(platform::Transform* parent) {
        parent_ = parent;
        while (created_ < startCount_) {
            T* item = Make();
            if (!item) break;
            item->Reset();
            queue_.push_back(item);
        }
    }

    // The oldest idle copy at the pose, activated; null when the pool is at its limit.
    T* Spawn(platform::Vector3 position, platform::Quaternion rotation) {
        // A copy destroyed with its scene is dropped, never handed out.
        while (!queue_.empty() && !queue_.front()) queue_.pop_front();
        T* item = nullptr;
        if (!queue_.empty()) {
            item = queue_.front().Get();
            queue_.pop_front();
        } else {
            if (created_ >= maxCount_) {
                platform::Log::WarningFormat("[Pool] {0}: all {1} copies are out; nothing spawned", prefab_.name,
                                             created_);
                return nullptr;
            }
            if (!warnedGrowth_) {
                platform::Log::WarningFormat("[Pool] {0}: more than the {1} start copies asked for; the pool grows",
                                             prefab_.name, startCount_);
                warnedGrowth_ = true;
            }
            item = Make();
            if (!item) return nullptr;
        }
        item->GetTransform().SetPositionAndRotation(position, rotation);
        ++out_;
        item->Activate();
        return item;
    }

    // Takes a copy back; one already idle (or not of this pool) is refused, so it
    // cannot be handed out twice.
    bool Return(T* item) {
        if (!item) return false;
        if (std::find_if(queue_.begin(), queue_.end(), [item](const platform::Ref<T>& r) { return r.Get() == item; }) !=
            queue_.end()) {
            platform::Log::WarningFormat("[Pool] {0}: a copy returned twice; ignored", prefab_.name);
            return false;
        }
        item->Reset();
        queue_.push_back(item);
        if (out_ > 0) --out_;
        return true;
    }

private:
    T* Make() {
        if (!prefab_.IsValid()) {
            platform::Log::Error("[Pool] no template to make copies from");
            return nullptr;
        }
        platform::GameObject& o = platform::Instantiate(prefab_, parent_);
        ++created_;
        T* item = o.GetComponent<T>();
        if (!item) platform::Log::ErrorFormat("[Pool] {0}: the template has no {1}", prefab_.name, typeid(T).name());
        return item;
    }

    platform::Template prefab_;
    std::size_t startCount_ = 0;
    std::size_t maxCount_ = 512;
    std::size_t created_ = 0;
    std::size_t out_ = 0;
    bool warnedGrowth_ = false;
    platform::Transform* parent_ = nullptr;
    std::deque<platform::Ref<T>> queue_;
};

}  // namespace Game
