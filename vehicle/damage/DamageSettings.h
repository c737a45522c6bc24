#pragma once
// A car type's damage data: the deformation settings of its damage
// controller, the falloff curve, glass and lamp health, and how each kind of
// opening hangs and tears off. Read from the "Damage" object of the car file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/storage/Json.h"
#include "vehicle/damage/CarDetachablePartsBreakForceAbTestController.h"

namespace Velk {

struct DetachablePartSettings {
    float LooseForce = 20.0f;
    float BreakForce = 5000.0f;  // N
    // Damage a hanging part takes before it is torn off; 0: blows never tear it off.
    float TearForce = 0.0f;
    bool UseLoseHealth = true;
    float Drag = 0.0f;
    float AngularDrag = 0.05f;
    // Hinge spring and the fall-off at speed (the hood flaps open and goes).
    bool UseSpring = false;
    float SpringForce = 0.0f;
    float SpringDamper = 0.0f;
    bool UseDetachSpeed = false;
    float SpringForceMaxSpeed = 0.0f;
    float MaxDetachSpeed = 0.0f;
    float DetachTime = 0.0f;
    int CarDirection = 0;
    // Share of the opening's travel the spring pulls it to at speed.
    float OpenAtSpeed = 0.0f;
};

struct DamageSettings {
    float MaxDamage = 10000.0f;
    float DamageFactor = 1.0f;
    float MaxCollisionMagnitude = 50.0f;
    float MaxImpulseMagnitude = 35.0f;
    float MaxDeformRadiusInMaxMag = 3.0f;
    float DeformMultiplier = 0.3f;
    int MaxContactPoints = 3;
    int MaxDamageQueueCount = 200;
    bool UseNoise = true;
    int NoiseSize = 10;
    bool CalculateNormals = true;
    bool MoveCarWhileRestoring = true;
    bool SmoothMeshRestore = true;
    float SmoothRestoreSpeed = 2.0f;
    platform::AnimationCurve DamageDistanceCurve = platform::AnimationCurve::Linear(0, 1, 1, 0);
    float GlassHealth = 3.0f;
    float LampHealth = 2.0f;
    DetachablePartSettings Door, Hood, Trunk, Tailgate, FrontBumper, RearBumper;
    Game::DetachablePartsAbConfig BreakingFast{1500.0f, 1.0f, 60.0f, 15.0f};

    DamageSettings();
    // Fields absent from `json` keep their defaults. Errors name `source` and
    // the field; nullopt when any field is wrong.
    static std::optional<DamageSettings> FromJson(const platform::JsonValue& json, const std::string& source,
                                                  std::vector<std::string>* errors = nullptr);
    // The "Damage" object of content/cars/<carType>.json; the defaults (and
    // logged errors) when the file or the object is bad.
    static DamageSettings ForCar(std::string_view carType);
};

}  // namespace Velk
