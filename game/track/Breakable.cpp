#include "game/track/Breakable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "progress/FlagController.h"
#include "game/track/Coins.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Bounds.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/fx/SoundBank.h"

namespace Game {

using platform::Quaternion;
using platform::Vector3;

namespace {

// Cut planes along one extent: `n` pieces, each between 60 % and 140 % of an even share.
std::vector<float> Cuts(float extent, int n, platform::RandomGenerator& rng) {
    n = std::clamp(n, 1, 8);
    std::vector<float> w(static_cast<std::size_t>(n));
    float sum = 0.0f;
    for (auto& x : w) sum += (x = rng.Range(0.6f, 1.4f));
    std::vector<float> edges{-extent * 0.5f};
    float at = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
        at += w[static_cast<std::size_t>(i)] / sum * extent;
        edges.push_back(-extent * 0.5f + at);
    }
    edges.push_back(extent * 0.5f);
    return edges;
}

int CutCount(float v) { return std::clamp(static_cast<int>(std::lround(v)), 1, 8); }

}  // namespace

std::vector<PropBox> ShatterBox(const PropBox& box, int cutsX, int cutsY, int cutsZ, unsigned seed) {
    platform::RandomGenerator rng(seed);
    const auto xs = Cuts(box.size.x, cutsX, rng);
    const auto ys = Cuts(box.size.y, cutsY, rng);
    const auto zs = Cuts(box.size.z, cutsZ, rng);
    std::vector<PropBox> out;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
            for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
                const Vector3 lo{xs[i], ys[j], zs[k]}, hi{xs[i + 1], ys[j + 1], zs[k + 1]};
                out.push_back({box.center + (lo + hi) * 0.5f, hi - lo});
            }
    return out;
}

// ---- Breakable ----

void Breakable::Awake() {
    _rigidbody = GetComponent<platform::Rigidbody>();
    colliders_.clear();
    // The intact model's colliders: the prop's own and those of its intact parts.
    for (auto* c : GetComponents<platform::Collider>()) colliders_.emplace_back(c);
    if (_intactObject)
        for (auto* c : _intactObject->GetComponentsInChildren<platform::Collider>(true)) colliders_.emplace_back(c);
    if (_brokenObject) _brokenObject->SetActive(false);
}

int Breakable::BrokenCount() {
    platform::World* w = platform::World::TryCurrent();
    if (!w) return 0;
    int n = 0;
    for (auto* b : w->FindObjectsOfType<Breakable>(true))
        if (b->IsBroken()) ++n;
    return n;
}

float Breakable::BreakVolume(float impulse, float threshold, float fullHits) {
    constexpr float kQuietest = 0.35f;
    if (std::isnan(impulse)) return kQuietest;
    if (!(threshold > 0.0f)) return impulse > 0.0f ? 1.0f : kQuietest;
    const float span = std::isfinite(fullHits) ? std::max(fullHits - 1.0f, 1e-3f) : 1.0f;
    const float over = std::clamp((impulse / threshold - 1.0f) / span, 0.0f, 1.0f);
    return kQuietest + (1.0f - kQuietest) * over;
}

void Breakable::SetCollidersEnabled(bool enabled) {
    for (auto& c : colliders_)
        if (c) c->SetEnabled(enabled);
}

void Breakable::OnCollisionEnter(const platform::Collision& collision) {
    if (broken_) return;
    const Vector3 impulse = collision.impulse;
    if (!(impulse.Magnitude() > _impulseToBreak)) return;
    // A car shoving the prop also presses it into the road in the same step: the
    // hits of a step are weighed together, the player's car first, then any body,
    // then the ground, so the break is put down to what hit it.
    const bool byPlayer = collision.collider && CoinsController::IsPlayerCar(*collision.collider);
    const int rank = byPlayer ? 3 : collision.rigidbody ? 2 : 1;
    if (rank < pendingRank_ || (rank == pendingRank_ && impulse.Magnitude() <= pendingImpulse_.Magnitude())) return;
    pendingRank_ = rank;
    pendingImpulse_ = impulse;
    pendingPoint_ = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
}

// The first step of a contact carries little of a hit's impulse here (it starts
// a centimetre apart); the steps after it carry the rest, so they count too.
void Breakable::OnCollisionStay(const platform::Collision& collision) {
    OnCollisionEnter(collision);
}

void Breakable::FixedUpdate() {
    if (broken_ || pendingRank_ == 0) return;
    Break(pendingImpulse_, pendingPoint_, pendingRank_ == 3);
}

void Breakable::Break(Vector3 impulse, Vector3 point, bool byPlayer) {
    if (broken_) return;
    broken_ = true;
    brokenByPlayer_ = byPlayer;
    // Heard with the hit, not when the pieces are let go a moment later.
    if (_audioSource && _audioSource->clip) {
        _audioSource->volume = BreakVolume(impulse.Magnitude(), _impulseToBreak, _fullVolumeHits);
        _audioSource->pitch = platform::Random::Range(0.9f, 1.12f);
        _audioSource->Play();
    }
    // Where to hear it in a recording of the run.
    if (auto* audio = platform::AudioSystem::Current(); audio && audio->IsRecording()) {
        char at[32];
        std::snprintf(at, sizeof at, "%.2f", audio->RecordedSeconds());
        platform::Log::Info(platform::Format("{0} broken{1} at {2} s of the recording (volume {3})",
                                             GetGameObject().Name(), byPlayer ? " by the player's car" : "", at,
                                             _audioSource ? _audioSource->volume : 0.0f));
    }
    if (_moneyForBreak > 0 && FlagController::SpawnCoins() && byPlayer) {
        if (CoinsController* coins = CoinsController::Instance()) coins->BurstAt(point);
        SpawnCoins(point);
    }
    StartRoutine(BreakRoutine(impulse, point));
}

void Breakable::SpawnCoins(Vector3 hitPoint) {
    CoinsController* coins = CoinsController::Instance();
    const int count = _moneyForBreak;
    _moneyForBreak = 0;  // a prop pays once
    if (!coins || count <= 0) return;
    platform::Bounds bounds;
    bool any = false;
    for (auto& c : colliders_) {
        if (!c) continue;
        if (!any) bounds = c->GetBounds();
        else bounds.Encapsulate(c->GetBounds());
        any = true;
    }
    if (!any) bounds = platform::Bounds(GetTransform().Position(), Vector3::one);
    const Vector3 lo = bounds.Min(), hi = bounds.Max();
    for (int i = 0; i < count; ++i) {
        const Vector3 at{platform::Random::Range(lo.x, hi.x), platform::Random::Range(lo.y, hi.y),
                         platform::Random::Range(lo.z, hi.z)};
        Coin* coin = coins->SpawnCoin(at, Quaternion::Euler(platform::Random::InsideUnitSphere() * 360.0f));
        if (!coin) break;
        ++coinsReleased_;
        // Out of the prop and away from the hit, landing on the ground beside it.
        Vector3 out = at - hitPoint;
        out.y = 0.0f;
        out = out.Magnitude() > 1e-3f ? out.Normalized() : Vector3{platform::Random::Range(-1.0f, 1.0f), 0, 1}.Normalized();
        coin->Throw(out * platform::Random::Range(2.0f, 4.0f) + Vector3{0, platform::Random::Range(3.5f, 5.5f), 0},
                    std::max(0.6f, lo.y + 0.6f));
    }
}

platform::Routine Breakable::BreakRoutine(Vector3 impulse, Vector3 point) {
    if (_addImpulseToShards) co_await platform::WaitForSeconds(0.1f);
    if (_intactObject) {
        // The model hides; its colliders go with the prop's below.
        for (auto* r : _intactObject->GetComponentsInChildren<platform::MeshRenderer>(true)) r->SetEnabled(false);
    }
    if (_hasNoDelayOfColliderDisable) {
        if (_brokenObject) _brokenObject->SetActive(true);
        co_await platform::WaitForFixedUpdate();
        SetCollidersEnabled(false);
        if (_rigidbody) _rigidbody->SetIsKinematic(true);
    } else {
        SetCollidersEnabled(false);
        co_await platform::WaitForFixedUpdate();
        if (_rigidbody) _rigidbody->SetIsKinematic(true);
        if (_brokenObject) _brokenObject->SetActive(true);
        co_await platform::WaitForFixedUpdate();
    }
    if (_addImpulseToShards) PushShards(impulse, point);
}

void Breakable::PushShards(Vector3 impulse, Vector3 point) {
    if (!(_impulseRadius > 0.0f)) return;
    const int car = platform::Layers::NameToLayer("Car");
    const int mannequin = platform::Layers::NameToLayer("Mannequin");
    const int coin = platform::Layers::NameToLayer("Coin");
    for (platform::Collider* c : platform::Physics::OverlapSphere(point, _impulseRadius)) {
        if (!c || c->IsTrigger()) continue;
        const int layer = c->GetGameObject().Layer();
        if (layer == car || layer == mannequin || layer == coin) continue;
        platform::Rigidbody* body = c->AttachedRigidbody();
        if (!body || body->IsKinematic() || &body->GetGameObject() != &c->GetGameObject()) continue;
        const float d = (point - c->GetTransform().Position()).Magnitude() / _impulseRadius;
        Vector3 push = impulse * (_impulseCurve.Evaluate(std::clamp(d, 0.0f, 1.0f)) * _impulseMultiplier);
        const float limit = body->Mass() * _maxShardSpeedChange;
        if (push.Magnitude() > limit && push.Magnitude() > 0.0f) push = push.Normalized() * limit;
        body->WakeUp();
        body->AddForce(push, platform::ForceMode::Impulse);
    }
}

// ---- Obstacle ----

void Obstacle::Apply(platform::GameObject& root, float m) {
    if (!std::isfinite(m) || m <= 0.0f) {
        platform::Log::WarningFormat("[Obstacle] mass multiplier {0} is not a positive number; 1 is used", m);
        m = 1.0f;
    }
    for (auto* body : root.GetComponentsInChildren<platform::Rigidbody>(true)) {
        body->SetMass(body->Mass() * m);
        body->SetIsKinematic(false);
    }
    for (auto* hinge : root.GetComponentsInChildren<platform::HingeJoint>(true)) {
        platform::JointMotor motor = hinge->Motor();
        motor.force *= m;
        motor.targetVelocity *= m;
        hinge->SetMotor(motor);
        hinge->SetAutoConfigureConnectedAnchor(true);
    }
}

void Obstacle::Start() { Apply(GetGameObject(), FlagController::ObstacleMassMultiplier()); }

// ---- the props ----

namespace {

std::shared_ptr<platform::Material> PropPaint(platform::Color color) {
    auto m = platform::Material::Create(platform::ShaderKind::Lit, color, "Prop");
    m->smoothness = 0.15f;
    return m;
}

platform::GameObject& DrawnBox(const char* name, const PropBox& box, const std::shared_ptr<platform::Material>& paint,
                               platform::Transform& parent) {
    auto& o = platform::GameObject::Create(name, &parent);
    o.GetTransform().SetLocalPosition(box.center);
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube(box.size));
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(paint);
    return o;
}

float Volume(const PropBox& b) { return std::max(1e-6f, b.size.x * b.size.y * b.size.z); }

}  // namespace

Breakable& BuildBreakable(const BreakableDesign& design, Vector3 at, float yawDegrees, platform::Transform* parent,
                          unsigned seed) {
    auto& root = platform::GameObject::Create(design.name, parent);
    root.GetTransform().SetPositionAndRotation(at, Quaternion::Euler(0, yawDegrees, 0));
    const auto paint = PropPaint(design.color);
    const auto inner = PropPaint({design.color.r * 0.75f, design.color.g * 0.75f, design.color.b * 0.75f, 1});

    auto& intact = platform::GameObject::Create("Intact", &root.GetTransform());
    float volume = 0.0f;
    for (const auto& box : design.boxes) {
        volume += Volume(box);
        auto& part = DrawnBox("Intact part", box, paint, intact.GetTransform());
        part.AddComponent<platform::BoxCollider>().SetSize(box.size);
    }
    auto& body = root.AddComponent<platform::Rigidbody>();
    body.SetMass(design.mass);
    body.SetSleepThresholds(0.2f, 0.25f);
    body.SetStartAsleep(true);

    auto& broken = platform::GameObject::Create("Broken", &root.GetTransform());
    const int loose = platform::Layers::NameToLayer("LooseParts");
    unsigned s = seed;
    for (const auto& box : design.boxes) {
        for (const auto& piece :
             ShatterBox(box, CutCount(design.cuts.x), CutCount(design.cuts.y), CutCount(design.cuts.z), s++)) {
            auto& o = DrawnBox("Piece", piece, (s & 1) ? paint : inner, broken.GetTransform());
            if (loose >= 0) o.SetLayer(loose);
            o.AddComponent<platform::BoxCollider>().SetSize(piece.size);
            auto& pb = o.AddComponent<platform::Rigidbody>();
            pb.SetMass(std::max(0.2f, design.mass * Volume(piece) / std::max(volume, 1e-6f)));
            pb.SetSleepThresholds(0.2f, 0.25f);
        }
    }
    broken.SetActive(false);

    auto& b = root.AddComponent<Breakable>();
    b._intactObject = &intact;
    b._brokenObject = &broken;
    b._impulseToBreak = design.impulseToBreak;
    b._moneyForBreak = design.coins;
    b._addImpulseToShards = true;
    if (design.breakSound && *design.breakSound) {
        auto& sound = root.AddComponent<platform::AudioSource>();
        sound.playOnAwake = false;
        sound.spatialBlend = 1.0f;
        // A prop shattering is heard over the engine from a few car lengths away.
        sound.minDistance = 10.0f;
        sound.clip = Velk::SoundBank::EffectClip(design.breakSound);
        b._audioSource = &sound;
    }
    return b;
}

BreakableDesign CrateDesign(float size) {
    BreakableDesign d;
    d.name = "Crate";
    d.boxes = {{{0, size * 0.5f + 0.01f, 0}, {size, size, size}}};
    d.cuts = {2, 2, 2};
    d.mass = 25.0f * size * size * size;
    d.impulseToBreak = 60.0f;
    d.coins = 3;
    d.color = {0.72f, 0.52f, 0.3f, 1};
    d.breakSound = "BreakWood";
    return d;
}

BreakableDesign FenceDesign(float width) {
    BreakableDesign d;
    d.name = "Fence";
    const int posts = std::max(2, static_cast<int>(width / 2.0f) + 1);
    for (int i = 0; i < posts; ++i) {
        const float x = -width * 0.5f + width * static_cast<float>(i) / static_cast<float>(posts - 1);
        d.boxes.push_back({{x, 0.6f, 0}, {0.14f, 1.2f, 0.14f}});
    }
    for (float y : {0.45f, 0.95f}) d.boxes.push_back({{0, y, 0}, {width, 0.16f, 0.06f}});
    d.cuts = {3, 2, 1};
    d.mass = 12.0f * width;
    d.impulseToBreak = 40.0f;
    d.coins = 2;
    d.color = {0.93f, 0.93f, 0.9f, 1};
    d.breakSound = "BreakPlank";
    return d;
}

BreakableDesign SignDesign() {
    BreakableDesign d;
    d.name = "Sign";
    d.boxes = {{{0, 1.0f, 0}, {0.12f, 2.0f, 0.12f}}, {{0, 2.3f, 0}, {1.8f, 0.9f, 0.08f}}};
    d.cuts = {3, 2, 1};
    d.mass = 30.0f;
    d.impulseToBreak = 40.0f;
    d.coins = 2;
    d.color = {0.15f, 0.45f, 0.8f, 1};
    d.breakSound = "BreakMetal";
    return d;
}

}  // namespace Game
