#pragma once
// Carries the mode being played from scene to scene.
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
};

}  // namespace Game
