#include "game/scenes/TestTrackScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/scenes/PlayerRig.h"
#include "progress/SaveController.h"
#include "game/world/TrackBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/Texture.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/Settings.h"
#include "vehicle/TemplateLibrary.h"
#include "vehicle/TrailerController.h"
#include "vehicle/TrailerTemplate.h"
#include "vehicle/bike/BikeController.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/ground/GroundDetection.h"
#include "vehicle/ground/TerrainGroundEntity.h"
#include "vehicle/camera/CameraTemplates.h"

namespace Game {

using platform::Color;
using platform::GameObject;
using platform::Mathf;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// Speckled tiles so speed reads on a flat surface.
std::shared_ptr<platform::Texture> Grain(Color base, float variation, std::uint32_t seed) {
    // Each pixel is the base colour times a brightness near 1, mixed from per-pixel noise and
    // smooth Perlin blotches about 11 pixels across. The generator is seeded, so a given seed
    // gives the same texture on each run.
    const int n = 128;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    platform::RandomGenerator rng(seed);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float blotch = Mathf::PerlinNoise(x * 0.09f + seed, y * 0.09f) - 0.5f;
            float v = 1.0f + variation * (rng.Range(-1.0f, 1.0f) * 0.6f + blotch);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
            // The clamp keeps the product within a byte: 0.8 * 1.3 = 1.04 becomes 1 and is stored
            // as 255, where 265 would not fit.
            p[0] = static_cast<std::uint8_t>(Mathf::Clamp01(base.r * v) * 255.0f);
            p[1] = static_cast<std::uint8_t>(Mathf::Clamp01(base.g * v) * 255.0f);
            p[2] = static_cast<std::uint8_t>(Mathf::Clamp01(base.b * v) * 255.0f);
            p[3] = 255;
        }
    }
    auto t = platform::Texture::Create(n, n, std::move(px), "TestTrack-Grain");
    // Surface scales the texture to many tiles, which needs Repeat; clamping would smear the edge
    // pixels over the slab.
    t->wrap = platform::TextureWrap::Repeat;
    t->filter = platform::TextureFilter::Trilinear;
    return t;
}

std::shared_ptr<platform::Material> Surface(Color color, float variation, std::uint32_t seed, Vector2 tiles,
                                            const char* name) {
    // The paint is white because the colour is already in the texture; a coloured paint would tint
    // it a second time.
    auto m = TrackBuilder::Paint(Color::white, name, 0.1f);
    m->mainTexture = Grain(color, variation, seed);
    m->mainTextureScale = tiles;
    return m;
}

// Materials shared by the helpers. One Palette is made per Build and passed by reference, so
// stripes and crates of a colour use the same material object.
struct Palette {
    std::shared_ptr<platform::Material> paint = TrackBuilder::Paint({0.92f, 0.92f, 0.88f, 1}, "Paint", 0.4f);
    std::shared_ptr<platform::Material> kerb = TrackBuilder::Paint({0.8f, 0.15f, 0.12f, 1}, "Kerb", 0.3f);
    std::shared_ptr<platform::Material> concrete = TrackBuilder::Paint({0.62f, 0.61f, 0.58f, 1}, "Concrete");
    std::shared_ptr<platform::Material> crate = TrackBuilder::Paint({0.72f, 0.52f, 0.28f, 1}, "Crate");
    std::shared_ptr<platform::Material> cone = TrackBuilder::Paint({0.95f, 0.45f, 0.08f, 1}, "Cone", 0.5f);
};

// The grass lies 3 cm below the road tops at 0, so the two surfaces never share a plane and
// flicker where they overlap.
constexpr float kGrassTop = -0.03f;

// Tags a piece with the ground type the vehicles look up, and returns the same object so that it
// can wrap a builder call.
GameObject& On(GameObject& o, Velk::GroundType surface) {
    o.AddComponent<Velk::ObjectGroundEntity>().GroundType = surface;
    return o;
}
using Velk::GroundType;

void Ground(TrackBuilder& b) {
    auto grass = Surface({0.30f, 0.50f, 0.20f, 1}, 0.35f, 11, {120, 260}, "Grass");
    // Half the thickness is taken off the centre to put the top at kGrassTop. The slab reaches
    // from z -250 to 1250 and 350 m to either side; track parts must stay inside that.
    On(b.Slab("Grass", {0, kGrassTop - 0.5f, 500}, {700, 1, 1500}, grass), GroundType::Ground);
}

void Straight(TrackBuilder& b, const Palette& p) {
    // A long run-off past the finish: stopping from top speed takes well over 100 m.
    const float start = -60.0f, end = TestTrack::StraightLength + 200.0f;
    const float length = end - start;
    // One texture tile per 4 m both ways, so the grain keeps its proportions if the straight's
    // size changes.
    auto asphalt = Surface({0.22f, 0.22f, 0.23f, 1}, 0.25f, 3, {TestTrack::StraightWidth / 4, length / 4}, "Asphalt");
    On(b.Slab("Straight", {0, -0.25f, (start + end) * 0.5f}, {TestTrack::StraightWidth, 0.5f, length}, asphalt),
       GroundType::Asphalt);
    // Dashes 4 m long every 12 m leave gaps of 8 m. They sit a few millimetres up so that they
    // show over the asphalt.
    for (float z = start + 4; z < end - 4; z += 12.0f)
        b.Stripe({0, 0.004f, z}, {0.15f, 0.01f, 4.0f}, p.paint);
    for (float side : {-1.0f, 1.0f}) {
        b.Stripe({side * (TestTrack::StraightWidth * 0.5f - 0.4f), 0.004f, (start + end) * 0.5f},
                  {0.2f, 0.01f, length}, p.paint);
        // Kerb blocks are 2 m long at 4 m steps, so each is followed by a 2 m gap. The step
        // number's parity picks the colour: red first, then white.
        for (float z = start; z < end; z += 4.0f)
            b.Stripe({side * (TestTrack::StraightWidth * 0.5f + 0.3f), 0.01f, z + 1.0f}, {0.6f, 0.03f, 2.0f},
                      (static_cast<int>((z - start) / 4.0f) % 2) ? p.paint : p.kerb);
    }
    // Start line, 1 mm higher than the centre dashes so that it covers them where they meet.
    b.Stripe({0, 0.005f, 0}, {TestTrack::StraightWidth, 0.01f, 0.6f}, p.paint);
    // Sixteen one-metre blocks from x -8 to 8 form the finish line; odd ones are white and shifted
    // half a metre on, giving a chequered look.
    for (int i = 0; i < 16; ++i)
        b.Stripe({-7.5f + i, 0.005f, TestTrack::StraightLength + (i % 2) * 0.5f}, {1, 0.01f, 0.5f},
                  i % 2 ? p.paint : p.kerb);
    // Distance boards every 100 m on the right.
    for (int m = 100; m < static_cast<int>(TestTrack::StraightLength); m += 100)
        b.Slab("Distance board", {10.5f, 0.9f, static_cast<float>(m)}, {0.2f, 1.8f, 1.2f}, m % 500 ? p.paint : p.kerb);
}

void SkidPad(TrackBuilder& b, const Palette& p) {
    const Vector3 centre{-110, 0, 140};
    const float half = 60.0f;
    auto asphalt = Surface({0.25f, 0.25f, 0.26f, 1}, 0.2f, 5, {30, 30}, "Skid pad");
    On(b.Slab("Skid pad", {centre.x, -0.25f, centre.z}, {2 * half, 0.5f, 2 * half}, asphalt), GroundType::Asphalt);
    // Link road from the straight's left edge.
    auto link = Surface({0.24f, 0.24f, 0.25f, 1}, 0.2f, 7, {3, 12}, "Link road");
    // The link fills the space between the pad's right edge, -110 + 60 = -50, and the straight's
    // left edge, so it follows a change to either.
    const float linkStart = centre.x + half, linkEnd = -TestTrack::StraightWidth * 0.5f;
    On(b.Slab("Skid pad link", {(linkStart + linkEnd) * 0.5f, -0.245f, 90}, {linkEnd - linkStart, 0.5f, 12}, link),
       GroundType::Asphalt);
    // A 40 m circle of paint and cones to drive round.
    const float radius = 40.0f;
    // 72 steps of 5 degrees close the circle, with a dash about every 3.5 m. A dash is long along
    // z, so turning it by minus the angle lays it along the tangent: no turn at angle 0, where the
    // circle itself runs along z.
    for (int i = 0; i < 72; ++i) {
        float a = i * 5.0f * Mathf::Deg2Rad;
        Vector3 at = centre + Vector3{std::cos(a) * radius, 0.005f, std::sin(a) * radius};
        b.Stripe(at, {0.25f, 0.01f, 1.8f}, p.paint, Quaternion::Euler(0, -i * 5.0f, 0));
        // Every ninth step is 45 degrees, which makes eight cones.
        if (i % 9 == 0) b.Crate("Cone", at + Vector3{0, 0.35f, 0} * 1.0f, {0.35f, 0.7f, 0.35f}, 4.0f, p.cone);
    }
}

void Slope(TrackBuilder& b) {
    // 10 % up over 80 m, a 30 m plateau at 8 m, 10 % down.
    auto concrete = Surface({0.55f, 0.55f, 0.52f, 1}, 0.2f, 9, {4, 40}, "Slope");
    // Profile points are distance along z and height, so the slope runs from z 200 to 390. The two
    // points at -0.5 carry the body below the grass, leaving no open edge underneath.
    On(b.Prism("Slope 10%", {60, kGrassTop, 200}, 14,
               {{0, 0}, {80, 8}, {110, 8}, {190, 0}, {190, -0.5f}, {0, -0.5f}}, concrete),
       GroundType::Asphalt);
}

void Ramps(TrackBuilder& b, const Palette& p) {
    auto ramp = Surface({0.5f, 0.48f, 0.45f, 1}, 0.25f, 13, {2, 3}, "Ramp");
    // A kicker on the left lane; the centre line stays clear.
    On(b.Prism("Kicker", {-4.5f, 0, 300}, 5, {{0, 0}, {10, 1.2f}, {10, 0}}, ramp), GroundType::Asphalt);
    // A jump and its landing on a lane of their own beside the straight.
    const float laneX = 24.0f;
    auto lane = Surface({0.24f, 0.24f, 0.25f, 1}, 0.2f, 15, {3, 40}, "Jump lane");
    // The lane covers z 380 to 560, which leaves 70 m of run-up before the jump at 450.
    On(b.Slab("Jump lane", {laneX, -0.245f, 470}, {12, 0.5f, 180}, lane), GroundType::Asphalt);
    // The climb reaches 2.4 m at z 466 and stays level to the lip at 468. The landing's face
    // stands at 490, so a car has 22 m to clear, onto a top 0.4 m lower; moving either piece
    // changes that gap.
    On(b.Prism("Jump", {laneX, 0, 450}, 10, {{0, 0}, {16, 2.4f}, {18, 2.4f}, {18, 0}}, ramp), GroundType::Asphalt);
    On(b.Prism("Landing", {laneX, 0, 490}, 10, {{0, 0}, {0, 2.0f}, {4, 2.0f}, {24, 0}}, ramp), GroundType::Asphalt);
    // At 5.2 m from the middle and 0.4 m thick, the walls' inner faces touch the sides of the 10 m
    // wide jump.
    for (float side : {-1.0f, 1.0f})
        b.Slab("Ramp side", {laneX + side * 5.2f, 0.6f, 459}, {0.4f, 1.2f, 18}, p.concrete);
}

// Crate centres are set half a crate above what carries them, so the stacks start at rest. In the
// pyramid each row has one crate fewer and moves by 0.52, about half the 1.05 spacing, to sit over
// the joints below.
void Crates(TrackBuilder& b, const Palette& p) {
    // A pyramid on the right lane, a wall across the road, a scatter on the pad.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3 - row; ++i)
            b.Crate("Crate", {3.0f + i * 1.05f + row * 0.52f, 0.5f + row * 1.0f, 150}, {1, 1, 1}, 40, p.crate);
    // A wall across the left lane, to drive through.
    for (int i = 0; i < 5; ++i)
        for (int row = 0; row < 2; ++row)
            b.Crate("Wall crate", {-6.6f + i * 1.2f, 0.6f + row * 1.2f, 650}, {1.2f, 1.2f, 1.2f}, 60, p.crate);
    // The remainder spreads the crates over three lines at z 100, 106 and 112, all within the pad.
    for (int i = 0; i < 8; ++i)
        b.Crate("Pad crate", {-150.0f + i * 9.0f, 0.4f, 100.0f + (i % 3) * 6.0f}, {0.8f, 0.8f, 0.8f}, 25, p.crate);
    // A concrete barrier past the end of the straight.
    b.Slab("Barrier", {0, 0.6f, TestTrack::StraightLength + 215}, {24, 1.2f, 1}, p.concrete);
}

// Fills a grid of 49 by 49 heights, which makes 48 by 48 cells of 2.5 m, each cell with a surface
// index. Both arrays are stored row by row with `i` running fastest, but their row lengths differ:
// n for heights, n - 1 for cells.
void TerrainPatch(TrackBuilder& b) {
    TrackBuilder::TerrainPatch t;
    t.corner = {40, kGrassTop, 480};
    t.size = {120, 120};
    t.resolution = 49;
    const int n = t.resolution;
    t.heights.resize(static_cast<std::size_t>(n * n));
    t.surfaceOfCell.resize(static_cast<std::size_t>((n - 1) * (n - 1)));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            float u = static_cast<float>(i) / (n - 1), v = static_cast<float>(j) / (n - 1);
            // Rolling humps fading to flat at the border so the patch meets the grass.
            float edge = Mathf::Clamp01(std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * 6.0f);
            // Noise below 0.35 ends up as flat ground through the max below, and a value of 1
            // would give 1.95 m. The edge factor reaches 1 a sixth of the way in, 20 m from the
            // border.
            float h = (Mathf::PerlinNoise(u * 4.0f, v * 4.0f) - 0.35f) * 3.0f;
            t.heights[static_cast<std::size_t>(j * n + i)] = std::max(0.0f, h) * edge * edge;
        }
    }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            t.surfaceOfCell[static_cast<std::size_t>(j * (n - 1) + i)] =
                Mathf::PerlinNoise(i * 0.11f + 40.0f, j * 0.11f + 7.0f) > 0.5f ? 1 : 0;
    // Slots 0 and 1 here, the values in surfaceOfCell and the numbers in GroundConfigs all mean
    // the same surfaces. Change them together, or cars will feel sand where dirt is drawn.
    t.materials[0] = Surface({0.42f, 0.32f, 0.22f, 1}, 0.35f, 17, {30, 30}, "Dirt");
    t.materials[1] = Surface({0.80f, 0.70f, 0.48f, 1}, 0.2f, 19, {30, 30}, "Sand");
    GameObject& terrain = b.Terrain("Terrain patch", t);
    auto& surfaces = terrain.AddComponent<Velk::TerrainGroundEntity>();
    surfaces.DefaultType = GroundType::Dirt;
    surfaces.GroundConfigs = {{"Dirt", 0, GroundType::Dirt}, {"Sand", 1, GroundType::Sand}};
    // Comes last, once the terrain and its surface list are both in place.
    surfaces.CacheDominantTextures();
}

void Lighting() {
    using platform::RenderSettings;
    // Must come before the assignments below, which it would otherwise undo; it also drops what an
    // earlier scene had set.
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.38f, 0.41f, 0.48f, 1};
    RenderSettings::fog = true;
    RenderSettings::fogMode = platform::FogMode::ExponentialSquared;
    // With squared exponential fog about 5 % of an object's own colour is left at 500 m, since
    // (500 * 0.0035) squared is about 3.06. The camera's far plane at 1500 m is therefore hidden
    // in fog.
    RenderSettings::fogDensity = 0.0035f;
    RenderSettings::fogColor = {0.72f, 0.79f, 0.88f, 1};
    RenderSettings::shadowDistance = 80.0f;
    auto& sun = GameObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(48, -35, 0));
    auto& light = sun.AddComponent<platform::Light>();
    light.type = platform::LightType::Directional;
    light.color = {1.0f, 0.96f, 0.88f, 1};
    light.intensity = 1.15f;
    light.shadows = platform::LightShadows::Soft;
}

// Every car of the game: the first on the start line, the others parked in a
// paddock beside the start for the N key.
std::vector<Velk::CarController*> Cars(TrackBuilder& b, const platform::Transform& start) {
    auto paddock = Surface({0.26f, 0.26f, 0.27f, 1}, 0.2f, 21, {8, 6}, "Paddock");
    On(b.Slab("Paddock", {-27, -0.245f, -10}, {30, 0.5f, 24}, paddock), GroundType::Asphalt);
    std::vector<std::string> names = Velk::B::GameSettings().AvailableVehicles;
    // CRUMPLE_TEST_TRACK_CAR=<car type>: that car on the start line, the others parked.
    if (const char* pick = std::getenv("CRUMPLE_TEST_TRACK_CAR"); pick && *pick) {
        auto it = std::find(names.begin(), names.end(), pick);
        if (it != names.end())
            std::rotate(names.begin(), it, it + 1);
        else
            platform::Log::WarningFormat("TestTrack: CRUMPLE_TEST_TRACK_CAR names no car \"{0}\"", pick);
    }
    std::vector<Velk::CarController*> cars;
    int parked = 0;
    for (const auto& name : names) {
        const platform::Template* templ = Velk::TemplateLibrary::Find(name);
        if (!templ) {
            platform::Log::WarningFormat("TestTrack: no car template \"{0}\"", name);
            continue;
        }
        Vector3 at = parked == 0 ? start.Position() : Vector3{-16.0f - 5.0f * (parked - 1), 0, -10};
        GameObject& car = platform::Instantiate(*templ, at + Vector3{0, 0.3f, 0}, start.Rotation());
        if (auto* controller = car.GetComponent<Velk::CarController>()) cars.push_back(controller);
        ++parked;
    }
    return cars;
}

// Couples a car and a trailer once both are in the physics world, as the
// trailer key would with the car backed up to it.
class Hitch : public platform::Behaviour {
public:
    platform::Ref<Velk::CarController> car;
    platform::Ref<Velk::TrailerController> trailer;
    void FixedUpdate() override {
        if (car && trailer && !car->ConnectedTrailer) {
            car->NearestTrailer = trailer;
            car->CanConnectTrailer = true;
            car->TryConnectDisconnectTrailer();
        }
        Destroy(this);
    }
};

// The game's trailer: parked in a bay right of the start, its drawbar to the
// front (reverse up to it and press the trailer key), or with `coupled`
// hitched to the first car. Every car but a motorcycle gets a tow ball.
void Trailer(const std::vector<Velk::CarController*>& cars, bool coupled) {
    for (auto* car : cars)
        if (!dynamic_cast<Velk::IBike*>(car)) Velk::TrailerTemplate::FitTowBall(*car);
    Velk::CarController* first = cars.empty() ? nullptr : cars.front();
    if (coupled && !(first && first->TrailerConnectorPosition)) {
        platform::Log::Warning("TestTrack: the first car has no tow ball; the trailer stays in its bay");
        coupled = false;
    }
    Vector3 at{5.0f, 0.05f, -14.0f};
    Quaternion facing = Quaternion::identity;
    if (coupled) {
        // The coupling just behind the ball, as a driver backing up to it would leave it.
        const platform::Transform& t = first->GetTransform();
        at = first->TrailerConnectorPosition->Position() - t.Forward() * (0.3f + Velk::TrailerTemplate::kCouplingAhead);
        at.y = t.Position().y - 0.25f;
        facing = t.Rotation();
    }
    GameObject& trailer = platform::Instantiate(Velk::TrailerTemplate::Make(), at, facing);
    if (!coupled) return;
    auto& hitch = trailer.AddComponent<Hitch>();
    hitch.car = first;
    hitch.trailer = trailer.GetComponent<Velk::TrailerController>();
}

}  // namespace

// Progress along the straight as 0 to 1: behind the start line it stays 0, past the finish 1.
// Sideways position plays no part.
float TestTrack::Completion(float z) { return Mathf::Clamp01(z / StraightLength); }

void TestTrack::Build() {
    Lighting();
    // The engine starts only once the keyboard helper was accepted; the test
    // drive has no helper to show, so driving here counts as accepting it.
    Game::SaveController::SetIsKeyboardHelperAccepted(true);
    platform::Instantiate(Velk::GroundDetection::ContentTemplate());
    GameObject& root = GameObject::Create("Track");
    TrackBuilder b(&root.GetTransform());
    Palette p;
    Ground(b);
    Straight(b, p);
    SkidPad(b, p);
    Slope(b);
    Ramps(b, p);
    Crates(b, p);
    TerrainPatch(b);

    auto& start = GameObject::Create("Start");
    start.GetTransform().SetPositionAndRotation({0, 0, 2}, Quaternion::identity);
    // CRUMPLE_TEST_TRACK_START=skid-pad (on the circle, turning left), kicker or
    // jump (a run-up to either): where the first car starts, to look at a car there.
    const char* at = std::getenv("CRUMPLE_TEST_TRACK_START");
    if (at && std::string(at) == "skid-pad")
        start.GetTransform().SetPositionAndRotation({-110, 0, 100}, Quaternion::Euler(0, 90, 0));
    else if (at && std::string(at) == "kicker")
        start.GetTransform().SetPositionAndRotation({-4.5f, 0, 230}, Quaternion::identity);
    else if (at && std::string(at) == "jump")
        start.GetTransform().SetPositionAndRotation({24, 0, 390}, Quaternion::identity);
    // CRUMPLE_TEST_TRACK_START=trailer: on the start line with the trailer hitched.
    const bool towing = at && std::string(at) == "trailer";
    PlayerRig::Build(start.GetTransform());
    Trailer(Cars(b, start.GetTransform()), towing);
    b.FlushStripes();
}

// Prepares the templates and names the scene; the track itself is built later, when the scene
// loads. The car templates must be registered by then, because Cars looks them up by name.
void TestTrack::Register(platform::World& world) {
    Velk::RegisterCameraTemplates();
    Velk::CarTemplates::RegisterAll();
    world.RegisterScene({SceneName, nullptr, [](platform::Scene, const std::shared_ptr<void>&) { Build(); }});
}

}  // namespace Game
