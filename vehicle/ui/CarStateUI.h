#pragma once
// The dashboard of the player's car: speed in the player's unit, gear,
// tachometer (needle, fill and a colour that warns of the rev limit), turbo
// and boost gauges, hand-brake / ABS / traction lamps and a top view of the
// wheels and engine coloured by their health. Follows whatever car the
// player controller hands it.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "vehicle/InitializePlayer.h"

namespace platform {
class Image;
class Text;
class Transform;
class GameObject;
}  // namespace platform

namespace Velk {

class DamageableObject;

enum class RpmState { Low = 0, Medium = 1, High = 2 };

class CarStateUI : public InitializePlayer {
public:
    static constexpr const char* NeutralGear = "N";
    static constexpr const char* RearGear = "R";

    float UpdateSpeedTime = 0.0f;
    platform::Ref<platform::Text> CurrentSpeedText, CurrentGearText, MeasurementUnits;
    platform::Ref<platform::Image> GearCircleImage, ArrowImage;
    platform::Ref<platform::Transform> ArrowRotateTransform;
    float ZeroRpmArrowAngle = 0.0f, MaxRpmArrowAnle = 0.0f;
    platform::Ref<platform::Image> FillTachometrImage;
    float ZeroRpmFill = 0.0f, MaxRpmFill = 0.0f;
    platform::Color LowRpmColor = platform::Color::white, MediumRpmColor{1, 0.8f, 0.2f, 1}, HighRpmColor{1, 0.25f, 0.2f, 1};
    float ChangeColorSpeed = 10.0f;
    platform::Ref<platform::GameObject> TurboStateGO;
    platform::Ref<platform::Transform> TurboArrowTransform;
    float ZeroTurboAngle = 0.0f, MaxTurboAngle = -90.0f;
    platform::Ref<platform::GameObject> BoostStateGO;
    platform::Ref<platform::Image> BoostFillImage;
    float ZeroBoostFillAmount = 0.0f, MaxBoostFillAmount = 1.0f;
    platform::Ref<platform::Image> ABSIcon, TCSIcon, HandbrakeIcon;
    // A lamp's caption (its child text): light on the dark plate while unlit,
    // dark on the lit colour.
    platform::Color UnlitLampTextColor{0.78f, 0.8f, 0.84f, 1}, LitLampTextColor{0.05f, 0.05f, 0.05f, 1};
    platform::Ref<platform::Image> WheelImageRef;
    platform::Ref<platform::Image> EngineImage;
    platform::Color FullHPPartColor{0.3f, 0.85f, 0.35f, 1}, HightHPPartColor{0.95f, 0.85f, 0.2f, 1},
        LowHPPartColor{0.95f, 0.3f, 0.15f, 1}, DeadPartColor{0.25f, 0.25f, 0.25f, 1};
    float MaxLocalDistanceBetweenWheels = 20.0f;

    void Awake() override;
    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void Update() override;
    void OnDestroy() override;

    // The read-outs, for tests and the layout.
    static std::string SpeedText(float speedInHour);
    static std::string GearText(int gear);
    static RpmState RpmStateFor(float rpm, float cutOffRpm);
    static platform::Color PartColor(float healthPercent, platform::Color full, platform::Color high,
                                     platform::Color low, platform::Color dead);
    // A lamp's opacity one frame on: 1 while lit, else fading by 10 a second.
    static float LampAlpha(float current, bool lit, float dt);
    // The caption's colour for a lamp at that opacity: unlit below half, lit from half up.
    static platform::Color LampTextColor(float lampAlpha, platform::Color unlit, platform::Color lit);
    platform::Color PartColor(float healthPercent) const;
    RpmState CurrentRpmState() const { return rpmState_; }
    const std::vector<platform::Ref<platform::Image>>& WheelImages() const { return wheelImages_; }
    float RpmPercent() const { return rpmPercent_; }

private:
    void Subscribe(DamageableObject& part, platform::Image& icon);
    void UnsubscribeAll();
    void Blend(float dt);
    void Lamp(const platform::Ref<platform::Image>& icon, bool lit, float dt);

    std::string shownGear_;
    float speedTimer_ = 0.0f;
    float rpmPercent_ = 0.0f;
    RpmState rpmState_ = RpmState::Low;
    bool blending_ = false;
    float blendT_ = 0.0f;
    platform::Color blendFrom_, blendTo_;
    std::vector<platform::Ref<platform::Image>> wheelImages_;
    struct Subscription {
        platform::Ref<DamageableObject> part;
        platform::SubscriptionId id = 0, deathId = 0;
    };
    std::vector<Subscription> actions_;
};

}  // namespace Velk
