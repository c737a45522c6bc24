#pragma once
// The player's chase camera: switchable views scaled to the car, turning
// towards the direction of travel, looking back in reverse, mouse and touch
// drag, slope tilt, wall avoidance, lean with speed changes, speed shake and
// a field of view that widens with speed and boost.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "vehicle/InitializePlayer.h"
#include "vehicle/camera/CameraPreset.h"

namespace Velk {

class CarControllerInput;

class CameraController : public InitializePlayer {
public:
    platform::Ref<CarControllerInput> UserControl;
    // In switching order; the first must be a third-person view.
    std::vector<CameraPreset> CameraPresets;
    // Rig: this object → yaw pivot → pitch pivot → camera holder.
    platform::Ref<platform::Transform> HorizontalRotation;
    platform::Ref<platform::Transform> VerticalRotation;
    platform::Ref<platform::Transform> CameraParentTransform;
    platform::Ref<platform::Camera> MainCamera;
    float ChangeCameraSpeed = 5.0f;
    // Seconds of driving a manual turn holds.
    float DellayAfterMouseMove = 5.0f;
    platform::LayerMask ObstacleMask;
    float DistanceToObstacle = 0.1f;
    // Split screen is not set up; kept for content.
    platform::Vector2 CameraRectSize{1.0f, 0.5f};
    platform::Vector2 CameraRectPosP1{0.0f, 0.5f};
    platform::Vector2 CameraRectPosP2{0.0f, 0.0f};

    // The persisted view index lives under this key followed by the player index.
    static constexpr const char* kCameraIndexKey = "CameraIndex";

    const CameraPreset* ActivePreset() const;
    int ActivePresetIndex() const { return activePresetIndex_; }
    // True while a manual turn holds.
    bool СameraWasRotatedManually() const { return timerAfterMouseMove_ > 0.0f; }
    bool IsSoftMoving() const { return static_cast<bool>(softMove_.Lock()); }
    float TargetHorizontalRotation() const { return targetHorizontalRotation_; }
    float TargetVerticalRotation() const { return targetVerticalRotation_; }

    // After the player's input has read this frame's drag.
    int ExecutionOrder() const override { return 100; }

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;

    void SetNextCamera();
    // Straight to view 1, not remembered (the slingshot's view).
    void SetSecond3rdPersonCamera();
    void SoftMoveCamera() { SoftMoveCamera(true); }
    void SoftMoveCamera(bool needCheckObstacles);
    void UpdateActiveCamera(bool fastCameraRotation);

private:
    platform::Vector3 TargetPoint();
    float TargetSize() const;
    // The holder's pose for a view and the current car (fitted to its bounds).
    void ViewPose(const CameraPreset& p, platform::Vector3& position, platform::Quaternion& rotation) const;
    // Lifts the camera over the roof when it would sit within the car's bounds.
    void KeepOutOfCar();
    platform::Routine SoftMove(bool checkObstacles);
    bool CheckObstacles();
    // Distance out along `dir` from `root` of the nearest thing that hides the
    // car from a camera `length` out; false when the view is clear.
    bool NearestBlocker(platform::Vector3 root, platform::Vector3 dir, float length, float& nearest);
    static bool BlocksTheView(const platform::Collider& c);
    void ApplyLean();
    void UpdateShake(float dt, float speed);
    void OnCarReset();
    void Unsubscribe();
    bool PresetUsable(const CameraPreset& p) const;
    platform::Quaternion RootGoal(const CameraPreset& p, platform::Vector3 velocity, float flatSpeedSqr,
                                  float speed);

    int activePresetIndex_ = -1;
    platform::Vector3 targetPoint_;
    std::int64_t targetPointFrame_ = -1;
    float timerAfterMouseMove_ = 0.0f;
    float targetHorizontalRotation_ = 0.0f;
    float limitedHorizontalRotation_ = 0.0f;
    float targetVerticalRotation_ = 0.0f;
    platform::RoutineHandle softMove_;
    float carSpeedDelta_ = 0.0f;
    float prevCarSpeed_ = 0.0f;
    int playerIndex_ = 0;
    float preInitializedFOV_ = 60.0f;
    platform::Vector3 localCameraPos_;
    platform::Vector3 currentShakeCameraPos_;
    platform::Vector3 targetShakeCameraPos_;
    float rayDistance_ = 0.0f;
    float pulledIn_ = -1.0f;  // distance out the camera is held in front of something; -1: not held
    std::array<platform::RaycastHit, 8> hits_{};
    bool manualRotation_ = false;
    platform::Ref<CarController> subscribedCar_;
    platform::SubscriptionId trailerSubscription_ = 0;
    platform::SubscriptionId resetSubscription_ = 0;
    platform::SubscriptionId viewSubscription_ = 0;
};

}  // namespace Velk
