#include "game/level/MapConfigInstance.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Game {

MapConfigInstance* MapConfigInstance::Instance() {
    // Asked every frame: the holder found last is kept while it is alive, active and
    // in the current world; otherwise the scene is searched again.
    static platform::Ref<MapConfigInstance> cached;
    platform::World* w = platform::World::TryCurrent();
    if (!w) return nullptr;
    if (MapConfigInstance* c = cached.Get();
        c && &c->GetGameObject().OwningWorld() == w && c->IsActiveAndEnabled())
        return c;
    MapConfigInstance* found = w->FindObjectOfType<MapConfigInstance>();
    cached = found;
    return found;
}

MapConfigInstance& MapConfigInstance::Create(MapConfigPtr mapConfig) {
    auto& go = platform::GameObject::Create("MapConfigInstance");
    auto& holder = go.AddComponent<MapConfigInstance>();
    holder.mapConfig = std::move(mapConfig);
    platform::Object::DontDestroyOnLoad(&go);
    return holder;
}

MapConfigInstance& MapConfigInstance::Hold(MapConfigPtr mapConfig) {
    if (MapConfigInstance* existing = Instance()) {
        existing->mapConfig = std::move(mapConfig);
        return *existing;
    }
    return Create(std::move(mapConfig));
}

}  // namespace Game
