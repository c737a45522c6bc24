#include "vehicle/camera/CameraPreset.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"

namespace Velk {

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

void CameraPreset::Prepare() {
    auto removeMarker = [](platform::Ref<platform::Transform>& marker) {
        if (marker) platform::Object::Destroy(&marker->GetGameObject());
        marker.Reset();
    };
    if (IsFirstPerson) {
        removeMarker(MinCameraLocalPosition);
        removeMarker(MaxCameraLocalPosition);
        return;
    }
    if (MinCameraLocalPosition) {
        minPosition_ = MinCameraLocalPosition->LocalPosition();
        minRotation_ = MinCameraLocalPosition->LocalRotation();
    }
    if (MaxCameraLocalPosition) {
        maxPosition_ = MaxCameraLocalPosition->LocalPosition();
        maxRotation_ = MaxCameraLocalPosition->LocalRotation();
    } else {
        // This also replaces a maximum given earlier through SetPoses, so SetPoses has to come
        // after Prepare.
        maxPosition_ = minPosition_;
        maxRotation_ = minRotation_;
    }
    removeMarker(MinCameraLocalPosition);
    removeMarker(MaxCameraLocalPosition);
}

void CameraPreset::SetPoses(Vector3 minPos, Quaternion minRot, Vector3 maxPos, Quaternion maxRot) {
    minPosition_ = minPos;
    minRotation_ = minRot;
    maxPosition_ = maxPos;
    maxRotation_ = maxRot;
}

void CameraPreset::GetPose(float size, Vector3& position, Quaternion& rotation) const {
    if (IsFirstPerson) {
        position = Vector3::zero;
        rotation = Quaternion::identity;
        return;
    }
    float range = MaxTargetVehicleSize - MinTargetVehicleSize;
    float t = 0.0f;
    // Equal sizes (or a reversed range) would divide by zero: the minimum pose holds.
    if (range > 0.0f) t = (Mathf::Clamp(size, MinTargetVehicleSize, MaxTargetVehicleSize) - MinTargetVehicleSize) / range;
    position = Vector3::Lerp(minPosition_, maxPosition_, t);
    rotation = Quaternion::Lerp(minRotation_, maxRotation_, t);
}

float CameraPreset::DriftRotation(float a) const {
    float m = AdditionalRotationMultiplier;
    // With multiplier 0.5, 60° gives 30°, 135° gives 67.5 + 67.5 * 0.5 = 101.25°, and 180° stays
    // 180°. Negative angles mirror this.
    return a * m + (a - a * m) * Mathf::Clamp01((std::fabs(a) - 90.0f) / 90.0f);
}

Vector3 CameraPreset::FitToBounds(Vector3 position, Quaternion rotation, Vector3 extents, float verticalFov,
                                  float aspect, float share) {
    const float length = position.Magnitude();
    if (length < 0.001f || !(share > 0.0f) || !(verticalFov > 0.0f) || !(aspect > 0.0f)) return position;
    const Vector3 dir = position / length;
    const Quaternion toCamera = Quaternion::Inverse(rotation);
    const float tanY = std::tan(0.5f * verticalFov * Mathf::Deg2Rad) * Mathf::Clamp01(share);
    const float tanX = tanY * aspect;
    auto fits = [&](float d) {
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    Vector3 q = toCamera * (Vector3{sx * extents.x, sy * extents.y, sz * extents.z} - dir * d);
                    if (q.z <= 0.0f || std::fabs(q.y) > tanY * q.z || std::fabs(q.x) > tanX * q.z) return false;
                }
        return true;
    };
    float lo = 0.5f * length, hi = 4.0f * length;
    if (fits(lo)) return dir * lo;
    if (!fits(hi)) return dir * hi;
    // Farther always fits better: halve the bracket down to a centimetre.
    while (hi - lo > 0.01f) {
        const float mid = 0.5f * (lo + hi);
        (fits(mid) ? hi : lo) = mid;
    }
    return dir * hi;
}

float CameraPreset::ShakeFactor(float speed) const {
    float range = MaxSpeedForMaxShake - MinSpeedForStartShake;
    // An empty or reversed range becomes a step at the start speed, which avoids dividing by zero.
    if (range <= 0.0f) return speed >= MinSpeedForStartShake ? 1.0f : 0.0f;
    return Mathf::Clamp01((speed - MinSpeedForStartShake) / range);
}

}  // namespace Velk
