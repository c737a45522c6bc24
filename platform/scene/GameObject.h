#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace platform {

class World;

// A node of a scene: a name, tag, layer, active flag, a Transform and components.
class GameObject final : public Object {
public:
    // Creates an active object in the scene being built (else the active scene).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    Transform& GetTransform() const { return *transform_; }
    Scene GetScene() const;

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0 to 31; other values are refused with an error.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Constructs T on this object; T's Awake runs now if the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // Components destroyed this frame with DestroyImmediate semantics are skipped.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // Exact runtime type, not a derived one.
    template <typename T>
    T* GetComponentExact() const {
        for (const auto& c : components_)
            if (c->IsAlive() && typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const { out = GetComponent<T>(); return out != nullptr; }

    // Self first, then depth first. Inactive objects are skipped unless asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (Transform* child : transform_->Children())
            if (auto* p = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each ancestor up to the root.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy_)
                if (auto* p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy_) o->AppendComponents(out);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    GameObject* ParentObject() const;
    // The world the object lives in.
    World& OwningWorld() const { return *world_; }
    // A live behaviour here wants collision callbacks (Behaviour::ListensToCollisions);
    // remembered until the object's components change.
    bool ListensToCollisions() const;

    // First active object with this name in the loaded scenes; a path "a/b" searches below roots.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    GameObject(std::string name, World& world, int sceneId);
    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents(out);
        for (Transform* child : transform_->Children())
            child->GetGameObject().CollectInChildren(out, includeInactive);
    }

    World* world_;
    int sceneId_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set once attached to the world
    bool dontDestroyOnLoad_ = false;
    mutable signed char collisionListener_ = -1;  // unknown until asked
};

// Component searches delegate to the owning object.
template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInParent(bool i) const { return gameObject_->GetComponentInParent<T>(i); }
template <typename T> T* Component::GetComponentInChildren(bool i) const { return gameObject_->GetComponentInChildren<T>(i); }
template <typename T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool i) const { return gameObject_->GetComponentsInChildren<T>(i); }
template <typename T> std::vector<T*> Component::GetComponentsInParent(bool i) const { return gameObject_->GetComponentsInParent<T>(i); }
inline Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
inline const std::string& Component::Name() const { return gameObject_->Name(); }
inline void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }
inline bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

}  // namespace platform
