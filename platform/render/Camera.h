#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the world. Screen points are pixels from the bottom-left, with
// z the distance in front of the camera.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  // lower renders first
    Rect rect{0, 0, 1, 1};  // normalised viewport
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = -1;

    void SetFieldOfView(float degrees);  // clamped to [1, 179]

    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;  // right-handed GL view (z flipped)
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjection() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
    Ray ViewportPointToRay(Vector3 viewport) const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    static const std::vector<Camera*>& AllCameras();

    void Awake() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};

}  // namespace platform
