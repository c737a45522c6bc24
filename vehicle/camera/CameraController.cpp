#include "vehicle/camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/Extensions.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/Settings.h"
#include "vehicle/TemplateLibrary.h"
#include "vehicle/TrailerController.h"
#include "vehicle/Wheel.h"

namespace Velk {

using platform::Mathf;
using platform::Quaternion;
using platform::Time;
using platform::Vector2;
using platform::Vector3;

namespace {
std::string IndexKey(int player) { return platform::Format("{0}{1}", CameraController::kCameraIndexKey, player); }

// The lean with speed changes moves the camera at most this share of its
// distance back (speeding up), and this much nearer (braking, crashing): the
// car stays whole in the frame.
constexpr float kMaxLeanBackShare = 0.2f;
constexpr float kMaxLeanInShare = 0.05f;
// Rolling backwards slower than this with a forward gear in (bounced off a
// wall) is no drift: the camera stays behind the car.
constexpr float kMinSpeedToFollowBackwardTravel = 8.0f;
// The chase views look down on the vehicle from at least this far above its top.
constexpr float kMinHeightAboveTop = 0.35f;
// Gap the camera keeps to the car's bounds, past the near clip plane.
constexpr float kClearance = 0.25f;
// A loose prop this long on some side hides the car and the camera comes in
// front of it; bricks, boxes, barrels and shards fly through the view.
constexpr float kMinPropSizeThatHides = 1.5f;
// The low sight line starts this share of the car's half height under its middle.
constexpr float kLowRayShare = 0.7f;
// m/s the camera goes back out once nothing hides the car.
constexpr float kBackOutSpeed = 8.0f;
}  // namespace

const CameraPreset* CameraController::ActivePreset() const {
    if (activePresetIndex_ < 0 || activePresetIndex_ >= static_cast<int>(CameraPresets.size())) return nullptr;
    return &CameraPresets[static_cast<std::size_t>(activePresetIndex_)];
}

void CameraController::Awake() {
    // Prepare must run before GetPose, which reads the poses taken from the markers. With no
    // presets the index stays at -1, so ActivePreset returns null and the per-frame methods return
    // early.
    for (auto& p : CameraPresets) p.Prepare();
    if (CameraPresets.empty()) return;
    activePresetIndex_ = 0;
    if (CameraParentTransform) {
        Vector3 pos;
        Quaternion rot;
        // Size 0 clamps to the smallest vehicle, so the holder gets the minimum pose until
        // Initialize supplies a real size.
        CameraPresets.front().GetPose(0.0f, pos, rot);
        CameraParentTransform->SetLocalPosition(pos);
        CameraParentTransform->SetLocalRotation(rot);
        localCameraPos_ = pos;
        rayDistance_ = pos.Magnitude();
    }
    if (UserControl)
        viewSubscription_ = UserControl->OnChangeViewAction.Subscribe(*this, [this] { SetNextCamera(); });
}

void CameraController::OnDestroy() {
    if (UserControl) UserControl->OnChangeViewAction.Unsubscribe(viewSubscription_);
    Unsubscribe();
}

// The car can change with each Initialize, so its subscriptions are dropped here, while the
// input's subscription lasts from Awake to OnDestroy. If the car is already gone, just the handles
// are cleared.
void CameraController::Unsubscribe() {
    if (auto* car = subscribedCar_.Get()) {
        car->OnConnectTrailer.Unsubscribe(trailerSubscription_);
        car->AfterResetVehicleAction.Unsubscribe(resetSubscription_);
    }
    subscribedCar_.Reset();
    trailerSubscription_ = resetSubscription_ = 0;
}

Vector3 CameraController::TargetPoint() {
    // The point is worked out once per frame. Setting targetPointFrame_ to -1 forces a new value,
    // needed when the vehicle is swapped or moved by a reset within the frame. Without a vehicle
    // or body the rig's own position is used.
    const std::int64_t frame = Time::FrameCount();
    if (frame == targetPointFrame_) return targetPoint_;
    targetPointFrame_ = frame;
    VehicleController* v = Vehicle();
    const CameraPreset* p = ActivePreset();
    if (!v || !v->RB()) targetPoint_ = GetTransform().Position();
    else if (p && p->IsFirstPerson && v->FirstPersonCameraPos) targetPoint_ = v->FirstPersonCameraPos->Position();
    else targetPoint_ = v->GetTransform().TransformPoint(v->Bounds().center);
    return targetPoint_;
}

void CameraController::ViewPose(const CameraPreset& p, Vector3& position, Quaternion& rotation) const {
    p.GetPose(TargetSize(), position, rotation);
    VehicleController* v = Vehicle();
    if (p.IsFirstPerson || !(p.FrameShare > 0.0f) || !v) return;
    Vector3 extents = v->Bounds().extents;
    // A trailer lengthens what has to fit behind the car.
    if (CarController* car = Car(); car && car->ConnectedTrailer) extents.z += car->ConnectedTrailer->Size();
    const float aspect = MainCamera ? MainCamera->Aspect() : 16.0f / 9.0f;
    position = CameraPreset::FitToBounds(position, rotation, extents, p.StandardFOV, aspect, p.FrameShare);
    // A short, tall vehicle (a bike and its rider) would put the camera at helmet height.
    position.y = std::max(position.y, extents.y + kMinHeightAboveTop);
}

float CameraController::TargetSize() const {
    VehicleController* v = Vehicle();
    if (!v) return 0.0f;
    float size = v->Size();
    // A 5 m car with a 12 m trailer counts as 17 m; with the default preset range of 5 to 40,
    // GetPose then blends by 12 / 35, about 0.34.
    if (CarController* car = Car(); car && car->ConnectedTrailer) size += car->ConnectedTrailer->Size();
    return size;
}

bool CameraController::Initialize(VehicleController* vehicle) {
    Unsubscribe();
    InitializePlayer::Initialize(vehicle);
    CarController* car = Car();
    if (!IsInitialized() || !car) return IsInitialized();

    subscribedCar_ = car;
    trailerSubscription_ = car->OnConnectTrailer.Subscribe(*this, [this] { SoftMoveCamera(); });
    resetSubscription_ = car->AfterResetVehicleAction.Subscribe(*this, [this] { OnCarReset(); });

    for (auto& pivot : {HorizontalRotation, VerticalRotation})
        if (pivot) pivot->SetLocalRotation(Quaternion::identity);
    targetHorizontalRotation_ = targetVerticalRotation_ = limitedHorizontalRotation_ = 0.0f;
    targetPointFrame_ = -1;
    GetTransform().SetPositionAndRotation(TargetPoint(), car->GetTransform().Rotation());

    if (!MainCamera) MainCamera = platform::Camera::Main();
    if (!MainCamera) {
        for (auto* cam : platform::FindObjectsOfType<platform::Camera>(true))
            if (cam->CompareTag("MainCamera")) {
                MainCamera = cam;
                break;
            }
    }
    if (!MainCamera) {
        const std::string& name = B::ResourcesSettings().DrovMainCamera;
        const platform::Template* templ = TemplateLibrary::Find(name);
        if (templ && CameraParentTransform) {
            auto& made = platform::Instantiate(*templ, CameraParentTransform.Get());
            made.SetTag("MainCamera");
            made.GetTransform().SetLocalPosition(Vector3::zero);
            made.GetTransform().SetLocalRotation(Quaternion::identity);
            MainCamera = made.GetComponentInChildren<platform::Camera>(true);
        }
        if (!MainCamera) platform::Log::ErrorFormat("[{0}] CameraController without a camera", GetGameObject().Name());
    }
    if (MainCamera) preInitializedFOV_ = MainCamera->fieldOfView;

    activePresetIndex_ = platform::Preferences::Shared().GetInt(IndexKey(playerIndex_), 0);
    // A saved view that is not in this list (a damaged save, a list that shrank) is the first view.
    if (!CameraPresets.empty() && (activePresetIndex_ < 0 || activePresetIndex_ >= static_cast<int>(CameraPresets.size()))) {
        platform::Log::WarningFormat("The saved camera view {0} is not one of the {1}; the first one is used",
                                     activePresetIndex_, CameraPresets.size());
        activePresetIndex_ = 0;
    }
    UpdateActiveCamera(true);
    return IsInitialized();
}

void CameraController::Uninitialize() {
    Unsubscribe();
    if (MainCamera) MainCamera->SetFieldOfView(preInitializedFOV_);
    InitializePlayer::Uninitialize();
}

bool CameraController::PresetUsable(const CameraPreset& p) const {
    VehicleController* v = Vehicle();
    return !p.IsFirstPerson || (v && v->FirstPersonCameraPos);
}

void CameraController::UpdateActiveCamera(bool fast) {
    if (CameraPresets.empty()) return;
    const int count = static_cast<int>(CameraPresets.size());
    // A saved index from a longer list wraps into this one.
    activePresetIndex_ = MathExtentions::Repeat(activePresetIndex_, 0, count - 1);
    if (!PresetUsable(CameraPresets[static_cast<std::size_t>(activePresetIndex_)])) {
        // Skip views this car cannot show; when none can, keep the current one.
        for (int step = 1; step < count; ++step) {
            int i = MathExtentions::Repeat(activePresetIndex_ + step, 0, count - 1);
            if (PresetUsable(CameraPresets[static_cast<std::size_t>(i)])) {
                activePresetIndex_ = i - 1;
                SetNextCamera();
                return;
            }
        }
    }
    if (!fast) return;
    const CameraPreset& p = *ActivePreset();
    if (p.EnableRotation) {
        for (auto& pivot : {HorizontalRotation, VerticalRotation})
            if (pivot) pivot->SetLocalRotation(Quaternion::identity);
        targetHorizontalRotation_ = targetVerticalRotation_ = 0.0f;
    }
    Vector3 pos;
    Quaternion rot;
    ViewPose(p, pos, rot);
    if (CameraParentTransform) {
        CameraParentTransform->SetLocalPosition(pos);
        CameraParentTransform->SetLocalRotation(rot);
    }
    localCameraPos_ = pos;
    rayDistance_ = pos.Magnitude();
}

void CameraController::SetNextCamera() {
    if (CameraPresets.empty()) return;
    activePresetIndex_ = MathExtentions::Repeat(activePresetIndex_ + 1, 0, static_cast<int>(CameraPresets.size()) - 1);
    limitedHorizontalRotation_ = 0.0f;
    // Only the first-person branch of LateUpdate moves this pivot, so without the reset a
    // third-person view would keep the sideways looking-back offset.
    if (HorizontalRotation) HorizontalRotation->SetLocalPosition(Vector3::zero);
    auto& prefs = platform::Preferences::Shared();
    prefs.SetInt(IndexKey(playerIndex_), activePresetIndex_);
    prefs.Save();
    SoftMoveCamera(true);
}

void CameraController::SetSecond3rdPersonCamera() {
    if (CameraPresets.size() < 2) return;
    activePresetIndex_ = 1;
    UpdateActiveCamera(true);
}

void CameraController::SoftMoveCamera(bool check) {
    UpdateActiveCamera(false);
    // Two glides would both write the holder, so the old one is stopped. Its handle is cleared
    // before the early returns, which makes IsSoftMoving false and lets LateUpdate place the
    // holder again.
    if (softMove_.Lock()) StopRoutine(softMove_);
    softMove_ = {};
    if (!ActivePreset() || !CameraParentTransform) return;
    // Routines stop with the object; an idle rig has nothing to glide.
    if (!GetGameObject().ActiveInHierarchy()) return;
    softMove_ = StartRoutine(SoftMove(check));
}

platform::Routine CameraController::SoftMove(bool check) {
    Vector3 targetPos;
    Quaternion targetRot;
    ViewPose(*ActivePreset(), targetPos, targetRot);
    // The glide moves the camera's own place (localCameraPos_), not the lean
    // and shake on top of it: read back from the holder, those would add up
    // frame after frame.
    while (true) {
        platform::Transform* holder = CameraParentTransform.Get();
        if (!holder) co_return;
        Vector3 pos = localCameraPos_;
        Quaternion rot = holder->LocalRotation();
        if ((pos - targetPos).SqrMagnitude() < 1e-10f && std::fabs(Quaternion::Dot(rot, targetRot)) > 0.999999f) {
            rayDistance_ = pos.Magnitude() + DistanceToObstacle;
            softMove_ = {};
            co_return;
        }
        float f = Mathf::Clamp01(Time::DeltaTime() * ChangeCameraSpeed);
        pos = Vector3::Lerp(pos, targetPos, f);
        rot = Quaternion::Lerp(rot, targetRot, f);
        holder->SetLocalPosition(pos + currentShakeCameraPos_);
        holder->SetLocalRotation(rot);
        localCameraPos_ = pos;
        rayDistance_ = pos.Magnitude() + DistanceToObstacle;
        if (!check || !CheckObstacles()) ApplyLean();
        KeepOutOfCar();
        co_await platform::WaitForEndOfFrame();
    }
}

void CameraController::FixedUpdate() {
    VehicleController* v = Vehicle();
    const CameraPreset* p = ActivePreset();
    if (!v || !p) return;
    float speed = v->CurrentSpeed();
    // The weight applies per physics step and is not scaled by time, so a different fixed time
    // step changes both the speed difference and its smoothing. At 0.01 each step closes 1% of the
    // gap.
    carSpeedDelta_ = Mathf::Lerp(carSpeedDelta_, speed - prevCarSpeed_, Mathf::Clamp01(p->GForceLerp));
    prevCarSpeed_ = speed;
}

// The first rule that fits wins: the eye point's rotation, the flattened heading, the direction of
// flight, then the car's heading tilted by the ground under its wheels.
Quaternion CameraController::RootGoal(const CameraPreset& p, Vector3 velocity, float flatSqr, float speed) {
    VehicleController* v = Vehicle();
    const platform::Transform& car = v->GetTransform();
    if (p.IsFirstPerson && v->FirstPersonCameraPos) return v->FirstPersonCameraPos->Rotation();
    if (p.OnlyYRotation) return Quaternion::LookRotation(VectorExtentions::ZeroHeight(car.Forward()), Vector3::up);
    const bool airborneMoving = flatSqr > 0.1f && !v->VehicleIsGrounded() && speed > 1.0f;
    if (airborneMoving) return Quaternion::LookRotation(velocity, Vector3::up);
    Vector3 normal = Vector3::zero;
    int grounded = 0;
    for (const auto& wheel : v->Wheels) {
        platform::WheelCollider* collider = wheel ? wheel->GetWheelCollider() : nullptr;
        platform::WheelHit hit;
        // The collider's own contact (the wheel's copy may lag a step), and
        // only one that faces up: a cast that starts inside a surface reports
        // a normal pointing down or back, which would roll the horizon.
        if (!collider || !collider->GetGroundHit(hit) || hit.normal.y <= 0.0f) continue;
        normal += hit.normal;
        ++grounded;
    }
    normal = grounded > 0 ? normal.Normalized() : Vector3::up;
    // The horizon tilts only on slopes steeper than 30°, fully from 90°.
    float w = Mathf::Clamp01((Vector3::Angle(normal, Vector3::up) - 30.0f) / 60.0f);
    // For a 60° slope w is 30 / 60 = 0.5, so the up direction lies halfway between upright and the
    // ground normal.
    return Quaternion::LookRotation(car.Forward(), Vector3::Lerp(Vector3::up, normal, w));
}

void CameraController::LateUpdate() {
    VehicleController* v = Vehicle();
    const CameraPreset* active = ActivePreset();
    if (!v || !active) return;
    const CameraPreset& p = *active;
    const float dt = Time::DeltaTime();
    const float udt = Time::UnscaledDeltaTime();
    const bool paused = Time::TimeScale() == 0.0f;
    const Vector3 velocity = v->RB() ? v->RB()->Velocity() : Vector3::zero;
    const float flatSqr = VectorExtentions::ZeroHeight(velocity).SqrMagnitude();
    const float speed = v->CurrentSpeed();
    CarController* car = Car();

    // 1. Where the pivots should turn.
    if (p.EnableRotation && !paused) {
        Vector2 delta = Vector2::zero;
        bool manual = false;
        if (auto* input = UserControl.Get()) {
            delta = input->ViewDelta;
            manual = input->ManualCameraRotation;
        }
        manualRotation_ = manual;
        if (manual) {
            float baseV = timerAfterMouseMove_ > 0.0f ? targetVerticalRotation_ : 0.0f;
            float baseH = timerAfterMouseMove_ > 0.0f ? targetHorizontalRotation_ : 0.0f;
            targetVerticalRotation_ = Mathf::Clamp(baseV - delta.y, p.MinVerticalAngle, p.MaxVerticalAngle);
            targetHorizontalRotation_ = baseH + delta.x;
            timerAfterMouseMove_ = DellayAfterMouseMove;
        } else if (timerAfterMouseMove_ > 0.0f) {
            if (speed > 1.0f) timerAfterMouseMove_ -= dt;
        } else {
            if (flatSqr > 0.1f && v->VehicleIsGrounded()) {
                if (car && car->CurrentGear() < 0) {
                    targetHorizontalRotation_ = 180.0f;
                    if (p.IsFirstPerson && v->FirstPersonCameraPos && v->FirstPersonCameraPos->LocalPosition().x > 0.0f)
                        targetHorizontalRotation_ = -180.0f;
                } else if (speed > 1.0f) {
                    const float angle = v->VelocityAngle();
                    // Bounced back off a wall is no drift: keep looking along the car.
                    const bool rebound = std::fabs(angle) > 90.0f && speed < kMinSpeedToFollowBackwardTravel;
                    targetHorizontalRotation_ = rebound ? 0.0f : p.DriftRotation(angle);
                }
            } else {
                targetHorizontalRotation_ = 0.0f;
            }
            targetVerticalRotation_ = 0.0f;
        }
    }

    // 2. The rig root follows the car's heading (scaled time: it holds while paused).
    Quaternion goal = Quaternion::identity;
    if (!p.EnableRotation || paused) targetHorizontalRotation_ = targetVerticalRotation_ = 0.0f;
    else goal = RootGoal(p, velocity, flatSqr, speed);
    GetTransform().SetRotation(Quaternion::Lerp(GetTransform().Rotation(), goal, Mathf::Clamp01(p.SetRotationSpeed * dt)));

    // 3, 4. Pivots ease on unscaled time, so a paused game can still be looked round.
    const float pivotRate = Mathf::Clamp01(udt * p.SetRotationSpeed);
    if (auto* yaw = HorizontalRotation.Get()) {
        if (p.IsFirstPerson) {
            const float limit = p.LookingBackLimitAngle;
            if (std::fabs(targetHorizontalRotation_) != limit)
                limitedHorizontalRotation_ =
                    Mathf::Lerp(limitedHorizontalRotation_, Mathf::Clamp(targetHorizontalRotation_, -limit, limit), pivotRate);
            yaw->SetLocalRotation(Quaternion::AngleAxis(limitedHorizontalRotation_, Vector3::up));
            float share = limit != 0.0f ? limitedHorizontalRotation_ / limit : 0.0f;
            yaw->SetLocalPosition({p.LookingBackXOffset * share, 0.0f, 0.0f});
        } else {
            yaw->SetLocalRotation(Quaternion::Lerp(yaw->LocalRotation(),
                                                   Quaternion::AngleAxis(targetHorizontalRotation_, Vector3::up), pivotRate));
        }
    }
    if (auto* pitch = VerticalRotation.Get())
        pitch->SetLocalRotation(Quaternion::Lerp(pitch->LocalRotation(),
                                                 Quaternion::AngleAxis(targetVerticalRotation_, Vector3::right), pivotRate));

    // 5. Position, led forward with speed.
    const float k = Mathf::Clamp01(speed / 100.0f);
    Vector3 at = TargetPoint();
    if (p.VelocityMultiplier > 0.0f) at += v->GetTransform().Forward() * (p.VelocityMultiplier * k);
    GetTransform().SetPosition(at);

    // 6. Field of view.
    if (auto* cam = MainCamera.Get()) {
        float boost = car && car->InBoost() ? Mathf::Clamp01(car->CurrentAcceleration()) : 0.0f;
        float fov = p.StandardFOV + (p.BoostFOV - p.StandardFOV) * boost + k * p.SpeedFOVOffset;
        cam->SetFieldOfView(Mathf::Lerp(cam->fieldOfView, fov, Mathf::Clamp01(p.ChangeFovSpeed * dt)));
    }

    // 7, 8.
    if (!IsSoftMoving()) {
        if (!CheckObstacles()) ApplyLean();
        KeepOutOfCar();
    }
    UpdateShake(dt, speed);
}

bool CameraController::CheckObstacles() {
    platform::Transform* holder = CameraParentTransform.Get();
    const CameraPreset* p = ActivePreset();
    if (!holder || !p) return false;
    if (p->CheckObstacles) {
        const Vector3 root = GetTransform().Position();
        // Where the view puts the camera, not where last frame's pull left it.
        const platform::Transform* parent = holder->Parent();
        const Vector3 wanted = parent ? parent->TransformPoint(localCameraPos_ + currentShakeCameraPos_) : holder->Position();
        Vector3 dir = wanted - root;
        dir = dir.Magnitude() < 0.00001f ? Vector3::zero : dir.Normalized();
        const float length = rayDistance_ - 0.2f;
        float nearest = 0.0f;
        if (dir != Vector3::zero && length > 0.0f) {
            const bool blocked = NearestBlocker(root, dir, length, nearest);
            // In at once; back out at a pace, so a bar the car has just passed
            // under does not snap the view in and out.
            const float eased = pulledIn_ >= 0.0f ? pulledIn_ + kBackOutSpeed * Time::DeltaTime() : length + 1.0f;
            const float target = blocked ? std::max(0.0f, nearest - DistanceToObstacle) : length + 1.0f;
            pulledIn_ = std::min(target, eased);
            if (pulledIn_ < Vector3::Distance(root, wanted)) {
                holder->SetPosition(root + dir * pulledIn_);
                return true;
            }
        }
    }
    pulledIn_ = -1.0f;
    holder->SetLocalPosition(localCameraPos_ + currentShakeCameraPos_);
    return false;
}

bool CameraController::BlocksTheView(const platform::Collider& c) {
    if (c.IsTrigger()) return false;
    if (!c.AttachedRigidbody()) return true;
    const Vector3 size = c.GetBounds().Size();
    return std::max({size.x, size.y, size.z}) >= kMinPropSizeThatHides;
}

bool CameraController::NearestBlocker(Vector3 root, Vector3 dir, float length, float& nearest) {
    bool found = false;
    // Two sight lines: the car's middle, and low on the car, where a bar fallen
    // on its posts or a barrier hides the wheels while the middle still shows.
    Vector3 low = Vector3::zero;
    if (VehicleController* v = Vehicle()) low = v->GetTransform().Up() * (-kLowRayShare * v->Bounds().extents.y);
    // Both sight lines only read the scene: one sync for the two.
    const platform::Physics::QueryBatch batch;
    for (const bool fromLow : {false, true}) {
        if (fromLow && low == Vector3::zero) continue;
        const Vector3 from = root + low * (fromLow ? 1.0f : 0.0f);
        const Vector3 to = root + dir * (length + 0.2f);
        Vector3 along = to - from;
        const float span = along.Magnitude();
        if (span < 0.3f) continue;
        along = along / span;
        const int n = platform::Physics::RaycastNonAlloc(from + along * 0.2f, along, std::span(hits_), span - 0.2f,
                                                         ObstacleMask.value, platform::QueryTriggerInteraction::Ignore);
        for (int i = 0; i < n; ++i) {
            const auto& hit = hits_[static_cast<std::size_t>(i)];
            const platform::Collider* c = hit.GetCollider();
            if (!c || !BlocksTheView(*c)) continue;
            // How far out along the view the blocker stands.
            const float d = std::max(0.0f, Vector3::Dot(hit.point - root, dir));
            if (!found || d < nearest) nearest = d;
            found = true;
            break;  // sorted by distance: the first that blocks is the nearest on this ray
        }
    }
    return found;
}

void CameraController::ApplyLean() {
    const CameraPreset* p = ActivePreset();
    platform::Transform* holder = CameraParentTransform.Get();
    if (!p || !holder || !p->EnableGForceOffset) return;
    float lean = carSpeedDelta_ * (carSpeedDelta_ > 0.0f ? p->AccelerationGForceMultiplier : p->BrakeGForceMultiplier);
    // A launch or a crash changes the speed by metres per second in a step:
    // the lean stays a share of the view's distance.
    const float distance = localCameraPos_.Magnitude();
    lean = Mathf::Clamp(lean, -kMaxLeanInShare * distance, kMaxLeanBackShare * distance);
    Vector3 local = holder->LocalPosition();
    local.z -= lean;
    holder->SetLocalPosition(local);
}

void CameraController::KeepOutOfCar() {
    platform::Transform* holder = CameraParentTransform.Get();
    VehicleController* v = Vehicle();
    const CameraPreset* p = ActivePreset();
    if (!holder || !v || !p || p->IsFirstPerson) return;
    const platform::Bounds& b = v->Bounds();
    const float gap = (MainCamera ? MainCamera->nearClipPlane : 0.3f) + kClearance;
    const platform::Transform& car = v->GetTransform();
    Vector3 local = car.InverseTransformPoint(holder->Position());
    const Vector3 d = local - b.center;
    if (std::fabs(d.x) >= b.extents.x + gap || std::fabs(d.y) >= b.extents.y + gap ||
        std::fabs(d.z) >= b.extents.z + gap)
        return;
    // A wall close behind (or the car's own lean) would put the camera in the
    // car: it rises over the roof instead, where it still sees the car.
    local.y = b.center.y + b.extents.y + gap;
    holder->SetPosition(car.TransformPoint(local));
}

void CameraController::UpdateShake(float dt, float speed) {
    const CameraPreset* p = ActivePreset();
    if (!p || !p->EnableShake) {
        currentShakeCameraPos_ = targetShakeCameraPos_ = Vector3::zero;
        return;
    }
    float k = p->ShakeFactor(speed);
    if (speed < p->MinSpeedForStartShake) {
        targetShakeCameraPos_ = Vector3::zero;
        // ShakeFactor is 0 below the start speed and would freeze the offset where it is; 1 lets
        // it return to zero at full ShakeSpeed.
        k = 1.0f;
    } else if ((currentShakeCameraPos_ - targetShakeCameraPos_).SqrMagnitude() < 1e-10f) {
        // A new random point is chosen once the last is reached. At speed 37.5 the default factor
        // is 0.5, which halves both the reach, to 0.04 per axis, and the speed of travel.
        targetShakeCameraPos_ = Vector3{platform::Random::Range(-p->ShakeCameraRadius.x, p->ShakeCameraRadius.x),
                                        platform::Random::Range(-p->ShakeCameraRadius.y, p->ShakeCameraRadius.y), 0.0f} *
                                k;
    }
    currentShakeCameraPos_ = Vector3::MoveTowards(currentShakeCameraPos_, targetShakeCameraPos_, k * p->ShakeSpeed * dt);
}

void CameraController::OnCarReset() {
    targetPointFrame_ = -1;
    GetTransform().SetPosition(TargetPoint());
    const CameraPreset* p = ActivePreset();
    // A view the player turned by hand is kept through its hold time; otherwise the pivots and the
    // holder snap to the preset's pose.
    if (p && p->EnableRotation && !СameraWasRotatedManually()) UpdateActiveCamera(true);
}

}  // namespace Velk
