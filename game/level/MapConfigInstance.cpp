#include "game/level/MapConfigInstance.h"

#include "progress/SaveController.h"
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

void MapConfigInstance::HoldModeOf(std::string_view scene) {
    // The level of the mode that is this scene, or -1.
    const auto indexIn = [scene](const MapConfig& mode) {
        for (std::size_t l = 0; l < mode.levels.size(); ++l)
            if (mode.levels[l].scene == scene) return static_cast<int>(l);
        return -1;
    };
    if (MapConfigInstance* held = Instance(); held && held->mapConfig && indexIn(*held->mapConfig) >= 0) {
        // Opened from the map: the running level is already this one (a mode may hold a scene twice).
        const auto running = SaveController::CurrentlyRunningLevel();
        const auto& levels = held->mapConfig->levels;
        if (running.levelNumber >= 1 && running.levelNumber <= static_cast<int>(levels.size()) &&
            levels[static_cast<std::size_t>(running.levelNumber - 1)].scene == scene)
            return;
    }
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    for (std::size_t m = 0; m < modes.size(); ++m)
        if (const int l = indexIn(*modes[m]); l >= 0) {
            Hold(modes[m]);
            SaveController::SetCurrentlyRunningLevel({l + 1, static_cast<int>(m)});
            return;
        }
}

}  // namespace Game
