#pragma once
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "vehicle/ground/GroundConfig.h"

namespace Velk {

// Says what surface a scene object is, possibly per position.
class IGroundEntity : public platform::Behaviour {
public:
    virtual GroundConfigPtr GetGroundConfig(platform::Vector3 position) = 0;
};

}  // namespace Velk
