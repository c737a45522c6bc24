#pragma once
// One view of the chase camera: a third-person pose scaled to the car's size,
// or the car's first-person eye point, plus how the rig moves in that view.
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Transform.h"

namespace Velk {

struct CameraPreset {
    std::string PresetName;
    bool IsFirstPerson = false;
    bool CheckObstacles = false;
    float LookingBackLimitAngle = 170.0f;
    float LookingBackXOffset = 0.15f;
    // Markers under the camera holder giving the poses for the smallest and
    // largest car; read once by Prepare and removed.
    platform::Ref<platform::Transform> MinCameraLocalPosition;
    platform::Ref<platform::Transform> MaxCameraLocalPosition;
    float MinTargetVehicleSize = 5.0f;
    float MaxTargetVehicleSize = 40.0f;
    float VelocityMultiplier = 0.0f;
    bool EnableGForceOffset = false;
    float AccelerationGForceMultiplier = 20.0f;
    float BrakeGForceMultiplier = 10.0f;
    float GForceLerp = 0.01f;
    bool EnableRotation = false;
    bool OnlyYRotation = false;
    float MinVerticalAngle = -15.0f;
    float MaxVerticalAngle = 40.0f;
    float SetRotationSpeed = 5.0f;
    float AdditionalRotationMultiplier = 0.5f;
    float StandardFOV = 60.0f;
    float BoostFOV = 75.0f;
    float SpeedFOVOffset = 30.0f;
    float ChangeFovSpeed = 5.0f;
    float SplitScreenFOVMultiplayer = 0.66f;
    bool EnableShake = true;
    platform::Vector2 ShakeCameraRadius{0.08f, 0.08f};
    float ShakeSpeed = 1.0f;
    float MinSpeedForStartShake = 15.0f;
    float MaxSpeedForMaxShake = 60.0f;
    // Third person: the pose's distance is set from the car's bounds so the
    // whole car fills this share of the frame's height (or width); 0 keeps
    // the pose as the markers give it.
    float FrameShare = 0.0f;

    // Reads the marker poses and removes the markers. Without a maximum
    // marker the maximum pose is the minimum one.
    void Prepare();
    // Or set the poses directly (content that has no marker objects).
    void SetPoses(platform::Vector3 minPos, platform::Quaternion minRot, platform::Vector3 maxPos,
                  platform::Quaternion maxRot);

    // The camera holder's local pose for a car `size` metres long.
    void GetPose(float size, platform::Vector3& position, platform::Quaternion& rotation) const;

    // How far the camera turns towards the direction of travel at a drift
    // angle: a share of it, growing to the whole angle from 90° to 180°.
    float DriftRotation(float velocityAngle) const;

    // Shake strength at a speed: 0 at the start speed, 1 at the full-shake speed.
    float ShakeFactor(float speed) const;

    // `position` moved along its own direction from the rig root until a box
    // of half-size `extents` centred on the root fills at most `share` of a
    // view of `verticalFov` degrees and `aspect` seen with `rotation`, and
    // comes no nearer than that. Kept between 0.5 and 4 times its length.
    static platform::Vector3 FitToBounds(platform::Vector3 position, platform::Quaternion rotation,
                                         platform::Vector3 extents, float verticalFov, float aspect, float share);

    platform::Vector3 GetMinLocalPosition() const { return minPosition_; }
    platform::Quaternion GetMinLocalRotation() const { return minRotation_; }
    platform::Vector3 GetMaxLocalPosition() const { return maxPosition_; }
    platform::Quaternion GetMaxLocalRotation() const { return maxRotation_; }

private:
    platform::Vector3 minPosition_ = platform::Vector3::zero;
    platform::Quaternion minRotation_ = platform::Quaternion::identity;
    platform::Vector3 maxPosition_ = platform::Vector3::zero;
    platform::Quaternion maxRotation_ = platform::Quaternion::identity;
};

}  // namespace Velk
