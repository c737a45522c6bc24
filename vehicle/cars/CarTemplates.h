#pragma once
// Builds a full car from its description: body, colliders, wheel colliders,
// drivetrain, engine part and the procedural model.
#include "platform/scene/Template.h"
#include "vehicle/cars/CarDescription.h"

namespace Velk {

struct CarBuildOptions {
    // Engine running from creation (tools and tests that skip the cranking).
    bool startEngineInAwake = false;
    // The procedural model; without it plain boxes and cylinders stand in.
    bool detailedModel = true;
};

class CarTemplates {
public:
    static platform::Template Make(const CarDescription& description, CarBuildOptions options = {});
    // Loads content/cars/<carType>.json; nullopt (errors logged) when it is bad.
    static std::optional<platform::Template> Make(std::string_view carType, CarBuildOptions options = {});
    // Registers every shipped car under its type name in the TemplateLibrary,
    // and the ground detection; returns false when some car failed to load.
    static bool RegisterAll();
    // Static suspension compression of a wheel carrying `sprungMass` kg.
    static float StaticSag(float sprungMass, float spring, float travel);
};

}  // namespace Velk
