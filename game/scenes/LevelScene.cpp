#include "game/scenes/LevelScene.h"

#include <algorithm>
#include <set>

#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/level/run/Checkpoint.h"
#include "game/level/run/CheckpointController.h"
#include "game/level/run/Controller.h"
#include "game/level/run/FinishObject.h"
#include "game/level/run/TrackBoundary.h"
#include "game/world/LevelScenery.h"
#include "game/world/LevelTheme.h"
#include "game/scenes/LevelRivals.h"
#include "game/world/LevelTrack.h"
#include "game/scenes/PlayerRig.h"
#include "game/world/TrackBuilder.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/PlayerController.h"
#include "vehicle/Settings.h"
#include "vehicle/camera/LevelCameras.h"
#include "vehicle/ui/DisappearingText.h"
#include "vehicle/ui/CarStateUI.h"
#include "vehicle/ui/DrivingLayout.h"
#include "vehicle/ui/MobileUI.h"
#include "platform/text/Localization.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/camera/CameraTemplates.h"
#include "vehicle/ground/GroundDetection.h"
#include "game/track/LevelProps.h"
#include "game/track/TrackLife.h"

namespace Game {

using platform::Color;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
using Paint = std::shared_ptr<platform::Material>;

namespace {

struct Palette {
    explicit Palette(const LevelTheme& theme)
        : line(TrackBuilder::Paint(theme.line, "Line", 0.4f)),
          kerb(TrackBuilder::Paint(theme.kerb, "Kerb", 0.3f)),
          ramp(TrackBuilder::Paint(theme.ramp, "Ramp", 0.3f)) {}
    Paint line, kerb, ramp;
    Paint concrete = TrackBuilder::Paint({0.62f, 0.61f, 0.58f, 1}, "Concrete");
    Paint brick = TrackBuilder::Paint({0.66f, 0.3f, 0.22f, 1}, "Brick");
    Paint box = TrackBuilder::Paint({0.74f, 0.56f, 0.34f, 1}, "Box");
    Paint barrel = TrackBuilder::Paint({0.12f, 0.38f, 0.72f, 1}, "Barrel", 0.5f);
    Paint barrelRed = TrackBuilder::Paint({0.8f, 0.2f, 0.12f, 1}, "Barrel red", 0.5f);
    Paint bar = TrackBuilder::Paint({0.95f, 0.82f, 0.1f, 1}, "Crossbar", 0.4f);
    Paint checkpoint = TrackBuilder::Paint({0.15f, 0.75f, 0.9f, 1}, "Checkpoint", 0.5f);
    // Bright paint, faded by its checkpoint as the car nears it.
    Paint checkpointLine =
        platform::Material::Create(platform::ShaderKind::UnlitTransparent, {0.25f, 0.9f, 1.0f, 1}, "Checkpoint line");
    std::vector<Paint> containers{TrackBuilder::Paint({0.72f, 0.18f, 0.14f, 1}, "Container red"),
                                  TrackBuilder::Paint({0.14f, 0.42f, 0.66f, 1}, "Container blue"),
                                  TrackBuilder::Paint({0.2f, 0.55f, 0.3f, 1}, "Container green"),
                                  TrackBuilder::Paint({0.85f, 0.6f, 0.15f, 1}, "Container yellow")};
};

// Tags an object with the ground type the vehicle code reads, and returns it so the call can be
// wrapped around the one that creates the object.
GameObject& Surface(GameObject& o, Velk::GroundType type) {
    o.AddComponent<Velk::ObjectGroundEntity>().GroundType = type;
    return o;
}

// Up over `length` to `height`, with a short flat top; `at` is the foot's centre.
void Kicker(TrackBuilder& b, const Paint& paint, Vector3 at, float width, float length, float height) {
    // The outline is given as distance along z and height, counted from the foot. A length of 6
    // and height of 1.5 climb to (6, 1.5), run flat to 7.5 and drop straight down.
    Surface(b.Prism("Ramp", at, width, {{0, 0}, {length, height}, {length + 1.5f, height}, {length + 1.5f, 0}}, paint),
            Velk::GroundType::Asphalt);
}

void Jump(TrackBuilder& b, const Palette& p, const TrackPiece& piece) {
    Vector3 at{piece.x, 0, piece.z};
    // The take-off ends in a lip, so the car leaves at the climb's angle
    // (a flat top would level it and drop it short of the landing).
    const float l = piece.length, ht = piece.height;
    Surface(b.Prism("Take-off", at, piece.width, {{0, 0}, {l, ht}, {l, 0}}, p.ramp), Velk::GroundType::Asphalt);
    // The landing falls away gently from a little below the take-off. Its face
    // toward the take-off slopes down to the take-off's foot: a car that falls
    // short lands in a trough it can climb out of instead of a pit.
    const float h = piece.height * 0.85f;
    // Distances count from LandingZ, where the top begins: the face rises over the gap, stays flat
    // for 2 and falls away over LandingSlope. A take-off 2 high gets a landing 1.7 high.
    Surface(b.Prism("Landing", {at.x, 0, piece.LandingZ()}, piece.width,
                    {{-piece.gap, 0}, {0, h}, {2, h}, {2 + piece.LandingSlope(), 0}}, p.ramp),
            Velk::GroundType::Asphalt);
}

constexpr float kPropSleepSpeed = 0.2f, kPropSleepSpin = 0.25f;  // m/s, rad/s

// A loose prop placed at rest starts asleep rather than spend the first seconds settling,
// and sleeps again sooner than a car: a knocked wall settles with its bricks trembling at a
// few cm/s, which kept whole piles awake (and the solver busy) for the rest of a run.
void SettleAsProp(platform::Rigidbody& body) {
    body.SetSleepThresholds(kPropSleepSpeed, kPropSleepSpin);
    body.SetStartAsleep(true);
}

GameObject& Loose(TrackBuilder& b, const std::string& name, Vector3 center, Vector3 size, float mass,
                  const Paint& paint) {
    GameObject& o = b.Crate(name, center, size, mass, paint);
    if (auto* body = o.GetComponent<platform::Rigidbody>()) SettleAsProp(*body);
    return o;
}

void Barrels(const Palette& p, platform::Transform* parent, const TrackPiece& piece, platform::RandomGenerator& rng) {
    const float radius = 0.3f, height = 0.9f;
    auto mesh = platform::Mesh::CreateCylinder(radius, height, 16);
    for (int i = 0; i < piece.count; ++i) {
        auto& o = GameObject::Create("Barrel", parent);
        float x = piece.x + rng.Range(-piece.width * 0.5f, piece.width * 0.5f);
        float z = piece.z + rng.Range(0.0f, piece.length);
        o.GetTransform().SetPosition({x, height * 0.5f + 0.01f, z});
        o.AddComponent<platform::MeshFilter>().SetSharedMesh(mesh);
        o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(i % 3 ? p.barrel : p.barrelRed);
        auto& c = o.AddComponent<platform::CapsuleCollider>();
        c.SetRadius(radius);
        c.SetHeight(height);
        auto& body = o.AddComponent<platform::Rigidbody>();
        body.SetMass(35.0f);
        SettleAsProp(body);
    }
}

void Boxes(TrackBuilder& b, const Palette& p, const TrackPiece& piece) {
    // Pyramids of cardboard boxes, as many as `count` boxes.
    const float s = 0.8f;
    int placed = 0;
    for (int row = 0; placed < piece.count; ++row) {
        // Each row holds one box fewer than the one below, but at least one. A width of 5 at a
        // pitch of 0.84 gives rows of 5, 4, 3, 2 and 1, so 15 boxes at most.
        int across = std::max(1, static_cast<int>(piece.width / (s * 1.05f)) - row);
        // Limits the pile to five rows; without it a large count would build an ever taller
        // column.
        if (row > 4) break;
        for (int i = 0; i < across && placed < piece.count; ++i, ++placed) {
            // Centres the row on the piece: five boxes run from -1.68 to 1.68 in steps of 0.84,
            // and each higher row begins half a step further in.
            float x = piece.x - (across - 1) * s * 0.525f + i * s * 1.05f;
            Loose(b, "Box", {x, s * 0.5f + row * s + 0.01f, piece.z}, {s, s, s}, 12.0f, p.box);
        }
    }
}

void Wall(TrackBuilder& b, const Palette& p, const TrackPiece& piece) {
    const Vector3 brick{1.0f, 0.5f, 0.5f};
    // A piece smaller than one brick still gets one column and one row.
    const int across = std::max(1, static_cast<int>(piece.width / brick.x));
    const int rows = std::max(1, static_cast<int>(piece.height / brick.y));
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < across; ++i) {
            // Odd rows shift by half a brick so the joints overlap. For a wall 6 wide around 0,
            // even rows have centres from -2.5 to 2.5 and odd ones from -2 to 3, so their last
            // brick sticks out by half; a brick whose centre passes the edge is dropped.
            float offset = (r % 2) ? 0.5f : 0.0f;
            float x = piece.x - piece.width * 0.5f + (i + 0.5f + offset) * brick.x;
            if (x > piece.x + piece.width * 0.5f) continue;
            Loose(b, "Brick", {x, brick.y * (r + 0.5f) + 0.01f, piece.z}, brick, 22.0f, p.brick);
        }
}

void Containers(TrackBuilder& b, const Palette& p, const TrackPiece& piece) {
    const Vector3 size{2.44f, 2.6f, 6.06f};
    int n = 0;
    for (int row = 0; row < piece.rows; ++row)
        for (int c = 0; c < piece.columns; ++c)
            for (int l = 0; l < piece.layers; ++l, ++n) {
                // Columns are centred on the piece with 0.1 between them, so two stand at -1.27
                // and 1.27. Rows go forward from piece.z, which is the front face of the first
                // container and not its centre.
                float x = piece.x + (c - (piece.columns - 1) * 0.5f) * (size.x + 0.1f);
                float z = piece.z + size.z * 0.5f + row * (size.z + 0.2f);
                // Layers rest directly on each other: the centres are at 1.31, then 3.91. The
                // running number n picks the colours in turn and starts over at the end of the
                // list.
                Loose(b, "Container", {x, size.y * (l + 0.5f) + 0.01f, z}, size, 2300.0f,
                      p.containers[static_cast<std::size_t>(n) % p.containers.size()]);
            }
}

void Crossbar(TrackBuilder& b, const Palette& p, const TrackPiece& piece) {
    const float half = piece.width * 0.5f;
    for (float side : {-1.0f, 1.0f})
        b.Slab("Crossbar post", {piece.x + side * (half + 0.2f), piece.height * 0.5f, piece.z},
               {0.3f, piece.height, 0.3f}, p.concrete);
    // The bar rests on the posts and is knocked off by a car too tall for it.
    GameObject& bar = Loose(b, "Crossbar", {piece.x, piece.height + 0.16f, piece.z}, {piece.width + 0.9f, 0.3f, 0.3f}, 45.0f, p.bar);
    AddCrossbarLabel(bar, piece.height);
}

// Posts, a banner with the checkpoint's number, a painted line and a trigger
// across the road. The object stands on the road: a respawn puts the car there.
Checkpoint& CheckpointGate(platform::Transform& parent, const Palette& p, const TrackPiece& piece, float roadWidth) {
    auto& gate = GameObject::Create("Checkpoint", &parent);
    gate.GetTransform().SetPosition({0, 0, piece.z});
    auto& box = gate.AddComponent<platform::BoxCollider>();
    box.SetCenter({0, 2, 0});
    box.SetSize({roadWidth, 4, 1});
    box.SetIsTrigger(true);
    TrackBuilder b(&gate.GetTransform());
    const float half = roadWidth * 0.5f + 0.6f;
    for (float side : {-1.0f, 1.0f}) b.Slab("Checkpoint post", {side * half, 2.5f, piece.z}, {0.4f, 5, 0.4f}, p.checkpoint);
    b.Marking("Checkpoint banner", {0, 5.4f, piece.z}, {half * 2 + 0.4f, 1.4f, 0.2f}, p.checkpoint);
    GameObject& line = b.Marking("Checkpoint line", {0, 0.006f, piece.z}, {roadWidth, 0.01f, 3.0f}, p.checkpointLine);
    auto& label = GameObject::Create("Checkpoint label", &gate.GetTransform());
    // In front of the banner, read by a driver coming up the track.
    label.GetTransform().SetPosition({0, 5.4f, piece.z - 0.12f});
    auto& text = label.AddComponent<platform::TextMesh>();
    text.characterSize = 1.6f;
    auto& checkpoint = gate.AddComponent<Checkpoint>();
    checkpoint.line = line.GetComponent<platform::MeshRenderer>();
    checkpoint.text = &label.GetTransform();
    return checkpoint;
}

// Track order, numbered on the banners; the controller answers respawns from them.
void Checkpoints(std::vector<Checkpoint*> gates) {
    std::stable_sort(gates.begin(), gates.end(), [](const Checkpoint* a, const Checkpoint* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    auto& controller = GameObject::Create("Checkpoints").AddComponent<CheckpointController>();
    for (std::size_t i = 0; i < gates.size(); ++i) {
        if (auto* text = gates[i]->text ? gates[i]->text->GetComponent<platform::TextMesh>() : nullptr)
            text->SetText(platform::Format("{0}/{1}", i + 1, gates.size()));
        controller.checkpoints.emplace_back(gates[i]);
    }
}

// TrackBuilder places in world space; inside a template the pose is local.
GameObject& Local(GameObject& o) {
    // Takes the numbers the builder set in world space and uses them as the offset from the
    // parent: a ramp placed at z = -18 under a finish at 500 ends up at 482. It must run once per
    // object, since a second call would add the parent's offset again.
    o.GetTransform().SetLocalPosition(o.GetTransform().Position());
    return o;
}

// The finish ramp: its take-off ends on the finish line at the object's origin.
platform::Template FinishTemplate(float roadWidth, const LevelTheme& theme) {
    return {"Finish", [roadWidth, theme](GameObject& root) {
                Palette p(theme);
                auto& ramp = GameObject::Create("Ramp", &root.GetTransform());
                TrackBuilder rb(&ramp.GetTransform());
                Surface(Local(rb.Prism("Finish ramp", {0, 0, -18}, roadWidth * 0.7f,
                                 {{0, 0}, {18, 2.6f}, {18, 0}}, p.ramp)),
                        Velk::GroundType::Asphalt);
                auto& shortRoad = GameObject::Create("Ramp short road", &root.GetTransform());
                TrackBuilder sb(&shortRoad.GetTransform());
                for (int i = 0; i < 8; ++i)
                    Local(sb.Marking("Approach", {0, 0.007f, -26.0f + i * 1.0f}, {roadWidth * 0.7f, 0.01f, 0.5f},
                               i % 2 ? p.line : p.kerb));
                TrackBuilder fb(&root.GetTransform());
                for (float side : {-1.0f, 1.0f})
                    Local(fb.Slab("Finish post", {side * (roadWidth * 0.5f + 0.8f), 3, 0}, {0.5f, 6, 0.5f}, p.kerb));
                Local(fb.Marking("Finish banner", {0, 6.3f, 0}, {roadWidth + 2.1f, 0.9f, 0.2f}, p.line));
                auto& finish = root.AddComponent<FinishObject>();
                finish.ramp = &ramp;
                finish.rampShortRoad = &shortRoad;
            }};
}

// Returns the first level with this scene name, or null if there is none. The pointer refers into
// the shared collection, so it is valid only as long as that stays unchanged.
const Level* FindLevel(std::string_view scene) {
    for (const auto& list : MapConfigsCollection::Shared()->mapConfigs)
        for (const auto& mode : list.mapConfigs)
            for (const auto& level : mode->levels)
                if (level.scene == scene) return &level;
    return nullptr;
}

}  // namespace

LevelTheme LevelScene::LoadTheme(const Level& level, const LevelTrack& track) {
    auto theme = LevelTheme::Load(track.theme);
    if (theme) return *theme;
    platform::Log::ErrorFormat("Level scene {0}: theme \"{1}\" could not be read; the plain one is used", level.scene,
                               track.theme);
    return {};
}

// The run adds its checkpoint controller, cars and controller to the place.
std::vector<Checkpoint*> LevelScene::BuildPlace(const Level& level, const LevelTrack& track, const LevelTheme& theme,
                                                bool forRun) {
    const float finishZ = static_cast<float>(level.maxPossibleScore);
    LevelScenery scenery(theme, {track.roadWidth * 0.5f, -40.0f, finishZ + 160.0f});
    scenery.Light();
    for (const auto& piece : track.pieces)
        if (piece.type == TrackPiece::Type::Tyres) scenery.CloseVerge(piece.z, piece.length, piece.side);
    if (forRun) platform::Instantiate(Velk::GroundDetection::ContentTemplate());
    GameObject& sceneryRoot = GameObject::Create("Scenery");
    TrackBuilder sb(&sceneryRoot.GetTransform());
    scenery.Build(sb);
    auto& bounds = sceneryRoot.AddComponent<TrackBoundary>();
    bounds.halfWidth = scenery.Limits().halfWidth;
    bounds.minY = scenery.Limits().minY;
    GameObject& root = GameObject::Create("Track");
    TrackBuilder b(&root.GetTransform());
    Palette p(theme);
    platform::RandomGenerator rng(static_cast<std::uint32_t>(std::hash<std::string>{}(level.scene)));
    std::vector<Checkpoint*> gates;
    TrackLife life(root.GetTransform(), track.roadWidth, forRun, static_cast<unsigned>(std::hash<std::string>{}(level.scene) >> 3));
    for (const auto& piece : track.pieces) {
        if (life.Build(piece)) continue;
        switch (piece.type) {
        case TrackPiece::Type::Ramp:
            Kicker(b, p.ramp, {piece.x, 0, piece.z}, piece.width, piece.length, piece.height);
            break;
        case TrackPiece::Type::Jump: Jump(b, p, piece); break;
        case TrackPiece::Type::Containers: Containers(b, p, piece); break;
        case TrackPiece::Type::Wall: Wall(b, p, piece); break;
        case TrackPiece::Type::Barrels: Barrels(p, &root.GetTransform(), piece, rng); break;
        case TrackPiece::Type::Boxes: Boxes(b, p, piece); break;
        case TrackPiece::Type::Crossbar: Crossbar(b, p, piece); break;
        case TrackPiece::Type::Checkpoint:
            gates.push_back(&CheckpointGate(root.GetTransform(), p, piece, track.roadWidth));
            break;
        default: break;  // built by the track life above, or tyres with the scenery
        }
    }
    life.Finish();
    return gates;
}

void LevelScene::BuildView(const Level& level, const LevelTrack& track) {
    BuildPlace(level, track, LoadTheme(level, track), false);
}

void LevelScene::Build(const Level& level, const LevelTrack& track) {
    const LevelTheme theme = LoadTheme(level, track);
    std::vector<Checkpoint*> gates = BuildPlace(level, track, theme, true);
    if (!gates.empty() || level.requireCheckpoints) Checkpoints(std::move(gates));
    const float finishZ = static_cast<float>(level.maxPossibleScore);

    auto& start = GameObject::Create("Start");
    start.GetTransform().SetPositionAndRotation({0, 0, 2}, Quaternion::identity);
    PlayerRig::Build(start.GetTransform());
    // A cinematic camera takes the car out of the infinite-health offer.
    LevelCameras::Build(level.scene, [] {
        Controller* run = Controller::Instance();
        if (UpgradableCarController* car = run ? run->CurrentCar() : nullptr) car->SetIsInfiniteHp(false);
    });
    // A sign over the road past the start line, gone once the car drives through it.
    {
        auto& sign = GameObject::Create("Start sign");
        // Out of the way of the camera's and the drivers' rays: only a car passing through counts.
        if (const int layer = platform::Layers::NameToLayer("Ignore Raycast"); layer >= 0) sign.SetLayer(layer);
        sign.GetTransform().SetPosition({0, 0, 24});
        auto& trigger = sign.AddComponent<platform::BoxCollider>();
        trigger.SetCenter({0, 2, 0});
        trigger.SetSize({track.roadWidth, 4, 1});
        trigger.SetIsTrigger(true);
        auto& label = GameObject::Create("Start sign text", &sign.GetTransform());
        label.GetTransform().SetLocalPosition({0, 3.2f, 0});
        auto& text = label.AddComponent<platform::TextMesh>();
        text.characterSize = 1.4f;
        text.color = Color(1, 0.85f, 0.15f, 1);
        text.SetText(platform::Localization::Translate("level.sign.start"));
        auto& fade = sign.AddComponent<Velk::DisappearingText>();
        fade.Text = &text;
    }
    // The dashboard, and on a phone the touch controls, follow the player's car.
    platform::Ref<GameObject> dashboard, mobileControls;
    if (auto* player = platform::FindObjectOfType<Velk::PlayerController>(true)) {
        dashboard = &Velk::DrivingLayout::BuildDashboard(*player).GetGameObject();
        if (auto* input = player->GetComponentInChildren<Velk::CarControllerInput>(true))
            mobileControls = &Velk::DrivingLayout::BuildMobileControls(*input, *player).GetGameObject();
    }

    auto& controllerObject = GameObject::Create("Controller");
    controllerObject.SetActive(false);
    auto& controller = controllerObject.AddComponent<Controller>();
    controller.finishAdditiveScene = FinishScene;
    controller.additiveUIScene = OverlayScene;
    controller.minSpeedToShowFinish = track.minSpeedToShowFinish;
    controller.finishObjectPrefab = FinishTemplate(track.roadWidth, theme);
    controller.finishObjectSettings = {{0, 0, finishZ}, {0, 0, 0}, track.enableRamp, track.enableRampShortRoad};
    // The player's car waits on the start line, the others in a row beside
    // the road: the physics still sees the colliders of inactive cars.
    const auto& available = Velk::B::GameSettings().AvailableVehicles;
    const std::string chosen = Controller::ChooseCarToDrive(available);
    int parked = 0;
    for (const auto& name : available) {
        auto templ = UpgradableCarController::MakeTemplate(name);
        if (!templ) continue;
        Vector3 at = start.GetTransform().Position() + Vector3{0, 0.3f, 0};
        if (name != chosen) at += Vector3{track.roadWidth * 0.5f + 8.0f + 6.0f * parked++, 0, 0};
        GameObject& car = platform::Instantiate(*templ, at, Quaternion::identity);
        car.SetName(name);
        // The chosen car stays active from creation: a car that wakes later
        // sits on its suspension without driving (an engine fault, reported).
        if (name != chosen) car.SetActive(false);
        if (auto* c = car.GetComponent<UpgradableCarController>()) controller.cars.emplace_back(c);
    }
    // Once the run is over the win or lose screen takes the fingers: the driving controls go.
    auto hideDriving = [dashboard, mobileControls] {
        for (const auto& o : {dashboard, mobileControls})
            if (o) o->SetActive(false);
    };
    controller.OnWinScreenAppeared.Subscribe(controller, hideDriving);
    controller.OnLoseScreenAppeared.Subscribe(controller, hideDriving);
    controllerObject.SetActive(true);
    // Rivals wait on the grid for the player's engine.
    LevelRivals::Build(level, track);
}

void LevelScene::RegisterAll(platform::World& world) {
    Velk::RegisterCameraTemplates();
    Velk::CarTemplates::RegisterAll();
    std::set<std::string> seen;
    for (const auto& list : MapConfigsCollection::Shared()->mapConfigs)
        for (const auto& mode : list.mapConfigs)
            for (const auto& level : mode->levels) {
                if (!seen.insert(level.scene).second) continue;
                world.RegisterScene({level.scene, nullptr, [scene = level.scene](platform::Scene, const std::shared_ptr<void>&) {
                                         const Level* level = FindLevel(scene);
                                         auto track = LevelTrack::Load(scene);
                                         if (!level || !track) {
                                             platform::Log::ErrorFormat("Level scene {0}: no track to build", scene);
                                             return;
                                         }
                                         MapConfigInstance::HoldModeOf(scene);  // opened by name, not from the map
                                         Build(*level, *track);
                                     }});
            }
}

}  // namespace Game
