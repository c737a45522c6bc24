#include "game/track/Coins.h"
#include "game/track/Sparks.h"

#include <algorithm>
#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "game/economy/Wallet.h"
#include "game/level/run/Controller.h"
#include "game/screens/CoinIcon.h"
#include "game/screens/MoneyView.h"
#include "game/screens/OverlayLayout.h"
#include "game/screens/UIKit.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Game {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

float EaseOutCubic(float u) {
    const float v = 1.0f - platform::Mathf::Clamp01(u);
    return 1.0f - v * v * v;
}

constexpr float kGravity = 9.81f;

}  // namespace

// ---- world coin ----

platform::Template Coin::MakeTemplate() {
    return {"Coin", [](platform::GameObject& root) {
                static const auto mesh = platform::Mesh::CreateCylinder(0.45f, 0.1f, 24);
                static const auto gold = [] {
                    auto m = platform::Material::Create(platform::ShaderKind::Lit, {1.0f, 0.78f, 0.12f, 1}, "Coin gold");
                    m->smoothness = 0.8f;
                    return m;
                }();
                const int layer = platform::Layers::NameToLayer("Coin");
                if (layer >= 0) root.SetLayer(layer);
                root.SetTag("Coin");
                // The disc stands on its edge, facing along the road.
                auto& disc = platform::GameObject::Create("Coin disc", &root.GetTransform());
                disc.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
                disc.AddComponent<platform::MeshFilter>().SetSharedMesh(mesh);
                auto& r = disc.AddComponent<platform::MeshRenderer>();
                r.SetSharedMaterial(gold);
                // Its shadow on the road shows where it stands.
                r.castShadows = true;
                if (layer >= 0) disc.SetLayer(layer);
                // Generous: a coin is taken by a car passing close, not only by a direct hit.
                auto& pickUp = root.AddComponent<platform::SphereCollider>();
                pickUp.SetRadius(1.1f);
                pickUp.SetIsTrigger(true);
                root.AddComponent<Coin>();
            }};
}

void Coin::Activate() { GetGameObject().SetActive(true); }

void Coin::Reset() {
    _isBeingCollected = false;
    ticket_ = 0;
    elapsed_ = 0.0f;
    thrown_ = false;
    throwVelocity_ = Vector3::zero;
    if (auto* trigger = GetComponent<platform::SphereCollider>()) trigger->SetEnabled(true);
    GetTransform().SetLocalScale(Vector3::one);
    GetGameObject().SetActive(false);
}

void Coin::Throw(Vector3 velocity, float restY) {
    throwVelocity_ = velocity;
    restY_ = restY;
    thrown_ = true;
}

void Coin::OnTriggerEnter(platform::Collider& other) {
    if (_isBeingCollected || !CoinsController::IsPlayerCar(other)) return;
    Collect();
}

void Coin::Collect() {
    if (_isBeingCollected) return;
    CoinsController* coins = CoinsController::Instance();
    if (!coins || coins->RunOver()) return;
    _isBeingCollected = true;
    ticket_ = coins->Collected(_value);
    // Its trigger would only report the car again and again during the flight.
    if (auto* trigger = GetComponent<platform::SphereCollider>()) trigger->SetEnabled(false);
    elapsed_ = 0.0f;
    start_ = GetTransform().Position();
    startRotation_ = GetTransform().Rotation();
    Vector3 axis = platform::Random::InsideUnitSphere();
    spinAxis_ = axis.Magnitude() > 1e-3f ? axis.Normalized() : Vector3{0, 1, 0};
    thrown_ = false;
}

void Coin::Update() {
    const float dt = platform::Time::DeltaTime();
    auto& t = GetTransform();
    if (!_isBeingCollected) {
        if (thrown_) {
            Vector3 p = t.Position() + throwVelocity_ * dt;
            throwVelocity_.y -= kGravity * dt;
            if (p.y <= restY_ && throwVelocity_.y < 0.0f) {
                p.y = restY_;
                thrown_ = false;
            }
            t.SetPosition(p);
        }
        t.Rotate(Vector3{0, _idleSpin * dt, 0}, platform::Space::World);
        return;
    }
    const platform::Transform* car = CoinsController::CarTransform();
    CoinsController* coins = CoinsController::Instance();
    if (elapsed_ >= _flightDuration || !car) {
        if (coins) coins->AddCoinFromScreen(*this, ticket_);
        return;
    }
    const float u = _flightDuration > 0.0f ? elapsed_ / _flightDuration : 1.0f;
    const Vector3 target = car->Position() + Vector3{0, 0.8f, 0};
    t.SetPosition(start_ + (target - start_) * platform::Mathf::Clamp01(u));
    // Two full turns about a random axis and down to half size, easing out.
    const float e = EaseOutCubic(u);
    t.SetRotation(Quaternion::AngleAxis(720.0f * e, spinAxis_) * startRotation_);
    const float s = 1.0f - 0.5f * e;
    t.SetLocalScale({s, s, s});
    elapsed_ += dt;
}

// ---- screen coin ----

void UICoin::Activate() { GetGameObject().SetActive(true); }

void UICoin::Reset() {
    _t = 0.0f;
    _isMoving = false;
    ticket_ = 0;
    _targetTransform = nullptr;
    GetTransform().SetLocalScale(Vector3::one);
    OnMovementFinished.Clear();
    GetGameObject().SetActive(false);
}

void UICoin::MoveTo(platform::RectTransform& target, std::uint64_t ticket) {
    if (_isMoving) return;
    _t = 0.0f;
    _isMoving = true;
    ticket_ = ticket;
    auto* rt = GetComponent<platform::RectTransform>();
    _startPosition = rt ? Vector3{rt->AnchoredPosition().x, rt->AnchoredPosition().y, 0} : Vector3::zero;
    _targetTransform = &target;
}

void UICoin::Update() {
    if (!_isMoving) return;
    auto* rt = GetComponent<platform::RectTransform>();
    const float u = _duration > 0.0f ? _t / _duration : 1.0f;
    if (u >= 1.0f || !rt || !_targetTransform) {
        _isMoving = false;
        OnMovementFinished.Invoke();
        if (CoinsController* coins = CoinsController::Instance()) {
            coins->Credit(ticket_);
            coins->ReturnUICoin(*this);
        }
        return;
    }
    Vector2 end{_startPosition.x, _startPosition.y};
    if (auto* layer = rt->ParentRect()) {
        const Vector3 w = _targetTransform->WorldPosition();
        end = layer->ScreenToLocal({w.x, w.y});
    }
    const float k = platform::Mathf::Clamp01(u);
    rt->SetAnchoredPosition({_startPosition.x + (end.x - _startPosition.x) * k,
                             _startPosition.y + (end.y - _startPosition.y) * k});
    const float s = 1.0f - 0.5f * EaseOutCubic(u);
    GetTransform().SetLocalScale({s, s, s});
    _t += platform::Time::DeltaTime();
}

// ---- controller ----

void CoinsController::Awake() {
    Singleton<CoinsController>::Awake();
    // The counter the coins fly to, over the overlay: the overlay itself closes
    // before the finish scene, while a coin may still be in the air.
    platform::RectTransform& canvas = UIKit::Canvas("Track coins", 12);
    canvas_ = &canvas;
    // Under the overlay's score bar, in the same inset from the screen's edges.
    MoneyView& counter = MoneyView::Build(OverlayLayout::SafeArea(canvas), "Coin counter");
    UIKit::Place(platform::RectOf(counter.GetGameObject()), {0.5f, 1}, {0, -OverlayLayout::kCoinCounterTop},
                 {OverlayLayout::kCoinCounterWidth, OverlayLayout::kCoinCounterHeight});
    counter_ = &counter;
    counterIcon_ = counter.icon;

    burst_ = &Sparks::Make(GetTransform(), "Coin burst", {1.0f, 0.85f, 0.25f, 1}, 6.0f, 0.18f);
}

void CoinsController::BurstAt(Vector3 point) {
    if (!burst_) return;
    Sparks::Fire(*burst_, point, 30);
}

void CoinsController::Start() {
    coins_.SetPrefab(Coin::MakeTemplate());
    coins_.SetStartCount(placements.size() + static_cast<std::size_t>(std::max(0, burstReserve)));
    coins_.SetMaxCount(coins_.StartCount() + 256);
    coins_.Warm(&GetTransform());
    uiCoins_.SetPrefab({"Screen coin", [](platform::GameObject& root) {
                            platform::RectTransform& rt = platform::RectOf(root);
                            rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                            rt.SetSizeDelta({44, 44});
                            auto& img = root.AddComponent<platform::Image>();
                            img.sprite = CoinIcon::Sprite();
                            img.preserveAspect = true;
                            img.raycastTarget = false;
                            root.AddComponent<UICoin>();
                        }});
    uiCoins_.SetStartCount(static_cast<std::size_t>(std::max(0, uiCoinReserve)));
    uiCoins_.SetMaxCount(uiCoins_.StartCount() + 256);
    uiCoins_.Warm(canvas_ ? &canvas_->GetTransform() : nullptr);
    // Each a quarter turn on from the one before: a row seen from behind shows
    // some faces, not every coin edge-on at once.
    float turn = 0.0f;
    for (const Vector3& at : placements) {
        SpawnCoin(at, Quaternion::Euler(0, turn, 0));
        turn = std::fmod(turn + 45.0f, 180.0f);
    }
    Subscribe();
}

void CoinsController::Subscribe() {
    if (subscribed_) return;
    Controller* run = Controller::Instance();
    if (!run) return;
    subscribed_ = true;
    run->OnLevelCompleted.Subscribe(*this, [this] { Settle(); });
    run->OnFinishClicked.Subscribe(*this, [this] { Settle(); });
}

void CoinsController::OnDestroy() { Settle(); }

Coin* CoinsController::SpawnCoin(Vector3 position, Quaternion rotation) { return coins_.Spawn(position, rotation); }

void CoinsController::ReturnCoin(Coin& coin) { coins_.Return(&coin); }

void CoinsController::ReturnUICoin(UICoin& coin) { uiCoins_.Return(&coin); }

std::uint64_t CoinsController::Collected(int value) {
    ++coinsPicked_;
    const std::uint64_t ticket = nextTicket_++;
    owed_[ticket] = std::max(0, value);
    return ticket;
}

bool CoinsController::Credit(std::uint64_t ticket) {
    auto it = owed_.find(ticket);
    if (it == owed_.end()) return false;
    const int value = it->second;
    owed_.erase(it);
    credited_ += value;
    totalCredited_ += value;
    Wallet::AddMoney(value);
    return true;
}

int CoinsController::CoinsOwed() const {
    int sum = 0;
    for (const auto& [ticket, value] : owed_) sum += value;
    return sum;
}

void CoinsController::Settle() {
    runOver_ = true;
    while (!owed_.empty()) Credit(owed_.begin()->first);
    if (canvas_) canvas_->GetGameObject().SetActive(false);
}

void CoinsController::AddCoinFromScreen(Coin& coin, std::uint64_t ticket) {
    const Vector3 world = coin.GetTransform().Position();
    coins_.Return(&coin);
    platform::Camera* camera = platform::Camera::Main();
    if (runOver_ || !camera || !canvas_ || !counterIcon_ || !canvas_->GetGameObject().ActiveInHierarchy()) {
        Credit(ticket);
        return;
    }
    const Vector3 s = camera->WorldToScreenPoint(world);
    UICoin* ui = s.z > 0.0f && std::isfinite(s.x) && std::isfinite(s.y) ? uiCoins_.Spawn(Vector3::zero, Quaternion::identity)
                                                                       : nullptr;
    if (!ui) {
        Credit(ticket);
        return;
    }
    const float dx = static_cast<float>(platform::Random::Range(-100, 100));
    const float dy = static_cast<float>(platform::Random::Range(-100, 100));
    auto* rt = ui->GetComponent<platform::RectTransform>();
    if (rt) rt->SetAnchoredPosition(canvas_->ScreenToLocal({s.x + dx, s.y + dy}));
    ui->MoveTo(*counterIcon_, ticket);
}

const platform::Transform* CoinsController::CarTransform() {
    Controller* run = Controller::Instance();
    UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
    return car ? &car->GetTransform() : nullptr;
}

bool CoinsController::IsPlayerCar(const platform::Collider& collider) {
    Controller* run = Controller::Instance();
    UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
    if (!car) return false;
    // The car's body, or a part still hanging on it (a bumper, a door on its hinge);
    // a part that fell off leaves the car's hierarchy.
    platform::Rigidbody* body = collider.AttachedRigidbody();
    if (!body) return false;
    for (const platform::Transform* t = &body->GetTransform(); t; t = t->Parent())
        if (t == &car->GetTransform()) return true;
    return false;
}

}  // namespace Game
