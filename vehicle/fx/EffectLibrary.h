#pragma once
// Particle looks and the skid-mark trail of the car effects, read from
// content/fx/particles.json and made into components on demand.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"

#include "platform/core/Color.h"
#include "platform/render/Effects.h"
#include "platform/scene/GameObject.h"

namespace Velk {

struct ParticleLook {
    bool Additive = false;
    float Lifetime = 1.0f, Size = 0.5f, Gravity = 0.0f, Speed = 0.0f, Rate = 0.0f, Grow = 1.0f;
    int Burst = 0, Max = 200;
    platform::Color Color = platform::Color::white;
};

struct TrailLook {
    float Time = 8.0f, Width = 0.22f, MinVertexDistance = 0.12f;
    platform::Color Color{0.05f, 0.05f, 0.05f, 0.7f};
};

class EffectLibrary {
public:
    // Null look (errors logged once) for an unknown name.
    static const ParticleLook* Find(std::string_view name);
    static const TrailLook& SkidMark();
    // Checks a particles file; errors logged.
    static bool Check(const platform::JsonValue& json, const std::string& source, std::vector<std::string>* errors = nullptr);
    // A world-space particle system with the look, on a new child of `parent`,
    // emitting only when told (or at its rate, when the look has one).
    static platform::ParticleSystem* Make(std::string_view name, platform::Transform* parent, std::uint32_t seed);
    static platform::TrailRenderer& MakeTrail(platform::Transform* parent);
};

}  // namespace Velk
