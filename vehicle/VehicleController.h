#pragma once
// Base of every physical vehicle: identity, wheels, bounds, start pose, the
// per-step measurements the rest of the game reads, collision and reset events.
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "vehicle/VehicleType.h"

namespace platform {
class Rigidbody;
class Renderer;
class Transform;
}  // namespace platform

namespace Velk {

class Wheel;

// Implemented by the damage controller: a full repair and respawn.
class IVehicleRestorer {
public:
    virtual ~IVehicleRestorer() = default;
    virtual void RestoreCar() = 0;
};

class VehicleController : public platform::Behaviour {
public:
    // Name of the AI-detection child every vehicle gets at creation.
    static constexpr const char* kAiDetectionColliderName = "Collider for AI detection";

    // Set per vehicle by its template.
    std::string VehicleName;
    std::vector<platform::Ref<Wheel>> Wheels;
    platform::Ref<platform::Transform> COM;
    std::vector<platform::Ref<platform::Renderer>> BaseViews;
    platform::Ref<platform::Transform> FirstPersonCameraPos;
    bool ShowBoundsGizmo = false;
    VehicleType Type = VehicleType::Car;

    bool IsPlayerVehicle = false;
    // Driven on this device; the automatic gearbox runs only for local vehicles.
    bool IsLocalVehicle = true;

    platform::Rigidbody* RB() const { return rb_.Get(); }
    // Centre in vehicle-local space, extents in metres.
    const platform::Bounds& Bounds() const { return bounds_; }
    float Size() const { return size_; }
    platform::Vector3 StartPos() const { return startPos_; }
    platform::Quaternion StartRot() const { return startRot_; }

    // Cached for half a second of game time.
    bool VehicleIsVisible();
    bool VehicleIsGrounded() const { return vehicleIsGrounded_; }
    // m/s.
    float CurrentSpeed() const { return currentSpeed_; }
    // Degrees in [-180, 180]: direction of travel against the nose, + to the right.
    float VelocityAngle() const { return velocityAngle_; }
    float PrevVelocityAngle() const { return prevVelocityAngle_; }
    // CurrentSpeed in the player's unit (km/h or mph).
    float SpeedInHour() const;
    // 0 below 1 m/s, +1 forwards, -1 backwards (|angle| of 90 or more).
    int VehicleDirection() const;

    platform::Event<VehicleController*, const platform::Collision&> CollisionAction;
    platform::Event<VehicleController*, const platform::Collision&> CollisionStayAction;
    platform::Event<> BeforeResetVehicleAction;
    platform::Event<> AfterResetVehicleAction;

    // Measurements run before the wheels read their colliders.
    int ExecutionOrder() const override { return -100; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override {}
    void LateUpdate() override {}
    // Public so detached parts can forward the hits they take.
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionStay(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider&) override {}
    void OnTriggerExit(platform::Collider&) override {}

    // Back on its wheels 2 m above where it is, same heading, at rest.
    virtual void ResetVehicle();
    // Full repair and respawn through the damage controller.
    virtual void RestoreVehicle();

    // Drift angle of a vehicle-local velocity (vertical part ignored); 0 below 0.1 m/s.
    static float VelocityAngleOf(platform::Vector3 localVelocity);
    static int DirectionOf(float speed, float velocityAngle);

protected:
    // Takes the measurements from a world velocity (the body's, normally).
    void Measure(platform::Vector3 worldVelocity);

private:
    void ComputeBounds();
    void CreateAiDetectionCollider();

    platform::Ref<platform::Rigidbody> rb_;
    platform::Bounds bounds_;
    float size_ = 0.0f;
    platform::Vector3 startPos_;
    platform::Quaternion startRot_;
    bool vehicleIsVisible_ = false;
    double lastVisibleCheck_ = -1.0;
    bool visibleChecked_ = false;
    bool vehicleIsGrounded_ = false;
    float currentSpeed_ = 0.0f;
    float velocityAngle_ = 0.0f;
    float prevVelocityAngle_ = 0.0f;
};

}  // namespace Velk
