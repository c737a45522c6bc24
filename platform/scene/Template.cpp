/*
 * Turns a template into live objects: both Instantiate overloads share one helper that makes the
 * root, poses it and runs the builder inside a construction bracket, so Awake waits until the
 * bracket closes.
 */
#include "platform/scene/Template.h"

#include "platform/scene/World.h"

namespace platform {

namespace {
GameObject& Build(const Template& templ, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    World& world = World::Current();
    world.BeginConstruction();
    GameObject& root = GameObject::Create(templ.name.empty() ? "Instance" : templ.name, parent);
    if (position) root.GetTransform().SetPositionAndRotation(*position, *rotation);
    if (templ.build) {
        // An exception caught here still reaches EndConstruction; otherwise the construction depth
        // would stay raised and the waiting Awakes would not run.
        try {
            templ.build(root);
        } catch (const std::exception& e) {
            Log::Error(Format("Template '{0}' failed to build: {1}", templ.name, e.what()));
        }
    } else {
        Log::Error(Format("Template '{0}' has no builder; an empty object was made", templ.name));
    }
    world.EndConstruction();
    return root;
}
}  // namespace

GameObject& Instantiate(const Template& templ, Vector3 position, Quaternion rotation, Transform* parent) {
    return Build(templ, parent, &position, &rotation);
}

GameObject& Instantiate(const Template& templ, Transform* parent) { return Build(templ, parent, nullptr, nullptr); }

}  // namespace platform
