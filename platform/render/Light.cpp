#include "platform/render/Light.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> r;
    return r;
}
}  // namespace

Light::Light() = default;
// Unregisters here too, so the list's non-owning pointers do not outlive their lights.
Light::~Light() { OnDestroy(); }
void Light::Awake() {
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}
void Light::OnDestroy() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}
const std::vector<Light*>& Light::All() { return Registry(); }

void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.38f, 0.45f, 1.0f};
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    shadowDistance = 60.0f;
    skyColor = {0.36f, 0.52f, 0.78f, 1.0f};
    horizonColor = {0.75f, 0.82f, 0.90f, 1.0f};
    cloudCover = 0.0f;
    bloomIntensity = 0.8f;
    bloomThreshold = 1.0f;
    sun = nullptr;
}

}  // namespace platform
