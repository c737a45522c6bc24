#include "platform/scene/GameObject.h"

#include "platform/scene/World.h"

namespace platform {

GameObject::GameObject(std::string name, World& world, int sceneId) : world_(&world), sceneId_(sceneId) {
    SetName(std::move(name));
    // The Transform is stored directly because Attach refuses one. components_ owns it and
    // transform_ only points to it, so it must stay in the list as long as the object lives.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->awake_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    // A destroyed parent is treated as none, so the new object becomes a root.
    if (parent && !parent->IsAlive()) parent = nullptr;
    return World::Current().CreateObject(std::move(name), parent);
}

Scene GameObject::GetScene() const { return Scene(world_, sceneId_); }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(Format("Layer {0} for '{1}' is outside 0-31; the layer stays {2}", layer, Name(), layer_));
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (!IsAlive() || activeSelf_ == active) return;
    activeSelf_ = active;
    world_->OnActiveChanged(*this);
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->Parent();
    return p ? &p->GetGameObject() : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error(Format("'{0}' already has a Transform; a second one is not added", Name()));
        return;
    }
    components_.push_back(std::move(component));
    collisionListener_ = -1;
    world_->OnComponentAttached(c);
}

bool GameObject::ListensToCollisions() const {
    if (collisionListener_ < 0) {
        collisionListener_ = 0;
        for (const auto& c : components_)
            if (Behaviour* b = c->AsBehaviour(); b && b->IsAlive() && b->ListensToCollisions()) collisionListener_ = 1;
    }
    return collisionListener_ > 0;
}

namespace {
// Only the first segment is compared with the root; the rest goes to Transform::Find. For "a/b/c"
// the root must be named "a" and "b/c" is searched below it.
GameObject* FindPath(GameObject& root, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    if (root.Name() != head) return nullptr;
    if (slash == std::string_view::npos) return &root;
    Transform* t = root.GetTransform().Find(path.substr(slash + 1));
    return t ? &t->GetGameObject() : nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    const bool isPath = name.find('/') != std::string_view::npos;
    World::Current().ForEachObject([&](GameObject& o) {
        // The walk has no early exit here, so once something is found the remaining visits do
        // nothing.
        if (found || !o.ActiveInHierarchy()) return;
        if (isPath) {
            if (!o.GetTransform().Parent()) found = FindPath(o, name);
            // An inactive target is dropped, which lets a later root of the same name still supply
            // a match.
            if (found && !found->ActiveInHierarchy()) found = nullptr;
        } else if (o.Name() == name) {
            found = &o;
        }
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    World::Current().ForEachObject([&](GameObject& o) {
        if (!found && o.ActiveInHierarchy() && o.CompareTag(tag)) found = &o;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World::Current().ForEachObject([&](GameObject& o) {
        if (o.ActiveInHierarchy() && o.CompareTag(tag)) out.push_back(&o);
    });
    return out;
}

// ------------------------------------------------------------ Object

void Object::Destroy(Object* object, float delay) {
    // Without a current world this does nothing, so it may be called before a world exists or
    // after it is gone.
    if (World* w = World::TryCurrent()) w->Destroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (World* w = World::TryCurrent()) w->DestroyImmediate(object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || !object->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    // A component stands for its object, so the whole object is kept.
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = &c->GetGameObject();
    if (go) World::Current().DontDestroyOnLoad(*go);
}

// ---------------------------------------------------------- Behaviour

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled || !IsAlive()) return;
    enabled_ = enabled;
    World::Current().OnEnabledChanged(*this);
}

// Reads membership in the world's update list, not enabled_, so the answer changes when the world
// registers or removes the behaviour.
bool Behaviour::IsActiveAndEnabled() const { return registered_ && IsAlive(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // A component whose destruction is merely requested is refused too. Refusals log an error and
    // return a default handle.
    if (!IsAlive() || IsDestroyRequested()) {
        Log::Error(Format("A routine of '{0}' was not started: the component is destroyed", Name()));
        return {};
    }
    if (!GetGameObject().ActiveInHierarchy()) {
        Log::Error(Format("A routine of '{0}' was not started: its object '{1}' is inactive", Name(),
                          GetGameObject().Name()));
        return {};
    }
    // Passing the behaviour as owner is what lets StopAllRoutines find its routines.
    return World::Current().Routines().Start(std::move(routine), *this);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { World::Current().Routines().Stop(handle); }

void Behaviour::StopAllRoutines() { World::Current().Routines().StopAll(this); }

}  // namespace platform
