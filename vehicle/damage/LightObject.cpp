#include "vehicle/damage/LightObject.h"

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace Velk {

namespace {
const char* const kEmission = "_EmissionColor";
}

void LightObject::InitDamageObject() {
    if (lampInited_) return;
    lampInited_ = true;
    GlassDO::InitDamageObject();
    materialBlock_.Clear();
}

void LightObject::Start() {
    lightIsOn_ = !EnableOnStart;
    wanted_ = EnableOnStart;
    Switch(EnableOnStart, true);
}

void LightObject::TryInitSoftSwitch() {
    if (!IsSoftSwitch) return;
    InitDamageObject();
    if (!Renderer()) return;
    SetGlassMaterial(OnLightMaterial);
    materialForSoftSwitch_ = OnLightMaterial;
}

void LightObject::SetLight(bool on) {
    if (auto* light = LightGO.Get()) light->GetGameObject().SetActive(on);
}

void LightObject::HardSwitch() {
    SetGlassMaterial(lightIsOn_ ? OnLightMaterial : DefaultGlassMaterial());
    SetLight(lightIsOn_);
}

void LightObject::Switch(bool value, bool forceSwitch) {
    // Remembered for the repair; a broken lamp stays dark meanwhile.
    wanted_ = value;
    if (IsDead()) value = false;
    if (value == lightIsOn_) return;
    lightIsOn_ = value;
    if (!Renderer()) return;
    if (IsSoftSwitch) {
        StopRoutine(fade_);
        if (materialForSoftSwitch_) fade_ = StartRoutine(Fade(value, forceSwitch));
    } else if (!IsDead()) {
        HardSwitch();
    }
}

platform::Routine LightObject::Fade(bool on, bool force) {
    const platform::Color from = on ? platform::Color{0, 0, 0, Intensity} : platform::Color{1, 1, 1, 1};
    const platform::Color to = on ? platform::Color{Intensity, Intensity, Intensity, Intensity}
                                  : platform::Color{0, 0, 0, 1};
    const float speed = on ? OnSwitchSpeed : OffSwitchSpeed;
    if (!on) SetLight(false);
    // A speed of 4 fades in about 0.25 seconds. Zero or less would never bring t to 1, so it jumps
    // to the end colour.
    if (!force && speed > 0.0f) {
        for (float t = 0.0f; t < 1.0f; t += speed * platform::Time::DeltaTime()) {
            materialBlock_.SetColor(kEmission, platform::Color::Lerp(from, to, t));
            if (auto* r = Renderer()) r->SetPropertyBlock(materialBlock_);
            co_await platform::NextFrame();
        }
    }
    materialBlock_.SetColor(kEmission, to);
    if (auto* r = Renderer()) r->SetPropertyBlock(materialBlock_);
    if (on) SetLight(true);
}

void LightObject::DoDeath() {
    GlassDO::DoDeath();
    SetLight(false);
    // Dark at once, whatever fade was running; the asked-for state is kept in wanted_.
    StopRoutine(fade_);
    if (IsSoftSwitch && materialForSoftSwitch_) {
        materialBlock_.SetColor(kEmission, platform::Color{0, 0, 0, 1});
        if (auto* r = Renderer()) r->SetPropertyBlock(materialBlock_);
    }
    lightIsOn_ = false;
}

void LightObject::RestoreObject() {
    const bool wasDead = IsDead();
    GlassDO::RestoreObject();
    if (!wasDead) {
        SetLight(lightIsOn_);
        return;
    }
    // The glass restore put the plain lens back: a soft lamp needs its lit
    // lens in the slot again. Then the lamp shows the state it was last asked for.
    if (IsSoftSwitch && materialForSoftSwitch_) SetGlassMaterial(materialForSoftSwitch_);
    lightIsOn_ = !wanted_;
    Switch(wanted_, true);
}

}  // namespace Velk
