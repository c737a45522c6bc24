#include "game/track/FlagSwitches.h"

#include <algorithm>

#include "kit/remote/RemoteConfig.h"
#include "platform/scene/GameObject.h"

namespace Game {

void DeactivateIfFlagEquals::Start() {
    if (_flagName.empty()) return;
    if (RuvuveroderadUra::Remote::RemoteConfig::GetInt(_flagName, 0) != _flagValue) return;
    for (auto& o : _gameObjects)
        if (o) o->SetActive(false);
}

platform::AnimationCurve BlendCurve(const platform::AnimationCurve& car, const platform::AnimationCurve& reference,
                                    int percent, float scale) {
    const float t = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
    std::vector<platform::Keyframe> keys = car.Keys();
    const std::size_t n = std::min(keys.size(), reference.Keys().size());
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Keyframe& c = car.Keys()[i];
        const platform::Keyframe& r = reference.Keys()[i];
        platform::Keyframe k = c;
        k.value = (c.value + t * (r.value - c.value)) * scale;
        k.inTangent = c.inTangent + t * (r.inTangent - c.inTangent);
        k.outTangent = c.outTangent + t * (r.outTangent - c.outTangent);
        k.weightedMode = platform::WeightedMode::None;
        keys[i] = k;
    }
    return platform::AnimationCurve(std::move(keys));
}

}  // namespace Game
