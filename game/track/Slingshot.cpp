#include "game/track/Slingshot.h"

#include <algorithm>
#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/screens/AdditiveUI.h"
#include "game/screens/KeyboardHelper.h"
#include "game/screens/UIKit.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/PlayerController.h"
#include "vehicle/camera/CameraController.h"

namespace Game {

using platform::Quaternion;
using platform::Vector3;

Vector3 Slingshot::CradlePosition(Vector3 position, Vector3 forward, Vector3 boxMin, Vector3 boxMax) {
    const Vector3 behind = forward * -1.0f;
    const Vector3 p{std::clamp(behind.x, boxMin.x, boxMax.x), std::clamp(behind.y, boxMin.y, boxMax.y),
                    std::clamp(behind.z, boxMin.z, boxMax.z)};
    return position + p + Vector3{0, 0.5f, 0};
}

void Slingshot::Awake() { Singleton<Slingshot>::Awake(); }

void Slingshot::Start() {
    // The level controller hands the car over when it is activated; a car handed over
    // before this slingshot started is taken at once.
    if (Controller* run = Controller::Instance()) {
        run->OnCarActivated.Subscribe(*this, [this] {
            Controller* r = Controller::Instance();
            UpgradableCarController* car = r ? r->CurrentCar() : nullptr;
            Velk::CarControllerInput* input = nullptr;
            if (Velk::PlayerController* player = r ? r->Player() : nullptr)
                for (const auto& entry : player->InitializeObjects)
                    if ((input = dynamic_cast<Velk::CarControllerInput*>(entry.Get()))) break;
            Init(input, car);
        });
    }
}

void Slingshot::Init(Velk::CarControllerInput* input, UpgradableCarController* car) {
    if (ready_ || !car) return;
    _input = input;
    _car = car;
    if (_base) {
        Vector3 e = _base->Rotation().EulerAngles();
        auto wrap = [](float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); };
        _initialBaseRotation = {wrap(e.x), wrap(e.y), wrap(e.z)};
    }
    StartRoutine(InitRoutine());
}

platform::Routine Slingshot::InitRoutine() {
    co_await platform::NextFrame();
    if (!_car) co_return;
    if (_input) _input->IsControlsActive = false;
    if (auto* rb = _car->RB()) rb->SetIsKinematic(true);
    _car->StartEngine();
    if (_zeroPoint) {
        _car->GetTransform().SetPositionAndRotation(_zeroPoint->Position(),
                                                    Quaternion::LookRotation(_zeroPoint->Forward(), Vector3::up));
    }
    _carStartPosition = _car->GetTransform().Position();
    _camera = platform::Camera::Main();
    PlaceCradle();
    if (auto* cameras = platform::FindObjectOfType<Velk::CameraController>()) cameras->SetSecond3rdPersonCamera();
    ready_ = true;
}

void Slingshot::PlaceCradle() {
    if (!_base || !_car) return;
    const auto& b = _car->Bounds();
    _base->SetPosition(CradlePosition(_car->GetTransform().Position(), _car->GetTransform().Forward(), b.Min(), b.Max()));
}

float Slingshot::PullAxis() const {
    if (autoPull_ >= 0.0f) return autoPull_ > 0.0f ? 1.0f : 0.0f;
    return _input ? _input->SlingshotVertical : 0.0f;
}

float Slingshot::SideAxis() const { return autoPull_ >= 0.0f ? 0.0f : (_input ? _input->SlingshotHorizontal : 0.0f); }

float Slingshot::LaunchSpeed() const { return _maxShootForce * std::clamp(_pull, 0.0f, 1.0f); }

void Slingshot::AutoLaunch(float seconds) {
    if (_isShot) return;
    IsControlsActive = true;  // a driver does not wait for the hint
    if (auto* hint = platform::FindObjectOfType<SlingshotTutorial>(); hint && hint->IsShowing()) hint->Close();
    autoPull_ = std::max(0.01f, seconds);
    StartRoutine(AutoPull(seconds));
}

platform::Routine Slingshot::AutoPull(float seconds) {
    autoPull_ = std::max(0.01f, seconds);
    while (!ready_) co_await platform::NextFrame();
    float held = 0.0f;
    while (held < seconds) {
        held += platform::Time::DeltaTime();
        co_await platform::NextFrame();
    }
    autoPull_ = 0.0f;  // let go
}

void Slingshot::Update() {
    for (auto& rope : _ropes) {
        if (!rope.line || !rope.start || !rope.end) continue;
        const Vector3 a = rope.start->Position(), b = rope.end->Position();
        const Vector3 d = b - a;
        const float len = d.Magnitude();
        rope.line->SetPosition((a + b) * 0.5f);
        if (len > 1e-4f) rope.line->SetRotation(Quaternion::LookRotation(d / len, Vector3::up));
        rope.line->SetLocalScale({1, 1, std::max(0.01f, len)});
    }
    if (_isFinished || !ready_ || !_car) return;
    if (_isShot) {
        if (!_base || !_zeroPoint) {
            _isFinished = true;
            return;
        }
        const auto& b = _car->Bounds();
        const float z = CradlePosition(_car->GetTransform().Position(), _car->GetTransform().Forward(), b.Min(), b.Max()).z;
        const Vector3 zp = _zeroPoint->Position();
        _base->SetPosition({zp.x, zp.y, std::min(zp.z, z)});
        _base->SetRotation(Quaternion::Euler(_initialBaseRotation));
        if ((_base->Position() - zp).SqrMagnitude() < 9.9999994e-11f) _isFinished = true;
        return;
    }
    if ((_input && _input->IsControlsActive) || !IsControlsActive) return;
    const float vertical = PullAxis();
    holding_ = vertical > 0.0f;
    if (vertical > 0.0f) {
        const float dt = platform::Time::DeltaTime();
        const float maxPull = _maxPullTime > 0.0f ? _maxPullTime : 1.0f;
        _pull = std::min(1.0f, _pull + dt / maxPull);
        _sidewaysPull = std::clamp(_sidewaysPull + dt * SideAxis() / maxPull, -1.0f, 1.0f);
        const float s = _sidewaysPull + _sidewaysShakeAmplitude * std::cos(_pull * _t * _sidewaysShakeFrequency);
        const Vector3 p{_carStartPosition.x + _leftRightMaxDistance * s, _carStartPosition.y,
                        _carStartPosition.z - _maxBackwardDistance * _pull *
                                                  (1.0f + _backwardsShakeAmplitude * std::sin(_t * _backwardsShakeFrequency)) *
                                                  (0.25f + 0.25f * std::cos(s))};
        _car->GetTransform().SetPositionAndRotation(p, Quaternion::Euler(0, -_maxRotation * s, 0));
        if (_base) _base->SetRotation(Quaternion::Euler(0, -_maxRotation * s, 0));
        PlaceCradle();
        if (_camera) _camera->fieldOfView = std::max(_minFieldOfView, _camera->fieldOfView - _fovChangeValue);
        _t += dt;
        _isStartedPulling = true;
    } else if (_isStartedPulling) {
        Shoot();
    }
}

void Slingshot::Shoot() {
    if (_isShot) return;
    _isShot = true;
    holding_ = false;
    if (_input) _input->IsControlsActive = true;
    StartRoutine(ShootRoutine());
}

platform::Routine Slingshot::ShootRoutine() {
    if (!_car) co_return;
    if (auto* rb = _car->RB()) rb->SetIsKinematic(false);
    co_await platform::WaitForFixedUpdate();
    if (!_car) co_return;
    if (auto* rb = _car->RB()) rb->SetVelocity(_car->GetTransform().Forward() * LaunchSpeed());
    platform::Log::InfoFormat("[Slingshot] launched at {0} m/s", LaunchSpeed());
    OnShot.Invoke();
}

// ---- the hint ----

bool SlingshotTutorial::IsShowing() const {
    return GetGameObject().ActiveInHierarchy() && _content && _content->ActiveSelf();
}

void SlingshotTutorial::Close() {
    if (Slingshot* s = Slingshot::Instance()) s->IsControlsActive = true;
    GetGameObject().SetActive(false);
}

void SlingshotTutorial::Start() {
    Slingshot* slingshot = Slingshot::Instance();
    if (!slingshot) {
        GetGameObject().SetActive(false);
        return;
    }
    if (_closeButton) _closeButton->onClick.Subscribe(*this, [this] { Close(); });
    if (!SaveController::IsAlreadyShownSlingshotTutorial()) {
        slingshot->IsControlsActive = false;
        if (_content) _content->SetActive(false);
        SaveController::SetIsAlreadyShownSlingshotTutorial(true);
        StartRoutine(ShowAfterKeyboardHint());
        return;
    }
    if (_content) _content->SetActive(false);
    StartRoutine(Reminder());
}

namespace {

// The keyboard hint of the overlay, while it waits to be accepted.
bool KeyboardHintShowing() {
    AdditiveUI* ui = AdditiveUI::Instance();
    return ui && ui->keyboardHelper && ui->keyboardHelper->GetGameObject().ActiveInHierarchy();
}

}  // namespace

// One panel at a time: the slingshot's hint after the keyboard's.
platform::Routine SlingshotTutorial::ShowAfterKeyboardHint() {
    co_await platform::NextFrame();
    while (KeyboardHintShowing()) co_await platform::NextFrame();
    // A driver that launched meanwhile (the autopilot does not wait) needs no how-to.
    if (Slingshot* s = Slingshot::Instance(); s && (s->IsShot() || s->IsHolding())) {
        Close();
        co_return;
    }
    if (_content) _content->SetActive(true);
}

platform::Routine SlingshotTutorial::Reminder() {
    co_await platform::NextFrame();
    float t = _delayBeforeTutorial;
    while (KeyboardHintShowing()) co_await platform::NextFrame();
    while (t > 0.0f) {
        Slingshot* s = Slingshot::Instance();
        const float pull = s && s->Input() ? s->Input()->SlingshotVertical : 0.0f;
        if (pull != 0.0f || (s && (s->IsHolding() || s->IsShot()))) {
            GetGameObject().SetActive(false);
            co_return;
        }
        t -= platform::Time::DeltaTime();
        co_await platform::NextFrame();
    }
    if (Slingshot* s = Slingshot::Instance()) s->IsControlsActive = false;
    if (_content) _content->SetActive(true);
}

// ---- building ----

namespace {

platform::GameObject& Bar(const char* name, platform::Transform* parent, Vector3 at, Vector3 size,
                          const std::shared_ptr<platform::Material>& paint) {
    auto& o = platform::GameObject::Create(name, parent);
    o.GetTransform().SetPosition(at);
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube(size));
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(paint);
    return o;
}

}  // namespace

Slingshot& BuildSlingshot(platform::Transform* parent, Vector3 zeroPoint, float maxShootForce) {
    auto wood = platform::Material::Create(platform::ShaderKind::Lit, {0.45f, 0.3f, 0.18f, 1}, "Slingshot wood");
    auto band = platform::Material::Create(platform::ShaderKind::Lit, {0.9f, 0.2f, 0.15f, 1}, "Slingshot band");
    auto& root = platform::GameObject::Create("Slingshot", parent);
    auto& zero = platform::GameObject::Create("Slingshot rest point", &root.GetTransform());
    zero.GetTransform().SetPositionAndRotation(zeroPoint, Quaternion::identity);
    auto& cradle = Bar("Slingshot cradle", &root.GetTransform(), zeroPoint + Vector3{0, 0.5f, -1}, {2.2f, 0.5f, 0.3f}, wood);
    auto& s = root.AddComponent<Slingshot>();
    s._zeroPoint = &zero.GetTransform();
    s._base = &cradle.GetTransform();
    s._maxShootForce = maxShootForce;
    s._fovChangeValue = 0.05f;
    for (float side : {-1.0f, 1.0f}) {
        Bar("Slingshot post", &root.GetTransform(), zeroPoint + Vector3{side * 2.6f, 1.1f, 1.5f}, {0.35f, 2.2f, 0.35f}, wood);
        auto& top = platform::GameObject::Create("Band anchor", &root.GetTransform());
        top.GetTransform().SetPosition(zeroPoint + Vector3{side * 2.6f, 1.9f, 1.5f});
        auto& end = platform::GameObject::Create("Band end", &cradle.GetTransform());
        end.GetTransform().SetLocalPosition({side * 1.1f, 0, 0});
        auto& line = Bar("Slingshot band", &root.GetTransform(), zeroPoint, {0.09f, 0.09f, 1.0f}, band);
        s._ropes.push_back({&line.GetTransform(), &top.GetTransform(), &end.GetTransform()});
    }

    // The hint, on its own canvas over the overlay.
    platform::RectTransform& canvas = UIKit::Canvas("Slingshot hint", 13);
    auto& tutorial = canvas.GetGameObject().AddComponent<SlingshotTutorial>();
    platform::Image& panel = UIKit::Panel(canvas, "Slingshot hint panel", {0.08f, 0.1f, 0.16f, 0.88f});
    UIKit::Place(panel.GetRectTransform(), {0.5f, 0.5f}, {0, -120}, {700, 220});
    platform::Text& text = UIKit::Label(panel.GetRectTransform(), "Slingshot how-to", "slingshot.hint", 28);
    UIKit::Place(text.GetRectTransform(), {0.5f, 0.5f}, {0, 36}, {660, 120});
    platform::Button& close = UIKit::Button(panel.GetRectTransform(), "Close hint", "slingshot.hint.close", {0.2f, 0.45f, 0.85f, 1});
    UIKit::Place(UIKit::Rect(close), {0.5f, 0}, {0, 20}, {220, 60});
    tutorial._closeButton = &close;
    tutorial._content = &panel.GetGameObject();
    return s;
}

}  // namespace Game
