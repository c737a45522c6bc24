#pragma once
// Weak handles: a Ref reads as null once its target is destroyed.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

struct Lifeline {
    bool alive = true;
};

// Base of everything a Ref may point at. The lifeline outlives the object.
class Trackable {
public:
    Trackable() : lifeline_(std::make_shared<Lifeline>()) {}
    Trackable(const Trackable&) : lifeline_(std::make_shared<Lifeline>()) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { lifeline_->alive = false; }

    const std::shared_ptr<Lifeline>& GetLifeline() const { return lifeline_; }
    bool IsAlive() const { return lifeline_->alive; }

protected:
    // Destroyed as far as handles can tell; the memory may live a little longer.
    void MarkDead() { lifeline_->alive = false; }

private:
    std::shared_ptr<Lifeline> lifeline_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : line_(other.line_), ptr_(other.Get()) {
        if (!ptr_) line_.reset();
    }

    Ref& operator=(T* target) { Assign(target); return *this; }
    Ref& operator=(std::nullptr_t) { Reset(); return *this; }

    T* Get() const { return (line_ && line_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { line_.reset(); ptr_ = nullptr; }

    // Checked downcast: null when the target is not a U.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    template <typename U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <typename U>
    friend class Ref;
    void Assign(T* target) {
        const Trackable* tracked = nullptr;
        if constexpr (std::is_base_of_v<Trackable, T>) {
            tracked = target;
        } else {
            // Interfaces: the object behind them is Trackable.
            tracked = dynamic_cast<const Trackable*>(target);
        }
        if (tracked && tracked->GetLifeline()->alive) {
            line_ = tracked->GetLifeline();
            ptr_ = target;
        } else {
            Reset();
        }
    }
    std::shared_ptr<const Lifeline> line_;
    T* ptr_ = nullptr;
};

template <typename T>
Ref(T*) -> Ref<T>;

}  // namespace platform
