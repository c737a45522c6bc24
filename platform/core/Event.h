#pragma once
// Multicast callback list. Raising iterates a snapshot, so subscribers may
// subscribe or unsubscribe from inside a call; one removed during the call
// is not called afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(Callback fn) { return Add(std::move(fn), nullptr); }
    // Tied to an owner: skipped and dropped once the owner is destroyed.
    SubscriptionId Subscribe(const Trackable& owner, Callback fn) { return Add(std::move(fn), owner.GetLifeline()); }
    SubscriptionId operator+=(Callback fn) { return Subscribe(std::move(fn)); }

    // Unknown or already removed ids are ignored.
    void Unsubscribe(SubscriptionId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                entries_.erase(it);
                return;
            }
        }
    }
    void operator-=(SubscriptionId id) { Unsubscribe(id); }
    void Clear() {
        for (auto& e : entries_) e->active = false;
        entries_.clear();
    }

    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (e->Live()) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e->Live();
        return n;
    }

    // Raising with no subscribers is a no-op.
    void Invoke(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        bool sawDead = false;
        for (auto& e : snapshot) {
            if (!e->active) continue;
            if (e->owner && !e->owner->alive) { sawDead = true; continue; }
            e->fn(args...);
        }
        if (sawDead) {
            std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->owner && !e->owner->alive; });
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        SubscriptionId id;
        Callback fn;
        std::shared_ptr<const Lifeline> owner;
        bool active = true;
        bool Live() const { return active && (!owner || owner->alive); }
    };
    SubscriptionId Add(Callback fn, std::shared_ptr<const Lifeline> owner) {
        if (!fn) return 0;
        auto e = std::make_shared<Entry>();
        e->id = ++nextId_;
        e->fn = std::move(fn);
        e->owner = std::move(owner);
        entries_.push_back(std::move(e));
        return nextId_;
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    SubscriptionId nextId_ = 0;
};

}  // namespace platform
