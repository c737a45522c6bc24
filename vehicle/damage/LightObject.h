#pragma once
// One lamp: a breakable glass part that shows an on or off look (swapped
// materials, or a faded emission colour), and may drive a real light.
#include "platform/core/Routine.h"
#include "platform/render/Light.h"
#include "vehicle/damage/GlassDO.h"

namespace Velk {

enum class CarLightType { Main = 0, Brake = 1, TurnLeft = 2, TurnRight = 3, Reverse = 4, Alarm = 5 };

class LightObject : public GlassDO {
public:
    Velk::CarLightType CarLightType = Velk::CarLightType::Main;
    platform::Ref<platform::Light> LightGO;
    std::shared_ptr<platform::Material> OnLightMaterial;
    bool IsSoftSwitch = false;
    float OnSwitchSpeed = 10.0f;
    float OffSwitchSpeed = 2.0f;
    float Intensity = 2.0f;
    bool EnableOnStart = false;

    bool LightIsOn() const { return lightIsOn_; }
    // What the lamp was last switched to, shown again after a repair.
    bool WantedOn() const { return wanted_; }
    const platform::MaterialPropertyBlock& MaterialBlock() const { return materialBlock_; }

    void InitDamageObject() override;
    void Start() override;
    void DoDeath() override;
    void RestoreObject() override;

    // Toggles at once.
    void Switch() { Switch(!lightIsOn_, true); }
    void Switch(bool value, bool forceSwitch);
    void TryInitSoftSwitch();

private:
    void HardSwitch();
    void SetLight(bool on);
    platform::Routine Fade(bool on, bool force);

    bool lampInited_ = false;
    bool lightIsOn_ = false;
    bool wanted_ = false;
    platform::MaterialPropertyBlock materialBlock_;
    std::shared_ptr<platform::Material> materialForSoftSwitch_;
    platform::RoutineHandle fade_;
};

}  // namespace Velk
