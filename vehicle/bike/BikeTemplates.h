#pragma once
// Builds a motorcycle from its description: body, colliders, two wheel
// colliders with BikeWheels, the drivetrain with its balance, damage, sound,
// lamps and the procedural model with its rider.
#include <optional>
#include <string_view>

#include "platform/scene/Template.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/cars/CarTemplates.h"

namespace Velk {

class BikeTemplates {
public:
    // Adds the drivetrain; it must be a bike (BikeControllerOf<...>). Null: a plain BikeController.
    using AddController = CarTemplates::AddController;
    static platform::Template Make(const BikeDescription& description, CarBuildOptions options = {},
                                   AddController addController = {});
    // Loads content/cars/<type>.json; nullopt (errors logged) when it is bad.
    static std::optional<platform::Template> Make(std::string_view type, CarBuildOptions options = {},
                                                  AddController addController = {});
};

}  // namespace Velk
