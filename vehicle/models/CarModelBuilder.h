#pragma once
// Builds a car's visual model (body panels, openings on hinges, glass, lamps,
// wheels, cabin) under a root object from its body description. The same
// plan always gives the same meshes.
#include "platform/scene/GameObject.h"
#include "vehicle/models/CarBodyPlan.h"
#include "vehicle/models/CarModelParts.h"

namespace Velk {

class CarModelBuilder {
public:
    // Builds under `root` (which stays where it is). A plan that fails
    // Validate() is logged with the car's name and its first fault, and
    // nothing is built (the parts come back empty).
    static CarModelParts Build(const CarBodyPlan& plan, platform::GameObject& root);
};

}  // namespace Velk
