#pragma once
// The finish ramp at the end of a track, placed by the level's settings.
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

namespace Game {

struct FinishObjectSettings {
    platform::Vector3 position;
    platform::Vector3 rotation;  // Euler degrees
    bool enableRamp = true;
    bool enableRampShortRoad = true;

    FinishObjectSettings() = default;
    FinishObjectSettings(platform::Vector3 position, platform::Vector3 rotation, bool enableRamp,
                         bool enableRampShortRoad)
        : position(position), rotation(rotation), enableRamp(enableRamp), enableRampShortRoad(enableRampShortRoad) {}
};

class FinishObject : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> ramp;
    platform::Ref<platform::GameObject> rampShortRoad;

    void ApplySettings(const FinishObjectSettings& settings);
};

}  // namespace Game
