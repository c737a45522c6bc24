/*
 * Converts points between world, viewport and screen space, and keeps the list of cameras that
 * have woken. Going to the screen, a point passes through the view and projection matrices to
 * viewport coordinates and then into pixels. The way back rebuilds the point from the field of
 * view or orthographic size without inverting a matrix. Both directions depend on the pixel
 * rectangle, so results change with the screen size as well as with the camera's settings.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> r;
    return r;
}
}  // namespace

void Screen::SetSize(int w, int h) {
    if (w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
}

Camera::Camera() = default;
// Unregisters even when OnDestroy was not called earlier; registered_ turns a second call into a
// no-op, so no destroyed camera stays in the list.
Camera::~Camera() { OnDestroy(); }
void Camera::Awake() {
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}
void Camera::OnDestroy() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}
const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

// List order is Awake order, so the earliest woken match wins.
Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    if (!(degrees == degrees)) return;  // NaN keeps the old value
    fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Clamping the edges rather than the size cuts off just the part outside the screen: x 0.75
    // with width 0.5 on an 800-pixel screen gives left 600 and width 200.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}
int Camera::PixelWidth() const { return static_cast<int>(PixelRect().width); }
int Camera::PixelHeight() const { return static_cast<int>(PixelRect().height); }
float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Unit scale keeps the object's own scale out of the view.
    Matrix4x4 world = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::one);
    return Matrix4x4::Scale({1, 1, -1}) * world.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), Aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Matrix4x4 v = WorldToCameraMatrix();
    Vector4 viewPos = v * Vector4{p.x, p.y, p.z, 1};
    Vector4 clip = ProjectionMatrix() * viewPos;
    // Keeps the division finite when the point lies in the camera's own plane.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -viewPos.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    Vector3 vp = WorldToViewportPoint(p);
    Rect r = PixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * Aspect(), ny * orthographicSize, vp.z};
    } else {
        float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        // At a 90 degree field of view t is 1, so the top edge at depth 10 lies 10 units above the
        // axis.
        local = {nx * t * Aspect() * vp.z, ny * t * vp.z, vp.z};
    }
    const Transform& tr = GetTransform();
    return tr.Position() + tr.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    Rect r = PixelRect();
    float vx = r.width > 0 ? (s.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0 ? (s.y - r.y) / r.height : 0.0f;
    return ViewportToWorldPoint({vx, vy, s.z});
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    const float n = std::max(nearClipPlane, 1e-4f);
    Vector3 a = ViewportToWorldPoint({vp.x, vp.y, n});
    if (orthographic) return Ray(a, GetTransform().Forward());
    // The second point lies one unit deeper, so the difference runs along the line of sight
    // through the viewport point.
    Vector3 b = ViewportToWorldPoint({vp.x, vp.y, n + 1.0f});
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    Rect r = PixelRect();
    float vx = r.width > 0 ? (s.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0 ? (s.y - r.y) / r.height : 0.0f;
    return ViewportPointToRay({vx, vy, 0});
}

}  // namespace platform
