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
namespace Velk {
class CarController;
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

// On the player's car: its steering-limit curve and its steering speed away
// from the direction of travel moved toward the curves at 100 % by the remote
// flags "controllability_at_max_speed" and
// "controllability_in_opposite_to_movement_direction", once, when it starts.
// A reference whose key times differ from the car's curve leaves that curve
// as it is (a blend key by key would move the wrong speeds), with a warning.
class SteeringCurveExperiment : public platform::Behaviour {
public:
    platform::AnimationCurve controllabilityAtMaxSpeedCurveAt100Percent = LimitCurveAt100Percent();
    platform::AnimationCurve controllabilityInOppositeToMovementDirectionCurveAt100Percent = OppositeCurveAt100Percent();

    void Start() override;
    bool Applied() const { return applied_; }
    // Reshapes the car's steering by the flags now; false when nothing changed.
    bool Apply(Velk::CarController& car);

    // The reference curves of the shipped cars (times as in content/cars/*.json).
    static platform::AnimationCurve LimitCurveAt100Percent();
    static platform::AnimationCurve OppositeCurveAt100Percent();

private:
    bool applied_ = false;
};

// In a level run: gives the car the level controller hands over (the
// player's, never a rival's) its steering experiment.
class PlayerCarExperiments : public platform::Behaviour {
public:
    void Start() override;

private:
    void Attach();
};

}  // namespace Game
