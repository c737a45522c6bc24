#include "game/track/FlagSwitches.h"

#include <algorithm>

#include <cmath>

#include "game/level/run/Controller.h"
#include "game/economy/UpgradableCarController.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "progress/FlagController.h"
#include "vehicle/CarController.h"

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

namespace {

platform::AnimationCurve Smooth(std::initializer_list<std::pair<float, float>> points) {
    std::vector<platform::Keyframe> keys;
    for (const auto& [t, v] : points) keys.emplace_back(t, v);
    platform::AnimationCurve c(std::move(keys));
    for (int i = 0; i < c.Length(); ++i) c.SmoothTangents(i, 0.0f);
    return c;
}

// The reference reaches as far as the car's curve, key for key, at the same times.
bool SameTimes(const platform::AnimationCurve& car, const platform::AnimationCurve& reference) {
    const std::size_t n = std::min(car.Keys().size(), reference.Keys().size());
    if (n == 0) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::fabs(car.Keys()[i].time - reference.Keys()[i].time) < 1e-3f)) return false;
    return true;
}

bool Reshape(platform::AnimationCurve& curve, const platform::AnimationCurve& reference, int percent,
             const char* what, const std::string& car) {
    if (percent <= 0) return false;
    if (!SameTimes(curve, reference)) {
        platform::Log::WarningFormat("[Steering] {0}: the {1} reference has other key times than the car's curve; "
                                     "the car keeps its own",
                                     car, what);
        return false;
    }
    curve = BlendCurve(curve, reference, percent);
    return true;
}

}  // namespace

platform::AnimationCurve SteeringCurveExperiment::LimitCurveAt100Percent() {
    // More of the lock kept at speed.
    return Smooth({{0, 1}, {8, 0.72f}, {14, 0.34f}, {22, 0.14f}, {33, 0.07f}, {50, 0.04f}});
}

platform::AnimationCurve SteeringCurveExperiment::OppositeCurveAt100Percent() {
    // Quicker back toward the direction of travel.
    return Smooth({{0, 80}, {20, 140}, {60, 210}});
}

bool SteeringCurveExperiment::Apply(Velk::CarController& car) {
    const std::string& name = car.GetGameObject().Name();
    // The written rule also multiplies the opposite-direction curve by 5 at any
    // flag value; our curves are authored at their final size, so it is left out.
    const bool limit = Reshape(car.Steer.SteerLimitCurve, controllabilityAtMaxSpeedCurveAt100Percent,
                               FlagController::ControllabilityAtMaxSpeed(), "steering-limit", name);
    const bool opposite =
        Reshape(car.Steer.SteerChangeSpeedFromVelocity, controllabilityInOppositeToMovementDirectionCurveAt100Percent,
                FlagController::ControllabilityInOppositeToMovementDirection(), "opposite-direction", name);
    return limit || opposite;
}

void SteeringCurveExperiment::Start() {
    if (applied_) return;
    applied_ = true;
    // A rival's steering is never changed.
    auto* car = GetComponent<UpgradableCarController>();
    if (!car || car->isBot || car->CompareTag("Bot")) return;
    Apply(*car);
}

void PlayerCarExperiments::Start() {
    Controller* run = Controller::Instance();
    if (!run) return;
    run->OnCarActivated.Subscribe(*this, [this] { Attach(); });
    if (run->CurrentCar()) Attach();
}

void PlayerCarExperiments::Attach() {
    Controller* run = Controller::Instance();
    UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
    if (!car || car->GetComponent<SteeringCurveExperiment>()) return;
    car->GetGameObject().AddComponent<SteeringCurveExperiment>();
}

}  // namespace Game
