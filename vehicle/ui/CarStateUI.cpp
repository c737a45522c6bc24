#include "vehicle/ui/CarStateUI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/Settings.h"
#include "vehicle/Wheel.h"
#include "vehicle/damage/DamageableObject.h"

namespace Velk {

using platform::Color;
using platform::Mathf;

// -------------------------------------------------------------- read-outs

std::string CarStateUI::SpeedText(float speedInHour) {
    if (!std::isfinite(speedInHour)) return "0";
    // Rounded halves to even, as the speed counts everywhere else.
    return platform::Format("{0}", MathExtentions::ToInt(std::clamp(speedInHour, -99999.0f, 99999.0f)));
}

std::string CarStateUI::GearText(int gear) {
    if (gear < 0) return RearGear;
    if (gear == 0) return NeutralGear;
    return platform::Format("{0}", gear);
}

RpmState CarStateUI::RpmStateFor(float rpm, float cutOffRpm) {
    if (rpm > cutOffRpm - 300.0f) return RpmState::High;
    if (rpm > cutOffRpm - 1500.0f) return RpmState::Medium;
    return RpmState::Low;
}

Color CarStateUI::PartColor(float h, Color full, Color high, Color low, Color dead) {
    if (!(h > 0.0f)) return dead;  // NaN counts as gone
    if (h >= 1.0f) return full;
    return Color::Lerp(low, high, h);
}

Color CarStateUI::PartColor(float h) const {
    return PartColor(h, FullHPPartColor, HightHPPartColor, LowHPPartColor, DeadPartColor);
}

float CarStateUI::LampAlpha(float current, bool lit, float dt) {
    return lit ? 1.0f : Mathf::MoveTowards(current, 0.0f, 10.0f * dt);
}

Color CarStateUI::LampTextColor(float lampAlpha, Color unlit, Color lit) {
    // A switch, not a blend: half way the two colours would both be grey on grey.
    return lampAlpha >= 0.5f ? lit : unlit;
}

// -------------------------------------------------------------- lifecycle

void CarStateUI::Awake() {
    if (auto* units = MeasurementUnits.Get())
        units->SetText(B::GameSettings().EnumMeasurementSystem == MeasurementSystem::Mile ? "mph" : "kmh");
}

void CarStateUI::Subscribe(DamageableObject& part, platform::Image& icon) {
    platform::Ref<platform::Image> ref(&icon);
    platform::Ref<DamageableObject> partRef(&part);
    auto recolour = [this, ref, partRef](float) {
        if (ref && partRef) ref->SetColor(PartColor(partRef->HealthPercent()));
    };
    const auto id = part.OnChangeHealthAction.Subscribe(*this, recolour);
    // A part killed outright announces the change before its health reads 0: its death recolours it too.
    const auto deathId = part.OnDeathAction.Subscribe(*this, [recolour] { recolour(0.0f); });
    recolour(0.0f);
    actions_.push_back({partRef, id, deathId});
}

bool CarStateUI::Initialize(VehicleController* vehicle) {
    InitializePlayer::Initialize(vehicle);
    if (!IsInitialized()) return false;
    CarController* car = Car();
    if (auto* go = TurboStateGO.Get()) go->SetActive(car && car->Engine.EnableTurbo);
    if (auto* go = BoostStateGO.Get()) go->SetActive(car && car->Engine.EnableBoost);

    // Damage diagram: one icon per wheel, a top view of where the wheels sit.
    if (platform::Image* templ = WheelImageRef.Get()) {
        float r = 0.0f;
        for (const auto& w : vehicle->Wheels)
            if (w) r = std::max(r, platform::Vector2(w->LocalPositionOnAwake.x, w->LocalPositionOnAwake.z).Magnitude());
        const float s = r > 1e-4f ? MaxLocalDistanceBetweenWheels / r : 0.0f;
        platform::RectTransform* parent = templ->GetTransform().Parent()
                                              ? templ->GetTransform().Parent()->GetGameObject().GetComponent<platform::RectTransform>()
                                              : nullptr;
        const auto* templRect = templ->GetGameObject().GetComponent<platform::RectTransform>();
        for (std::size_t i = 0; i < vehicle->Wheels.size(); ++i) {
            Wheel* w = vehicle->Wheels[i].Get();
            if (!w) continue;
            auto& rt = platform::CreateUIObject(platform::Format("{0}_{1}", templ->GetGameObject().Name(), i), parent);
            if (templRect) {
                rt.SetAnchors(templRect->AnchorMin(), templRect->AnchorMax());
                rt.SetPivot(templRect->Pivot());
                rt.SetSizeDelta(templRect->SizeDelta());
            }
            rt.SetAnchoredPosition({w->LocalPositionOnAwake.x * s, w->LocalPositionOnAwake.z * s});
            auto& icon = rt.GetGameObject().AddComponent<platform::Image>();
            icon.sprite = templ->sprite;
            icon.type = templ->type;
            icon.raycastTarget = false;
            wheelImages_.emplace_back(&icon);
            Subscribe(*w, icon);
        }
        templ->GetGameObject().SetActive(false);
    }
    if (platform::Image* engine = EngineImage.Get()) {
        DamageableObject* part = car ? car->EngineDamageableObject.Get() : nullptr;
        engine->GetGameObject().SetActive(part != nullptr);
        if (part) Subscribe(*part, *engine);
    }
    for (const auto* lamp : {&ABSIcon, &TCSIcon, &HandbrakeIcon}) Lamp(*lamp, false, 1.0f);
    shownGear_.clear();
    speedTimer_ = 0.0f;
    return true;
}

void CarStateUI::UnsubscribeAll() {
    for (auto& a : actions_)
        if (auto* part = a.part.Get()) {
            part->OnChangeHealthAction.Unsubscribe(a.id);
            part->OnDeathAction.Unsubscribe(a.deathId);
        }
    actions_.clear();
}

void CarStateUI::Uninitialize() {
    UnsubscribeAll();
    for (auto& icon : wheelImages_)
        if (icon) platform::Object::Destroy(&icon->GetGameObject());
    wheelImages_.clear();
    InitializePlayer::Uninitialize();
}

void CarStateUI::OnDestroy() { UnsubscribeAll(); }

// ---------------------------------------------------------------- frame

void CarStateUI::Blend(float dt) {
    if (!blending_) return;
    blendT_ += dt * ChangeColorSpeed;
    const bool done = blendT_ >= 1.0f;
    const Color c = done ? blendTo_ : Color::Lerp(blendFrom_, blendTo_, blendT_);
    if (auto* t = CurrentGearText.Get()) t->SetColor(c);
    // The circle keeps its own faint alpha: at the text's full alpha the gear vanished, white on white.
    if (auto* i = GearCircleImage.Get()) i->SetColor(Color(c.r, c.g, c.b, i->Alpha()));
    if (auto* i = ArrowImage.Get()) i->SetColor(c);
    if (done) blending_ = false;
}

void CarStateUI::Lamp(const platform::Ref<platform::Image>& icon, bool lit, float dt) {
    auto* img = icon.Get();
    if (!img) return;
    img->SetAlpha(LampAlpha(img->Alpha(), lit, dt));
    if (auto* caption = img->GetComponentInChildren<platform::Text>(true))
        caption->SetColor(LampTextColor(img->Alpha(), UnlitLampTextColor, LitLampTextColor));
}

void CarStateUI::Update() {
    if (!IsInitialized()) return;
    const float dt = platform::Time::DeltaTime();
    VehicleController* v = Vehicle();
    if (speedTimer_ <= 0.0f) {
        if (auto* t = CurrentSpeedText.Get()) t->SetText(SpeedText(v->SpeedInHour()));
        speedTimer_ = UpdateSpeedTime;
    } else {
        speedTimer_ -= dt;
    }
    CarController* car = Car();
    if (!car) return;

    // The gear going in during a shift: "N" then would read as the car dropping into neutral.
    const std::string gear = GearText(car->CurrentGear());
    if (gear != shownGear_) {
        shownGear_ = gear;
        if (auto* t = CurrentGearText.Get()) t->SetText(gear);
    }

    const float maxRpm = car->MaxRPM() > 0.0f ? car->MaxRPM() : 1.0f;
    const float ratio = std::isfinite(car->EngineRPM()) ? car->EngineRPM() / maxRpm : 0.0f;
    rpmPercent_ = Mathf::Lerp(rpmPercent_, ratio, Mathf::Clamp(dt * 15.0f, 0.0f, 1.0f));
    const float p = Mathf::Clamp(rpmPercent_, 0.0f, 1.0f);
    if (auto* arrow = ArrowRotateTransform.Get())
        arrow->SetLocalRotation(platform::Quaternion::Euler(0, 0, Mathf::Lerp(ZeroRpmArrowAngle, MaxRpmArrowAnle, p)));
    if (auto* fill = FillTachometrImage.Get()) fill->SetFillAmount(Mathf::Lerp(ZeroRpmFill, MaxRpmFill, p));

    const RpmState state = RpmStateFor(car->EngineRPM(), car->Engine.CutOffRPM);
    if (state != rpmState_) {
        rpmState_ = state;
        blending_ = true;
        blendT_ = 0.0f;
        blendFrom_ = CurrentGearText ? CurrentGearText->Tint() : LowRpmColor;
        blendTo_ = state == RpmState::High ? HighRpmColor : state == RpmState::Medium ? MediumRpmColor : LowRpmColor;
    }
    Blend(dt);

    if (car->Engine.EnableTurbo)
        if (auto* arrow = TurboArrowTransform.Get())
            arrow->SetLocalRotation(platform::Quaternion::Euler(
                0, 0, Mathf::Lerp(ZeroTurboAngle, MaxTurboAngle, Mathf::Clamp(car->CurrentTurbo(), 0.0f, 1.0f))));
    if (car->Engine.EnableBoost)
        if (auto* fill = BoostFillImage.Get()) {
            const float reserve = car->Engine.BoostAmount > 0.0f ? car->BoostAmount() / car->Engine.BoostAmount : 0.0f;
            fill->SetFillAmount(Mathf::Lerp(ZeroBoostFillAmount, MaxBoostFillAmount, Mathf::Clamp(reserve, 0.0f, 1.0f)));
        }

    Lamp(HandbrakeIcon, car->InHandBrake(), dt);
    Lamp(ABSIcon, car->ABSIsActive(), dt);
    Lamp(TCSIcon, car->Steer.TCS > 0.0f && car->TCSMultiplayer() < 1.0f, dt);
}

}  // namespace Velk
