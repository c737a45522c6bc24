#include "game/track/TrackLife.h"

#include <algorithm>
#include <cmath>

#include "game/track/Breakable.h"
#include "game/track/Coins.h"
#include "game/track/FlagSwitches.h"
#include "game/track/LevelProps.h"
#include "game/track/Slingshot.h"
#include "game/track/Sparks.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace Game {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
using Type = TrackPiece::Type;

namespace {

std::shared_ptr<platform::Material> Paint(platform::Color c, const char* name, float smoothness = 0.3f) {
    auto m = platform::Material::Create(platform::ShaderKind::Lit, c, name);
    m->smoothness = smoothness;
    return m;
}

GameObject& Box(const char* name, platform::Transform& parent, Vector3 localCenter, Vector3 size,
                const std::shared_ptr<platform::Material>& paint, bool collider = true) {
    auto& o = GameObject::Create(name, &parent);
    o.GetTransform().SetLocalPosition(localCenter);
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube(size));
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(paint);
    if (collider) o.AddComponent<platform::BoxCollider>().SetSize(size);
    return o;
}

}  // namespace

TrackLife::TrackLife(platform::Transform& root, float roadWidth, bool forRun, unsigned seed)
    : root_(root), roadWidth_(roadWidth), forRun_(forRun), seed_(seed) {}

bool TrackLife::Handles(Type type) {
    switch (type) {
    case Type::Coins:
    case Type::Crates:
    case Type::Fence:
    case Type::Sign:
    case Type::Water:
    case Type::Train:
    case Type::Spinner:
    case Type::Mannequins:
    case Type::SwingGate:
    case Type::Slingshot: return true;
    default: return false;
    }
}

bool TrackLife::Build(const TrackPiece& piece) {
    switch (piece.type) {
    case Type::Coins: Coins(piece); return true;
    case Type::Crates:
    case Type::Fence:
    case Type::Sign: Breakables(piece); return true;
    case Type::Water: Water(piece); return true;
    case Type::Train: Train(piece); return true;
    case Type::Spinner: Spinner(piece); return true;
    case Type::Mannequins: Mannequins(piece); return true;
    case Type::SwingGate: SwingGate(piece); return true;
    case Type::Slingshot:
        // The car rests where the level starts; the piece's length is the speed at full pull.
        if (forRun_) BuildSlingshot(&root_, {piece.x, 0.3f, 2.0f}, piece.length > 1.0f ? piece.length : 40.0f);
        return true;
    default: return false;
    }
}

// A coin's centre over the road: its 0.9 m disc clears the road by a hand's
// width, close enough (with its shadow under it) not to look adrift in the air.
constexpr float kCoinHeight = 0.8f;

std::vector<Vector3> TrackLife::CoinLine(const TrackPiece& piece) {
    std::vector<Vector3> out;
    const int n = std::max(1, piece.count);
    for (int i = 0; i < n; ++i) {
        const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        out.push_back({piece.x, kCoinHeight, piece.z + u * piece.length});
    }
    return out;
}

void TrackLife::Coins(const TrackPiece& piece) {
    const auto line = CoinLine(piece);
    coins_.insert(coins_.end(), line.begin(), line.end());
}

void TrackLife::Breakables(const TrackPiece& piece) {
    BreakableDesign d = piece.type == Type::Crates ? CrateDesign() : piece.type == Type::Fence ? FenceDesign(piece.width) : SignDesign();
    const int n = piece.type == Type::Crates ? std::max(1, piece.count) : 1;
    for (int i = 0; i < n; ++i) {
        const float across = n > 1 ? (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) * piece.width : 0.0f;
        Breakable& b = BuildBreakable(d, {piece.x + across, 0, piece.z}, 0.0f, &root_,
                                      seed_ + static_cast<unsigned>(i) * 7919u + static_cast<unsigned>(piece.z));
        // The breaking sound is made now, not in the frame of the first break.
        if (forRun_ && b._audioSource && b._audioSource->clip) (void)b._audioSource->clip->Samples();
        breakableCoins_ += d.coins;
    }
}

void TrackLife::Water(const TrackPiece& piece) {
    const float depth = std::clamp(piece.height, 0.1f, 3.0f);
    auto& pool = GameObject::Create("Water", &root_);
    pool.GetTransform().SetPosition({piece.x, 0, piece.z + piece.length * 0.5f});
    const int water = platform::Layers::NameToLayer("Water");
    if (water >= 0) pool.SetLayer(water);
    auto& trigger = pool.AddComponent<platform::BoxCollider>();
    trigger.SetCenter({0, depth * 0.5f, 0});
    trigger.SetSize({piece.width, depth, piece.length});
    trigger.SetIsTrigger(true);
    auto& w = pool.AddComponent<WaterBuoyancy>();
    w.surfaceY = depth;
    auto surface = platform::Material::Create(platform::ShaderKind::UnlitTransparent, {0.2f, 0.5f, 0.85f, 0.6f}, "Water");
    Box("Water surface", pool.GetTransform(), {0, depth * 0.5f, 0}, {piece.width, depth, piece.length}, surface, false);
    if (forRun_) {
        auto& splash = Sparks::Make(pool.GetTransform(), "Splash", {0.75f, 0.88f, 1.0f, 0.9f}, 5.0f, 0.35f);
        platform::Ref<platform::Component> fx = &splash;
        w.OnSplash.Subscribe(w, [fx](Vector3 at) {
            if (fx) Sparks::Fire(*fx, at, 60);
        });
    }
}

namespace {

// What tells a train from a red box: windows, a stripe, wheels under a dark
// frame, and a yellow nose with lamps on the car in front. Looks only; the
// car's own box is what is hit.
struct TrainPaints {
    std::shared_ptr<platform::Material> glass = Paint({0.12f, 0.16f, 0.22f, 1}, "Train window", 0.8f);
    std::shared_ptr<platform::Material> stripe = Paint({0.93f, 0.9f, 0.82f, 1}, "Train stripe");
    std::shared_ptr<platform::Material> frame = Paint({0.12f, 0.12f, 0.13f, 1}, "Train frame", 0.2f);
    std::shared_ptr<platform::Material> nose = Paint({0.98f, 0.78f, 0.1f, 1}, "Train nose", 0.4f);
    std::shared_ptr<platform::Material> lamp =
        platform::Material::Create(platform::ShaderKind::Unlit, {1.0f, 0.95f, 0.75f, 1}, "Train lamp");
    std::shared_ptr<platform::Mesh> wheel = platform::Mesh::CreateCylinder(0.42f, 0.15f, 16);
};

void TrainCarLook(platform::Transform& train, const TrainPaints& p, float x, float length, bool lead) {
    const auto& [glass, stripe, frame, nose, lamp, wheel] = p;
    constexpr float kSide = 1.31f;  // just outside the body's 2.6 m
    constexpr int kWindows = 5;
    for (float side : {-1.0f, 1.0f}) {
        for (int w = 0; w < kWindows; ++w) {
            const float along = x - length * 0.5f + length * (static_cast<float>(w) + 0.5f) / kWindows;
            Box("Train window", train, {along, 2.55f, side * kSide}, {length / kWindows - 0.5f, 0.75f, 0.03f}, glass, false);
        }
        Box("Train stripe", train, {x, 1.85f, side * kSide}, {length, 0.22f, 0.03f}, stripe, false);
    }
    // A dark band along the body's foot, and wheels on the rails under it.
    Box("Train frame", train, {x, 0.7f, 0}, {length - 0.6f, 0.4f, 2.64f}, frame, false);
    for (float end : {-1.0f, 1.0f})
        for (float side : {-1.0f, 1.0f})
            for (float axle : {-0.7f, 0.7f}) {
                auto& o = GameObject::Create("Train wheel", &train);
                o.GetTransform().SetLocalPosition({x + end * (length * 0.5f - 1.6f) + axle, 0.42f, side * 0.72f});
                o.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
                o.AddComponent<platform::MeshFilter>().SetSharedMesh(wheel);
                o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(frame);
            }
    if (!lead) return;
    const float front = x + length * 0.5f + 0.02f;
    Box("Train nose", train, {front, 1.9f, 0}, {0.04f, 2.0f, 2.4f}, nose, false);
    Box("Train windscreen", train, {front + 0.01f, 2.6f, 0}, {0.04f, 0.7f, 1.9f}, glass, false);
    for (float side : {-1.0f, 1.0f}) Box("Train lamp", train, {front + 0.02f, 1.25f, side * 0.8f}, {0.04f, 0.25f, 0.35f}, lamp, false);
}

}  // namespace

void TrackLife::Train(const TrackPiece& piece) {
    // Rails across the road; the train runs along them from one side to the other and back.
    const auto rail = Paint({0.35f, 0.33f, 0.3f, 1}, "Rail", 0.6f);
    const auto sleeper = Paint({0.3f, 0.22f, 0.15f, 1}, "Sleeper");
    const float reach = roadWidth_ * 0.5f + 45.0f;
    auto& crossing = GameObject::Create("Level crossing", &root_);
    crossing.GetTransform().SetPosition({0, 0, piece.z});
    for (float dz : {-0.72f, 0.72f}) Box("Rail", crossing.GetTransform(), {0, 0.02f, dz}, {reach * 2, 0.04f, 0.1f}, rail, false);
    for (int i = 0; i < 30; ++i)
        Box("Sleeper", crossing.GetTransform(), {-reach + (static_cast<float>(i) + 0.5f) * reach / 15.0f, 0.01f, 0},
            {0.4f, 0.02f, 2.4f}, sleeper, false);
    const auto body = Paint({0.75f, 0.15f, 0.12f, 1}, "Train", 0.5f);
    const auto roof = Paint({0.2f, 0.2f, 0.22f, 1}, "Train roof");
    auto& train = GameObject::Create("Train", &root_);
    const float carLength = 9.0f;
    const int cars = std::clamp(piece.count, 1, 4);
    const TrainPaints look;
    for (int i = 0; i < cars; ++i) {
        const float x = -static_cast<float>(i) * (carLength + 0.6f);
        Box("Train car", train.GetTransform(), {x, 1.9f, 0}, {carLength, 2.8f, 2.6f}, body);
        Box("Train roof", train.GetTransform(), {x, 3.4f, 0}, {carLength - 0.4f, 0.2f, 2.3f}, roof, false);
        TrainCarLook(train.GetTransform(), look, x, carLength, i == 0);
    }
    auto& rb = train.AddComponent<platform::Rigidbody>();
    rb.SetMass(40000.0f);
    rb.SetIsKinematic(true);
    auto& a = GameObject::Create("Train start", &root_);
    a.GetTransform().SetPosition({-reach, 0, piece.z});
    auto& b = GameObject::Create("Train end", &root_);
    b.GetTransform().SetPosition({reach + cars * (carLength + 0.6f), 0, piece.z});
    train.GetTransform().SetPosition(a.GetTransform().Position());
    auto& t = train.AddComponent<TrainTweener>();
    t.trainPrefab = &train.GetTransform();
    t.startPoint = &a.GetTransform();
    t.endPoint = &b.GetTransform();
    t.speed = piece.length > 1.0f ? piece.length : 14.0f;
    t.delay = piece.gap;
    t.setOffDistance = piece.approach;
    // The cars from the front one back, as they stand round the train's position.
    const float trainLength = static_cast<float>(cars) * (carLength + 0.6f) - 0.6f;
    t.bodyCentre = {carLength * 0.5f - trainLength * 0.5f, 1.9f, 0};
    t.bodyHalfSize = {trainLength * 0.5f, 1.4f, 1.3f};
    if (!forRun_) t.SetEnabled(false);
}

void TrackLife::Spinner(const TrackPiece& piece) {
    const auto post = Paint({0.3f, 0.3f, 0.32f, 1}, "Spinner post", 0.5f);
    const auto arm = Paint({1.0f, 0.5f, 0.05f, 1}, "Spinner arm", 0.4f);
    auto& base = Box("Spinner post", root_, {piece.x, 0.5f, piece.z}, {0.4f, 1.0f, 0.4f}, post);
    base.GetTransform().SetPosition({piece.x, 0.5f, piece.z});
    auto& rotor = GameObject::Create("Spinner", &root_);
    rotor.GetTransform().SetPosition({piece.x, 0.75f, piece.z});
    const float len = std::max(1.0f, piece.width);
    Box("Spinner arm", rotor.GetTransform(), {0, 0, 0}, {len, 0.35f, 0.35f}, arm);
    Box("Spinner arm", rotor.GetTransform(), {0, 0, 0}, {0.35f, 0.35f, len}, arm);
    auto& rb = rotor.AddComponent<platform::Rigidbody>();
    rb.SetMass(500.0f);
    rb.SetIsKinematic(true);
    auto& spin = rotor.AddComponent<Rotate>();
    spin.rotationSpeed = {0, piece.height > 0.0f ? piece.height : 1.5f, 0};
    if (!forRun_) spin.SetEnabled(false);
}

void TrackLife::Mannequins(const TrackPiece& piece) {
    const auto skin = Paint({0.9f, 0.85f, 0.78f, 1}, "Mannequin", 0.5f);
    const int layer = platform::Layers::NameToLayer("Mannequin");
    const int n = std::max(1, piece.count);
    for (int i = 0; i < n; ++i) {
        const float across = n > 1 ? (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) * piece.width : 0.0f;
        auto& m = GameObject::Create("Mannequin", &root_);
        m.GetTransform().SetPosition({piece.x + across, 0.01f, piece.z});
        for (auto* part : {&Box("Legs", m.GetTransform(), {0, 0.45f, 0}, {0.36f, 0.9f, 0.22f}, skin),
                           &Box("Torso", m.GetTransform(), {0, 1.22f, 0}, {0.46f, 0.64f, 0.26f}, skin),
                           &Box("Head", m.GetTransform(), {0, 1.7f, 0}, {0.22f, 0.26f, 0.24f}, skin)})
            if (layer >= 0) part->SetLayer(layer);
        if (layer >= 0) m.SetLayer(layer);
        auto& rb = m.AddComponent<platform::Rigidbody>();
        rb.SetMass(35.0f);
        rb.SetSleepThresholds(0.2f, 0.25f);
        rb.SetStartAsleep(true);
        m.AddComponent<Mannequin>();
    }
}

void TrackLife::SwingGate(const TrackPiece& piece) {
    // A post beside the road and an arm on a motorised hinge sweeping across it.
    const auto post = Paint({0.3f, 0.3f, 0.32f, 1}, "Gate post", 0.5f);
    const auto arm = Paint({0.85f, 0.1f, 0.1f, 1}, "Gate arm", 0.4f);
    auto& gate = GameObject::Create("Swing gate", &root_);
    gate.GetTransform().SetPosition({piece.x, 0, piece.z});
    Box("Gate post", gate.GetTransform(), {0, 1.0f, 0}, {0.4f, 2.0f, 0.4f}, post);
    const float len = std::max(1.0f, piece.width);
    auto& swing = GameObject::Create("Gate arm", &gate.GetTransform());
    swing.GetTransform().SetLocalPosition({len * 0.5f + 0.3f, 0.9f, 0});
    Box("Gate board", swing.GetTransform(), {0, 0, 0}, {len, 0.5f, 0.15f}, arm);
    auto& rb = swing.AddComponent<platform::Rigidbody>();
    rb.SetMass(60.0f);
    rb.SetIsKinematic(true);  // the obstacle frees it when it starts
    auto& hinge = swing.AddComponent<platform::HingeJoint>();
    hinge.SetAnchor({-len * 0.5f - 0.3f, 0, 0});
    hinge.SetAxis({0, 1, 0});
    hinge.SetUseMotor(true);
    hinge.SetMotor({45.0f, 400.0f, false});
    if (forRun_) gate.AddComponent<Obstacle>();
}

void TrackLife::Finish() {
    // The offer removes itself at once while its remote switch is off.
    if (forRun_) BuildInfiniteHpOffer();
    if (forRun_) GameObject::Create("Steering experiments", &root_).AddComponent<PlayerCarExperiments>();
    if (!forRun_ || (coins_.empty() && breakableCoins_ == 0)) return;
    auto& o = GameObject::Create("Coins", &root_);
    auto& c = o.AddComponent<CoinsController>();
    c.placements = coins_;
    c.burstReserve = std::clamp(breakableCoins_, 8, 64);
}

}  // namespace Game
