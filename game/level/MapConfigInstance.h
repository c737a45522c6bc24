#pragma once
// Carries the mode being played from scene to scene.
#include <string_view>

#include "game/level/MapConfig.h"
#include "platform/scene/Component.h"

namespace Game {

class MapConfigInstance : public platform::Behaviour {
public:
    MapConfigPtr mapConfig;

    // The existing (active) holder; null when none.
    static MapConfigInstance* Instance();
    // A new object "MapConfigInstance" that survives scene loads.
    static MapConfigInstance& Create(MapConfigPtr mapConfig);
    // Points the existing holder at the mode, or creates one.
    static MapConfigInstance& Hold(MapConfigPtr mapConfig);
    // A level scene opened by name (--scene, not from the map): holds the first
    // mode of the current list that has it, and marks that level as running.
    // Keeps the held mode when that one has the scene.
    static void HoldModeOf(std::string_view scene);
};

}  // namespace Game
