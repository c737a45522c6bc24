#pragma once
// A scene manager found by type: the last one created, or else the first
// active one in the loaded scenes. Reads as none once it is destroyed.
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace Game {

template <typename T>
class Singleton : public platform::Behaviour {
public:
    static T* Instance() {
        if (!instance_) {
            if (platform::World* w = platform::World::TryCurrent()) instance_ = w->FindObjectOfType<T>();
        }
        return instance_.Get();
    }

    // Derived classes that override this call it.
    void Awake() override { instance_ = static_cast<T*>(this); }

private:
    static inline platform::Ref<T> instance_;
};

}  // namespace Game
