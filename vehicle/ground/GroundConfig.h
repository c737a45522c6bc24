#pragma once
// One surface: its tyre grip and what the wheel effects and sounds show on it.
#include <memory>
#include <string>

#include "vehicle/ground/GroundType.h"

namespace Velk {

struct GroundConfig {
    std::string Caption;
    Velk::GroundType GroundType = Velk::GroundType::Default;
    // Names of particle templates in the TemplateLibrary; empty for none.
    std::string IdleParticles;
    std::string SlipParticles;
    bool TemperatureDependent = false;
    bool SpeedDependent = false;
    // Tyre friction stiffness on this surface (times the remote multiplier).
    float WheelStiffness = 0.0f;
};

// Configs are shared so a wheel's surface stays valid whatever happens to the
// scene's GroundDetection.
using GroundConfigPtr = std::shared_ptr<const GroundConfig>;

}  // namespace Velk
