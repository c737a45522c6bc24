#pragma once
// Gives a car template its sound, lamps and effects.
#include <string_view>

#include "platform/scene/GameObject.h"
#include "vehicle/models/CarModelParts.h"

namespace Velk {

class CarEffectsSetup {
public:
    static void Apply(platform::GameObject& root, const CarModelParts& parts, std::string_view carType);
};

}  // namespace Velk
