#pragma once
// A scene singleton: the first object of its type wins, later ones remove
// their own component at creation.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Velk {

template <typename T>
class Singleton : public platform::Behaviour {
public:
    static T* Instance() { return instance_.Get(); }

    // Survive scene loads (set before the object wakes).
    bool dontDestroyOnLoad = false;

    void Awake() override {
        if (T* existing = instance_.Get(); existing && existing != this) {
            // The duplicate is gone at frame end; until then it must not act.
            SetEnabled(false);
            Destroy(this);
            return;
        }
        instance_ = static_cast<T*>(this);
        if (dontDestroyOnLoad) DontDestroyOnLoad(&GetGameObject());
        AwakeSingleton();
    }

    void OnDestroy() override {
        if (instance_.Get() == this) instance_.Reset();
    }

protected:
    virtual void AwakeSingleton() {}

private:
    static inline platform::Ref<T> instance_;
};

}  // namespace Velk
