#include "vehicle/TrailerController.h"

#include "vehicle/fx/CarLighting.h"

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"

namespace Velk {

using platform::Vector3;

void TrailerController::Awake() {
    VehicleController::Awake();
    if (!TrailerSupportObject) platform::Log::Error(platform::Format("[{0}] trailer without TrailerSupportObject", Name()));
    supportTargetPos_ = DisconnectedSupportPosition;
    if (!CarLighting) CarLighting = GetComponent<Velk::CarLighting>();
}

void TrailerController::ConnectVehicle(CarController* car) {
    CarController* previous = connectedToCar_.Get();
    connectedToCar_ = car;
    if (previous) {
        if (auto* lights = previous->GetComponent<Velk::CarLighting>()) lights->AdditionalLighting.Reset();
        if (CarLighting) CarLighting->SwithOffAllLights();
    }
    if (car) {
        CreateJoint(*car);
        if (auto* lights = car->GetComponent<Velk::CarLighting>()) lights->AdditionalLighting = CarLighting.Get();
    }
    supportTargetPos_ = car ? ConnectedSupportPosition : DisconnectedSupportPosition;
}

void TrailerController::CreateJoint(CarController& car) {
    auto& t = GetTransform();
    // The joint is configured while the trailer has the car's rotation. The real rotation returns
    // before the connector distance is measured, because turning the trailer moves its connector.
    platform::Quaternion remembered = t.Rotation();
    t.SetRotation(car.GetTransform().Rotation());
    auto& joint = GetGameObject().AddComponent<platform::ConfigurableJoint>();
    joint.SetConnectedBody(car.RB());
    joint.SetAutoConfigureConnectedAnchor(false);
    if (car.TrailerConnectorPosition) joint.SetConnectedAnchor(car.TrailerConnectorPosition->LocalPosition());
    if (TrailerConnectorPosition) joint.SetAnchor(TrailerConnectorPosition->LocalPosition());
    joint.SetAxis(JointConfig.Axis);
    joint.SetXMotion(JointConfig.XMotion);
    joint.SetYMotion(JointConfig.YMotion);
    joint.SetZMotion(JointConfig.ZMotion);
    joint.SetAngularXMotion(JointConfig.AngularXMotion);
    joint.SetAngularYMotion(JointConfig.AngularYMotion);
    joint.SetAngularZMotion(JointConfig.AngularZMotion);
    joint.SetHighAngularXLimit({JointConfig.HighAngularXLimit, 0.0f});
    joint.SetLowAngularXLimit({JointConfig.LowAngularXLimit, 0.0f});
    joint.SetAngularYLimit({JointConfig.AngularYLimit, 0.0f});
    joint.SetAngularZLimit({JointConfig.AngularZLimit, 0.0f});
    t.SetRotation(remembered);
    float distance = 0.0f;
    if (car.TrailerConnectorPosition && TrailerConnectorPosition)
        distance = Vector3::Distance(car.TrailerConnectorPosition->Position(), TrailerConnectorPosition->Position());
    // The limit starts at the present gap, so the trailer is not snapped onto the hitch;
    // FixedUpdate then shrinks it. Without both connectors it starts at 0.
    joint.SetLinearLimit({distance, 0.0f});
    joint.SetLinearLimitSpring({10000000.0f, 1000000.0f});
    joint.SetBreakForce(JointConfig.BrakeForce);
    joint.SetBreakTorque(JointConfig.BreakTorque);
    joint.SetEnableCollision(false);
    joint_ = &joint;
    afterJointCreate_ = true;
}

void TrailerController::FixedUpdate() {
    VehicleController::FixedUpdate();
    const float step = platform::Time::FixedDeltaTime();
    if (TrailerSupportObject) {
        auto& st = TrailerSupportObject->GetTransform();
        // The support travels at most one unit per second; the threshold ignores gaps under
        // 0.00001.
        if ((st.LocalPosition() - supportTargetPos_).SqrMagnitude() >= 1e-10f)
            st.SetLocalPosition(Vector3::MoveTowards(st.LocalPosition(), supportTargetPos_, step));
    }
    if (!joint_ && connectedToCar_) {
        // The joint broke: the car uncouples.
        connectedToCar_->TryConnectDisconnectTrailer();
    }
    // The second half of an uncoupling: the car is already cleared, so the leftover joint goes
    // now.
    if (joint_ && !connectedToCar_) {
        platform::Object::DestroyImmediate(joint_.Get());
        joint_ = nullptr;
        afterJointCreate_ = false;
    }
    // Holds the trailer's body still after coupling until the connectors are within 0.05 m (0.0025
    // squared), so speed gained while being pulled in does not build up.
    if (afterJointCreate_ && joint_ && connectedToCar_) {
        if (auto* rb = RB()) {
            rb->SetVelocity(Vector3::zero);
            rb->SetAngularVelocity(Vector3::zero);
        }
        auto* carPoint = connectedToCar_->TrailerConnectorPosition.Get();
        if (carPoint && TrailerConnectorPosition &&
            (carPoint->Position() - TrailerConnectorPosition->Position()).SqrMagnitude() < 0.0025f)
            afterJointCreate_ = false;
    }
    float torque, brake;
    if (joint_ && joint_->LinearLimit().limit > 0.0f) {
        auto limit = joint_->LinearLimit();
        // Closes a fixed share of the remaining gap per step. With ConnectSpeed 2 and a 0.02 s
        // step, 1 m becomes 0.96 m, then 0.9216 m; below 0.01 it drops to 0, which ends this
        // phase.
        limit.limit = limit.limit >= 0.01f
                          ? platform::Mathf::LerpUnclamped(limit.limit, 0.0f, platform::Mathf::Clamp01(ConnectSpeed * step))
                          : 0.0f;
        joint_->SetLinearLimit(limit);
        torque = RollingTorque;
        brake = 0.0f;
    } else if (connectedToCar_) {
        torque = connectedToCar_->CurrentGear() != 0 ? RollingTorque : 0.0f;
        brake = connectedToCar_->CurrentBrake();
    } else {
        torque = 0.0f;
        // A brake of 1 means each wheel's full MaxBrakeTorque, so an uncoupled trailer stays
        // parked.
        brake = 1.0f;
    }
    for (const auto& w : Wheels) {
        if (!w) continue;
        // Forced, so wheels not marked as driven also take the torque.
        w->SetMotorTorque(torque, true);
        w->SetBrakeTorque(brake);
    }
}

}  // namespace Velk
