#pragma once
// Builds a motorcycle's visual model with its rider under a root object:
// frame, tank, seat and tail, engine and exhaust, a raked fork on the
// handlebar, a swing arm, two spoked wheels, lamps, and the rider whose
// body leans with the weight shift. The same plan always gives the same meshes.
#include "platform/scene/GameObject.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/models/CarModelParts.h"

namespace Velk {

struct BikeModelParts {
    // Body panels, lamps and bounds as the car systems read them; wheels[0]
    // is the front wheel, wheels[1] the rear one, the others stay empty.
    CarModelParts common;
    platform::Ref<platform::Transform> handlebar;  // on the steering head, turned about its local up
    platform::Ref<platform::Transform> frontFork;  // under the handlebar, carries the front wheel
    platform::Ref<platform::Transform> rearFork;   // swing arm from its pivot, carries the rear wheel
    platform::Ref<platform::Transform> rider;      // pivots at the hips
    platform::Vector3 frontWheelCentre, rearWheelCentre;
};

class BikeModelBuilder {
public:
    static BikeModelParts Build(const BikePlan& plan, const std::string& name, platform::GameObject& root);
    // Where the steering axis meets the top of the fork.
    static platform::Vector3 SteeringHead(const BikePlan& plan);
    static float ForkLength(const BikePlan& plan);
    static platform::Vector3 SwingArmPivot(const BikePlan& plan);
};

}  // namespace Velk
