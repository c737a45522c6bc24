#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/scene/Object.h"

namespace platform {

class GameObject;
class Transform;
class Behaviour;
class Collider;
class Collision;

// Something attached to a GameObject. Components are created with
// GameObject::AddComponent and owned by their object.
class Component : public Object {
public:
    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    const std::string& Name() const override;
    void SetName(std::string name) override;

    // Same searches as on the object.
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    // Called once, when the object first is active (at once for an active object).
    virtual void Awake() {}
    // Called when the component leaves the world, if it was awake.
    virtual void OnDestroy() {}

    // Destroy takes bodies and joints out of the simulation at once.
    virtual bool DestroysImmediately() const { return false; }

    // This component as a behaviour, or null; cheaper than a dynamic_cast on hot paths.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    const Behaviour* AsBehaviour() const { return const_cast<Component*>(this)->AsBehaviour(); }

    // Order of attachment within its world: a stable order where addresses are not.
    std::uint64_t Sequence() const { return sequence_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool awake_ = false;
    std::uint64_t sequence_ = 0;  // creation order, breaks execution-order ties
};

// A component with an enabled flag and the per-frame hooks.
// Overrides that extend a base class's hook call the base first.
class Behaviour : public Component {
public:
    Behaviour* AsBehaviour() final { return this; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Lower runs first in every per-frame and physics-step pass; equal keeps creation order.
    virtual int ExecutionOrder() const { return 0; }

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // True for a behaviour that wants OnCollisionEnter/Stay/Exit: collision records are
    // built only for pairs where a side's receiving object has one, and only such
    // behaviours receive them. Answer a constant; it is asked when components change.
    virtual bool ListensToCollisions() const { return false; }
    // Delivered after each physics step, also while the behaviour is disabled
    // (so a disabled component can react by enabling itself).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnJointBreak(float) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}

    // Routines stop when the object is deactivated or the behaviour destroyed
    // (not when the behaviour alone is disabled).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    bool HasStarted() const { return started_; }

private:
    friend class World;
    bool enabled_ = true;
    bool started_ = false;
    bool registered_ = false;  // in the world's update list
    bool startQueued_ = false;
};

}  // namespace platform
