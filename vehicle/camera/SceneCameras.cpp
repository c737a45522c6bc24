#include "vehicle/camera/SceneCameras.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UISystem.h"
#include "vehicle/VehicleController.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

using namespace platform;

// --- CameraScroll ----------------------------------------------------------

void CameraScroll::Start() {
    _t = _delayBeforeAutoScroll;
    _screenWidthFactor = Screen::Width() > 0 ? 1920.0f / static_cast<float>(Screen::Width()) : 1.0f;
}

CameraScroll::Drag CameraScroll::ReadInput() const {
    Drag d;
    const float dt = Time::DeltaTime();
    if (Input::TouchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        d.began = t.phase == TouchPhase::Began && !EventSystem::IsPointerOverGameObject(t.fingerId);
        d.held = t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        d.ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        d.deltaX = t.phase == TouchPhase::Moved ? t.deltaPosition.x * 4.0f : 0.0f;
        return d;
    }
    d.began = Input::GetMouseButtonDown(0) && !EventSystem::IsPointerOverGameObject();
    d.held = Input::GetMouseButton(0);
    d.ended = Input::GetMouseButtonUp(0);
    const float axis = Input::HasAxis("Mouse X") ? Input::GetAxis("Mouse X") : Input::MouseDelta().x;
    d.deltaX = dt > 0.0f ? axis / dt : 0.0f;
    return d;
}

void CameraScroll::Update() { Advance(Time::DeltaTime(), ReadInput()); }

void CameraScroll::Turn(float degrees) {
    if (!std::isfinite(degrees)) return;
    GetTransform().Rotate(Vector3{0, degrees, 0}, Space::World);
}

void CameraScroll::Advance(float dt, const Drag& in) {
    if (!(dt > 0.0f)) return;
    _screenWidthFactor = Screen::Width() > 0 ? 1920.0f / static_cast<float>(Screen::Width()) : 1.0f;
    if (in.began) _isDragging = true;
    if (_isDragging && in.held) _deltaX = in.deltaX;
    if (_isDragging && in.ended) {
        _isDragging = false;
        _deltaX = 0.0f;
        _t = 0.0f;
    }
    // The drag's spin running out.
    if (_t < 0.0f) {
        _t -= dt;
        if (_t > -1.0f && std::abs(_deltaX) < 0.1f) {
            _currentSpeedFactor = Mathf::Lerp(_currentSpeedFactor, 0.0f, Mathf::Clamp(dt * 5.0f, 0.0f, 1.0f));
            Turn(_autoScrollSpeed * dt * _currentSpeedFactor);
        }
    }
    if (_isDragging) {
        if (_t > 0.0f) _t = -dt;
        Turn(_deltaX * _scrollSensitivity * _screenWidthFactor * dt);
    } else {
        _deltaX = 0.0f;
        _t += dt;
        if (_t > _delayBeforeAutoScroll) {
            _currentSpeedFactor = Mathf::Lerp(_currentSpeedFactor, 1.0f, Mathf::Clamp(dt * 4.0f, 0.0f, 1.0f));
            Turn(_autoScrollSpeed * dt * _currentSpeedFactor);
        }
    }
}

// --- CarSelectorCamera -----------------------------------------------------

void CarSelectorCamera::LateUpdate() {
    Transform* car = findCar ? findCar() : nullptr;
    if (!car) return;
    GetTransform().SetPosition(car->Position());
    const float shift = viewShift ? viewShift->LocalPosition().x : 0.0f;
    if (cam) cam->LookAt(car->Position() + lookAtOffset + GetTransform().Right() * shift);
}

// --- CameraAspectRatioFitter -----------------------------------------------

std::vector<CameraSettings> CameraAspectRatioFitter::Presets(float fov16x9, float viewportX) {
    // The same horizontal view at another aspect: tan(v/2) = tan(h/2) / aspect.
    const float wide = 16.0f / 9.0f;
    const float tanHalfH = std::tan(0.5f * fov16x9 * Mathf::Deg2Rad) * wide;
    auto at = [&](float aspect, float share) {
        CameraSettings s;
        s.AspectRatio = aspect;
        s.Fov = 2.0f * std::atan(tanHalfH / aspect) * Mathf::Rad2Deg;
        s.ViewportX = viewportX * share;
        return s;
    };
    // The phone keeps the 16:9 height (a wider view), the tablet its width (a taller one).
    CameraSettings phone = at(19.5f / 9.0f, 1.0f);
    phone.Fov = fov16x9;
    return {at(wide, 1.0f), phone, at(4.0f / 3.0f, 0.6f)};
}

int CameraAspectRatioFitter::Choose(const std::vector<CameraSettings>& settings, float aspect) {
    int best = -1;
    float bestOff = 0.0f;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const float off = std::abs(aspect - settings[i].AspectRatio);
        if (best < 0 || off < bestOff) {
            best = static_cast<int>(i);
            bestOff = off;
        }
    }
    return best;
}

int CameraAspectRatioFitter::Apply() {
    const float h = static_cast<float>(Screen::Height());
    if (!(h > 0.0f)) return -1;
    const int i = Choose(_settings, static_cast<float>(Screen::Width()) / h);
    if (i < 0) return -1;
    const CameraSettings& s = _settings[static_cast<std::size_t>(i)];
    if (_mainCamera) _mainCamera->SetFieldOfView(s.Fov);
    if (_quad) _quad->SetLocalPosition({s.ViewportX, 0, 1});
    if (_orthographicCamera) _orthographicCamera->orthographicSize = s.OrthographicSize;
    return i;
}

// --- CinematicCamera -------------------------------------------------------

void CinematicCamera::OnEnable() {
    t_ = 0.0f;
    if (!mainCamera) return;
    from_ = mainCamera->GetTransform().Position();
    localPosition_ = mainCamera->GetTransform().LocalPosition();
    localRotation_ = mainCamera->GetTransform().LocalRotation();
    previousFov_ = mainCamera->fieldOfView;
    holding_ = true;
}

void CinematicCamera::OnDisable() {
    // Only a pose taken when the view was handed over is given back.
    if (!mainCamera || !holding_) return;
    holding_ = false;
    mainCamera->SetFieldOfView(previousFov_);
    mainCamera->GetTransform().SetLocalPosition(localPosition_);
    mainCamera->GetTransform().SetLocalRotation(localRotation_);
}

void CinematicCamera::LateUpdate() {
    if (!mainCamera || !holding_) return;
    Transform& view = mainCamera->GetTransform();
    t_ += Time::DeltaTime();
    const float k = blendTime > 0.0f ? Mathf::SmoothStep(0.0f, 1.0f, Mathf::Clamp01(t_ / blendTime)) : 1.0f;
    view.SetPosition(Vector3::Lerp(from_, position, k));
    // `fov` is for 16:9; a tablet gets the same width of view.
    float target = fov;
    const auto presets = CameraAspectRatioFitter::Presets(fov);
    if (Screen::Height() > 0) {
        const int i = CameraAspectRatioFitter::Choose(presets, static_cast<float>(Screen::Width()) / Screen::Height());
        if (i >= 0) target = presets[static_cast<std::size_t>(i)].Fov;
    }
    mainCamera->SetFieldOfView(Mathf::Lerp(previousFov_, target, k));
    if (lookAt) view.LookAt(lookAt->Position() + Vector3{0, 0.8f, 0});
}

// --- CameraSwitcher --------------------------------------------------------

void CameraSwitcher::OnTriggerEnter(Collider& other) {
    // Our cars carry no damageable part on their body colliders, so the car
    // the collider belongs to is what counts.
    auto* vehicle = other.GetComponentInParent<Velk::VehicleController>();
    if (!vehicle) return;
    auto* damage = other.GetComponentInParent<Velk::VehicleDamageController>();
    if (vehicle->CompareTag("Bot")) {
        if (damage) damage->DamageFactor = 0.0f;
        return;
    }
    if (damage) damage->DamageFactor = 2.0f;
    if (taken_) return;
    Log::InfoFormat("[CameraSwitcher] {0} took the cinematic camera", vehicle->GetGameObject().Name());
    taken_ = true;
    held_ = 0.0f;
    if (onTakeOver) onTakeOver();
    if (chaseCamera) chaseCamera->SetEnabled(false);
    if (cinematicCamera) {
        if (!cinematicCamera->lookAt) cinematicCamera->lookAt = &vehicle->GetTransform();
        cinematicCamera->SetEnabled(true);
    }
}

void CameraSwitcher::Update() {
    if (!taken_ || !(holdSeconds > 0.0f)) return;
    held_ += Time::DeltaTime();
    if (held_ >= holdSeconds) HandBack();
}

void CameraSwitcher::HandBack() {
    if (!taken_) return;
    taken_ = false;
    if (cinematicCamera) cinematicCamera->SetEnabled(false);
    if (chaseCamera) chaseCamera->SetEnabled(true);
}

}  // namespace Game
