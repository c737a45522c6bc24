#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };
enum class FogMode { Linear, Exponential, ExponentialSquared };

class Light : public Behaviour {
public:
    Light();
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // full cone, degrees
    LightShadows shadows = LightShadows::None;  // only the sun casts shadows
    float shadowStrength = 1.0f;
    int cullingMask = -1;

    static const std::vector<Light*>& All();
    void Awake() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};

// Scene-wide lighting: ambient, fog, the sun and the shadow distance.
struct RenderSettings {
    static inline Color ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline float shadowDistance = 60.0f;
    // Upper sky / horizon colours of the Skybox clear.
    static inline Color skyColor{0.36f, 0.52f, 0.78f, 1.0f};
    static inline Color horizonColor{0.75f, 0.82f, 0.90f, 1.0f};
    // Share of the Skybox clear's sky under cloud, 0..1 (0: a clear sky).
    static inline float cloudCover = 0.0f;
    // Glow from emission above 1.
    static inline float bloomIntensity = 0.8f;
    static inline float bloomThreshold = 1.0f;
    // Null: the brightest enabled directional light.
    static inline Ref<Light> sun;
    static void Reset();
};

}  // namespace platform
