#include "game/track/LevelProps.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "progress/FlagController.h"
#include "game/level/run/Controller.h"
#include "game/screens/UIKit.h"
#include "game/track/Sparks.h"
#include "kit/Analytics.h"
#include "kit/advertisement/AdController.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleController.h"
#include "vehicle/damage/DamageableObject.h"

namespace Game {

using platform::GameObject;
using platform::Vector3;

// ---- water ----

namespace {

platform::Rigidbody* BodyOf(platform::Collider& c) { return c.AttachedRigidbody(); }

}  // namespace

void WaterBuoyancy::OnTriggerEnter(platform::Collider& other) {
    platform::Rigidbody* rb = BodyOf(other);
    if (!rb) return;
    inside_.emplace_back(&other);
    const bool cached = std::any_of(rbAndDragCache.begin(), rbAndDragCache.end(),
                                    [rb](const RbDrag& e) { return e.rb.Get() == rb; });
    if (!cached) {
        rbAndDragCache.emplace_back(rb, rb->Drag(), rb->AngularDrag());
        OnSplash.Invoke(other.GetTransform().Position());
    }
    rb->SetDrag(drag);
    rb->SetAngularDrag(angularDrag);
}

void WaterBuoyancy::OnTriggerExit(platform::Collider& other) {
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [&other](const platform::Ref<platform::Collider>& c) { return !c || c.Get() == &other; }),
                  inside_.end());
    platform::Rigidbody* rb = BodyOf(other);
    if (!rb) return;
    auto it = std::find_if(rbAndDragCache.begin(), rbAndDragCache.end(), [rb](const RbDrag& e) { return e.rb.Get() == rb; });
    if (it == rbAndDragCache.end()) return;
    rb->SetDrag(it->drag);
    rb->SetAngularDrag(it->angularDrag);
    rbAndDragCache.erase(it);
}

void WaterBuoyancy::FixedUpdate() {
    // A body's engine drowns while it is under the surface: the engine is a
    // part of the car without a collider of its own, so each body in the water
    // is asked for it.
    rbAndDragCache.erase(std::remove_if(rbAndDragCache.begin(), rbAndDragCache.end(), [](const RbDrag& e) { return !e.rb; }),
                         rbAndDragCache.end());
    const float h = platform::Time::FixedDeltaTime();
    for (const RbDrag& e : rbAndDragCache) {
        for (auto* part : e.rb->GetComponentsInChildren<Velk::DamageableObject>()) {
            if (!part->CompareTag("EngineDamageableObject") || part->Health <= 0.0f) continue;
            if (part->GetTransform().Position().y > surfaceY) continue;
            part->SetDamage(std::min(part->Health, engineDamagePerSecond * h));
        }
    }
}

// ---- train ----

void TrainTweener::Start() {
    Velk::MovingObstacles::Add(*this);
    StartRoutine(Shuttle());
}

bool TrainTweener::Where(Velk::MovingBox& out) const {
    if (!trainPrefab || !IsActiveAndEnabled()) return false;
    out = {trainPrefab->Position() + bodyCentre, bodyHalfSize, velocity_};
    return true;
}

void TrainTweener::OnCollisionEnter(const platform::Collision& collision) {
    const platform::Rigidbody* body = collision.rigidbody.Get();
    if (!body || !body->GetComponent<Velk::VehicleController>()) return;
    // One knock touches with several of the car's colliders: one hit a second per car.
    const double now = platform::Time::GameTime();
    std::erase_if(recentHits_, [&](const RecentHit& h) { return !h.body || now - h.at > 1.0; });
    for (const RecentHit& h : recentHits_)
        if (h.body.Get() == body) return;
    recentHits_.push_back({body, now});
    ++carHits_;
    static const bool trace = std::getenv("CRUMPLE_LEVEL_TRACE") != nullptr;
    if (trace)
        std::printf("  train at x %6.2f hit by %s at %.1f m/s\n", trainPrefab ? trainPrefab->Position().x : 0.0f,
                    body->GetGameObject().Name().c_str(), collision.relativeVelocity.Magnitude());
}

void TrainTweener::Place(Vector3 p) {
    if (trainPrefab) trainPrefab->SetPosition(p);
}

bool TrainTweener::StepToward(Vector3 to) {
    if (!trainPrefab) return true;
    const Vector3 at = trainPrefab->Position();
    const Vector3 left = to - at;
    const float step = std::max(0.0f, speed) * platform::Time::DeltaTime();
    Place(left.Magnitude() <= step ? to : at + left.Normalized() * step);
    const bool there = (trainPrefab->Position() - to).Magnitude() <= 0.01f;
    velocity_ = there ? Vector3::zero : left.Normalized() * std::max(0.0f, speed);
    return there;
}

bool TrainTweener::CarIsNear() const {
    if (!startPoint) return false;
    const platform::Transform* car = watch.Get();
    if (!car) {
        Controller* run = Controller::Instance();
        UpgradableCarController* player = run ? run->CurrentCar() : nullptr;
        car = player ? &player->GetTransform() : nullptr;
    }
    return car && car->Position().z >= startPoint->Position().z - setOffDistance;
}

platform::Routine TrainTweener::Shuttle() {
    if (!trainPrefab || !startPoint || !endPoint) co_return;
    Place(startPoint->Position());
    if (setOffDistance > 0.0f) {
        while (trainPrefab && !CarIsNear()) co_await platform::NextFrame();
    } else {
        co_await platform::WaitForSeconds(delay);
    }
    setOff_ = true;
    // There and back along the rails: never put back at the start in one jump.
    for (bool out = true; trainPrefab && startPoint && endPoint; out = !out) {
        while (trainPrefab && startPoint && endPoint && !StepToward((out ? endPoint : startPoint)->Position()))
            co_await platform::NextFrame();
        ++trips_;
        // A frame at least, so no delay and no way to go cannot spin in one frame.
        if (delay > 0.0f) co_await platform::WaitForSeconds(delay);
        else co_await platform::NextFrame();
    }
}

// ---- spinning, labels, mannequins ----

void Rotate::Update() { GetTransform().Rotate(rotationSpeed, platform::Space::Self); }

std::string PerekladinaText::Label(float y, float offset, const std::string& unitKey) {
    const std::string unit = platform::Localization::Translate(unitKey, unitKey);
    const float v = y + offset;
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", std::isfinite(v) ? static_cast<double>(v) : 0.0);
    return std::string(number) + " " + unit;
}

void PerekladinaText::Start() {
    const std::string text = Label(GetTransform().Position().y, _offset, _meterTranslationText);
    Sparks::SetLabel(GetGameObject(), text);
}

GameObject& AddCrossbarLabel(GameObject& bar, float clearance) {
    // Above the bar and a little toward the driver, so it reads against the board.
    constexpr float kAbove = 0.78f, kToward = -0.2f;
    const Vector3 barCenter = bar.GetTransform().Position();
    auto& board = GameObject::Create("Crossbar height board", &bar.GetTransform());
    board.GetTransform().SetLocalPosition({0, kAbove, kToward + 0.06f});
    board.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube({3.0f, 1.05f, 0.05f}));
    auto paint = platform::Material::Create(platform::ShaderKind::Lit, {0.1f, 0.1f, 0.12f, 1}, "Crossbar height board");
    board.AddComponent<platform::MeshRenderer>().SetSharedMaterial(paint);
    auto& label = GameObject::Create("Crossbar height", &bar.GetTransform());
    label.GetTransform().SetLocalPosition({0, kAbove, kToward});
    Sparks::AddLabel(label, 0.95f, {1.0f, 0.86f, 0.15f, 1});
    auto& text = label.AddComponent<PerekladinaText>();
    // The label's height less this is the clearance, whatever the bar's size.
    text._offset = clearance - (barCenter.y + kAbove);
    return label;
}

void Mannequin::Start() {
    if (!FlagController::SpawnMannequin()) platform::Object::Destroy(&GetGameObject());
}

// ---- infinite health offer ----

void InfiniteHpReward::Start() {
    if (!FlagController::DoShowInfiniteHpReward()) {
        platform::Object::Destroy(&GetGameObject());
        return;
    }
    if (_button) _button->onClick.Subscribe(*this, [this] { Ask(); });
    StartRoutine(Countdown());
}

void InfiniteHpReward::Ask() {
    if (asked_ || granted_) return;
    asked_ = true;
    platform::Ref<InfiniteHpReward> self = this;
    const bool shown = RuvuveroderadUra::Advertisement::AdController::ShowReward(
        [self] {
            if (self) self->Grant();
        },
        "");
    // Refused (nothing loaded, no network): the offer can be tapped again.
    if (!shown) asked_ = false;
}

void InfiniteHpReward::Grant() {
    // A reward raised twice, or after the offer ran out, pays once.
    if (granted_) return;
    granted_ = true;
    Controller* run = Controller::Instance();
    if (UpgradableCarController* car = run ? run->CurrentCar() : nullptr) car->SetIsInfiniteHp(true);
    RuvuveroderadUra::Analytics::ReportEvent("ads:rev_rewarded", {{"placement", "infinite_hp"}});
    platform::Object::Destroy(&GetGameObject());
}

InfiniteHpReward& BuildInfiniteHpOffer() {
    platform::RectTransform& canvas = UIKit::Canvas("Infinite health offer", 11);
    auto& offer = canvas.GetGameObject().AddComponent<InfiniteHpReward>();
    platform::Button& button = UIKit::Button(canvas, "Infinite health", "offer.infinite_hp", {0.15f, 0.6f, 0.3f, 1});
    UIKit::Place(UIKit::Rect(button), {0, 0.5f}, {24, 0}, {300, 70});
    platform::Text& counter = UIKit::Label(UIKit::Rect(button), "Offer seconds left", "", 26, platform::TextAnchor::UpperRight);
    UIKit::Place(counter.GetRectTransform(), {1, 1}, {-8, 30}, {60, 30});
    offer._button = &button;
    offer._counterText = &counter;
    return offer;
}

platform::Routine InfiniteHpReward::Countdown() {
    _timer = _timeToHide;
    while (_timer > 0) {
        if (_counterText) _counterText->SetText(std::to_string(_timer));
        co_await platform::WaitForSeconds(1.0f);
        --_timer;
    }
    platform::Object::Destroy(&GetGameObject());
}

}  // namespace Game

namespace Quellin {

void Spring::Update(float dt) {
    const float x = _value, v = _velocity, xt = _target;
    if (_isFinished || (std::fabs(v) < _epsilon && std::fabs(xt - x) < _epsilon)) {
        _value = _target;
        _velocity = 0.0f;
        _isFinished = true;
        return;
    }
    const float w = 2.0f * platform::Mathf::PI * _frequency;
    const float f = 1.0f + 2.0f * dt * _damping * w;
    const float a = w * w * dt * dt;
    const float denom = f + a;
    const float b = denom != 0.0f ? 1.0f / denom : 0.0f;
    _velocity = (v + w * w * dt * (xt - x)) * b;
    _value = (x * f + v * dt + xt * a) * b;
}

}  // namespace Quellin
