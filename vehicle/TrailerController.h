#pragma once
// A towable trailer: a vehicle whose coupling joint ties it to a car.
#include "platform/physics/Joint.h"
#include "vehicle/VehicleController.h"

namespace Velk {

class CarController;
class CarLighting;

// Values copied one by one onto the joint by CreateJoint.
struct ConfigurableJointConfig {
    using Motion = platform::ConfigurableJointMotion;
    platform::Vector3 Axis{0.0f, 1.0f, 0.0f};
    Motion XMotion = Motion::Locked;
    // The only limited linear axis, so the shrinking linear limit acts along it.
    Motion YMotion = Motion::Limited;
    Motion ZMotion = Motion::Locked;
    Motion AngularXMotion = Motion::Limited;
    Motion AngularYMotion = Motion::Limited;
    Motion AngularZMotion = Motion::Limited;
    float HighAngularXLimit = 100.0f;
    float LowAngularXLimit = -100.0f;
    float AngularYLimit = 20.0f;
    float AngularZLimit = 13.0f;
    // Goes to SetBreakForce, so it governs when the coupling gives way and not how the wheels
    // brake.
    float BrakeForce = 5000000.0f;
    float BreakTorque = 5000000.0f;
};

class TrailerController : public VehicleController {
public:
    // Tiny torque that keeps a towed trailer's wheels rolling instead of resting.
    static constexpr float RollingTorque = 0.0000001f;

    platform::Ref<platform::Transform> TrailerConnectorPosition;
    platform::Ref<platform::GameObject> TrailerSupportObject;
    platform::Vector3 ConnectedSupportPosition;
    platform::Vector3 DisconnectedSupportPosition;
    float ConnectSpeed = 2.0f;
    ConfigurableJointConfig JointConfig;
    // The trailer's lamps; taken from its own object at creation when unset.
    platform::Ref<Velk::CarLighting> CarLighting;

    CarController* ConnectedToCar() const { return connectedToCar_.Get(); }
    platform::ConfigurableJoint* GetConfigurableJoint() const { return joint_.Get(); }
    platform::Vector3 SupportTargetPos() const { return supportTargetPos_; }
    bool AfterJointCreate() const { return afterJointCreate_; }

    TrailerController() { Type = VehicleType::Trailer; }

    void Awake() override;
    void FixedUpdate() override;
    // Couples to `car`, or uncouples with null.
    void ConnectVehicle(CarController* car);

private:
    void CreateJoint(CarController& car);

    platform::Ref<CarController> connectedToCar_;
    platform::Ref<platform::ConfigurableJoint> joint_;
    platform::Vector3 supportTargetPos_;
    // True from joint creation until the connectors meet; meanwhile FixedUpdate zeroes the body's
    // velocities.
    bool afterJointCreate_ = false;
};

}  // namespace Velk
