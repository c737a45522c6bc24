#pragma once
// Builds a full car from its description: body, colliders, wheel colliders,
// drivetrain, engine part and the procedural model.
#include <functional>

#include "platform/scene/Template.h"
#include "vehicle/cars/CarDescription.h"
#include "vehicle/models/CarModelParts.h"

namespace Velk {

class Wheel;

struct CarBuildOptions {
    // Engine running from creation (tools and tests that skip the cranking).
    bool startEngineInAwake = false;
    // The procedural model; without it plain boxes and cylinders stand in.
    bool detailedModel = true;
};

class CarTemplates {
public:
    // Adds the drivetrain, so a game's CarController subclass is built in
    // place rather than copied over a plain one. Null: a plain CarController.
    using AddController = std::function<CarController&(platform::GameObject&)>;
    static platform::Template Make(const CarDescription& description, CarBuildOptions options = {},
                                   AddController addController = {});
    // Loads content/cars/<carType>.json (a motorcycle type builds a bike); nullopt
    // (errors logged) when it is bad.
    static std::optional<platform::Template> Make(std::string_view carType, CarBuildOptions options = {},
                                                  AddController addController = {});
    // Registers every shipped car and motorcycle under its type name in the TemplateLibrary,
    // and the ground detection; returns false when some car failed to load.
    static bool RegisterAll();
    // A wheel's collider and its wheel from the wheels' and the axle's settings,
    // the wheel centre at the part's position when the vehicle rests on `sag`.
    static void SetUpWheel(platform::WheelCollider& collider, Wheel& wheel, const CarWheelPart& part,
                           const WheelsDescription& wheels, const AxleDescription& axle, float sag);
    // Static suspension compression of a wheel carrying `sprungMass` kg.
    static float StaticSag(float sprungMass, float spring, float travel);
};

}  // namespace Velk
