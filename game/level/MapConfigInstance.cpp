/*
 * Hands the chosen mode to later scenes through a component on an object that scene loads do not
 * destroy. Hold looks for that object first and reuses it, so calling it again swaps the mode
 * instead of adding a second holder.
 */
#include "game/level/MapConfigInstance.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Game {

MapConfigInstance* MapConfigInstance::Instance() {
    platform::World* w = platform::World::TryCurrent();
    return w ? w->FindObjectOfType<MapConfigInstance>() : nullptr;
}

MapConfigInstance& MapConfigInstance::Create(MapConfigPtr mapConfig) {
    auto& go = platform::GameObject::Create("MapConfigInstance");
    auto& holder = go.AddComponent<MapConfigInstance>();
    // Set after AddComponent, so the new component has no mode yet while it is being added.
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
