#pragma once
// Scene parts switched by remote flags when their scene starts: objects taken
// off for a flag value, and the steering curves of the player's car moved
// toward reference curves by a percentage a flag gives.
#include <string>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

namespace Game {

// Switches its objects off when the integer flag equals the value (a missing or
// malformed flag reads as 0).
class DeactivateIfFlagEquals : public platform::Behaviour {
public:
    std::string _flagName;
    int _flagValue = 0;
    std::vector<platform::Ref<platform::GameObject>> _gameObjects;

    void Start() override;
};

// The car's curve moved toward the reference by percent / 100 (clamped to 0..1), key by key;
// `scale` multiplies the resulting values. Keys past the shorter curve stay as they are.
platform::AnimationCurve BlendCurve(const platform::AnimationCurve& car, const platform::AnimationCurve& reference,
                                    int percent, float scale = 1.0f);

}  // namespace Game
