#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace platform {

class GameObject;
class Component;

// Base of scene objects and components: a name and a lifetime that handles can observe.
class Object : public Trackable {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override = default;

    // A component answers with its object's name.
    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    // True from the call to Destroy until the object is gone at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Deferred to the end of the frame (or after `delay` scaled seconds).
    // Destroying twice, or destroying null, is a no-op.
    static void Destroy(Object* object, float delay = 0.0f);
    static void Destroy(Object& object, float delay = 0.0f) { Destroy(&object, delay); }
    template <typename T>
    static void Destroy(const Ref<T>& ref, float delay = 0.0f) { Destroy(ref.Get(), delay); }
    // Gone at once: handles read null when this returns. Avoid on the object whose code is running.
    static void DestroyImmediate(Object* object);

    static void DontDestroyOnLoad(Object* object);

protected:
    friend class World;
    bool destroyRequested_ = false;
    bool destroyed_ = false;

private:
    std::string name_;
};

}  // namespace platform
