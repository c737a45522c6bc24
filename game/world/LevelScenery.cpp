#include "game/world/LevelScenery.h"

#include <algorithm>
#include <cmath>

#include "game/world/TrackBuilder.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Terrain.h"
#include "platform/scene/GameObject.h"
#include "vehicle/ground/GroundDetection.h"

namespace Game {

using platform::Color;
using platform::GameObject;
using platform::Mathf;
using platform::Mesh;
using platform::Quaternion;
using platform::Vector3;
using Paint_ = std::shared_ptr<platform::Material>;

namespace {

// The ground reaches this far past the track on every side; fog hides it well before.
constexpr float kGroundReach = 1600.0f;
constexpr float kGroundCellX = 20.0f;  // metres between ground grid points across the track
constexpr float kWaterLevel = -2.4f;

// Shapes laid into stripe batches; each batch shares them to build itself again.
const std::shared_ptr<const Mesh>& Cylinder() {
    static const std::shared_ptr<const Mesh> mesh = Mesh::CreateCylinder(0.5f, 1.0f, 12);
    return mesh;
}
const std::shared_ptr<const Mesh>& Sphere() {
    static const std::shared_ptr<const Mesh> mesh = Mesh::CreateSphere(0.5f, 12, 8);
    return mesh;
}
const std::shared_ptr<const Mesh>& Box() {
    static const std::shared_ptr<const Mesh> mesh = Mesh::CreateCube();
    return mesh;
}

// A static collider with nothing drawn: the bounds' solid part.
void Solid(TrackBuilder&, const char* name, Vector3 center, Vector3 size, platform::Transform* parent,
           Quaternion rotation = Quaternion::identity) {
    auto& o = GameObject::Create(name, parent);
    o.GetTransform().SetPositionAndRotation(center, rotation);
    o.AddComponent<platform::BoxCollider>().SetSize(size);
}

// A drawn slab with its collider cut into short overlapping boxes along z. A ray cast onto
// one box hundreds of metres long can pass through its top (the convex cast loses precision
// with the box's size): the wheels' rays fell through the road and the pier deck.
GameObject& Surface(TrackBuilder& b, const char* name, Vector3 center, Vector3 size, const Paint_& paint,
                    Velk::GroundType ground) {
    constexpr float kPiece = 20.0f, kOverlap = 0.05f;
    GameObject& o = b.Marking(name, center, size, paint);
    if (auto* r = o.GetComponent<platform::MeshRenderer>()) r->castShadows = true;
    const float start = center.z - size.z * 0.5f, end = center.z + size.z * 0.5f;
    for (float z = start; z < end; z += kPiece) {
        const float from = std::max(start, z - kOverlap), to = std::min(end, z + kPiece + kOverlap);
        auto& piece = GameObject::Create(name, &o.GetTransform());
        piece.GetTransform().SetPosition({center.x, center.y, (from + to) * 0.5f});
        piece.AddComponent<platform::BoxCollider>().SetSize({size.x, size.y, to - from});
        piece.AddComponent<Velk::ObjectGroundEntity>().GroundType = ground;
    }
    return o;
}

}  // namespace

LevelScenery::LevelScenery(const LevelTheme& theme, RoadSpan span) : theme_(theme), span_(span) {
    const bool quarry = theme_.edge == LevelTheme::Edge::Canyon;
    road_ = Paint(theme_.road, "Road", 0.15f);
    road_->mainTexture = platform::MakeGroundTexture(quarry ? platform::GroundPattern::Gravel : platform::GroundPattern::Asphalt,
                                                     256, 3);
}

Paint_ LevelScenery::Paint(Color c, const char* name, float smoothness) {
    auto& paint = paints_[name];
    if (!paint) paint = TrackBuilder::Paint(c, name, smoothness);
    return paint;
}

float LevelScenery::BoundHalfWidth() const {
    switch (theme_.edge) {
    case LevelTheme::Edge::Barrier: return span_.halfWidth + 2.1f;
    case LevelTheme::Edge::Pier: return span_.halfWidth + 3.0f;
    case LevelTheme::Edge::Canyon: return span_.halfWidth + 5.0f;
    }
    return span_.halfWidth + 2.0f;
}

TrackLimits LevelScenery::Limits() const {
    TrackLimits l;
    l.halfWidth = BoundHalfWidth() + 1.5f;
    l.minY = theme_.edge == LevelTheme::Edge::Pier ? -1.2f : -2.0f;
    return l;
}

void LevelScenery::Light() const {
    using platform::RenderSettings;
    RenderSettings::Reset();
    RenderSettings::ambientLight = theme_.ambient;
    RenderSettings::fog = true;
    RenderSettings::fogMode = platform::FogMode::ExponentialSquared;
    RenderSettings::fogDensity = theme_.fogDensity;
    RenderSettings::fogColor = theme_.fogColor;
    RenderSettings::skyColor = theme_.skyTop;
    RenderSettings::horizonColor = theme_.horizon;
    RenderSettings::cloudCover = theme_.clouds;
    RenderSettings::shadowDistance = 80.0f;
    auto& sun = GameObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(theme_.sunPitch, theme_.sunYaw, 0));
    auto& light = sun.AddComponent<platform::Light>();
    light.type = platform::LightType::Directional;
    light.color = theme_.sunColor;
    light.intensity = theme_.sunIntensity;
    light.shadows = platform::LightShadows::Soft;
}

float LevelScenery::GroundHeight(float x, float z) const {
    if (theme_.hills <= 0.0f) return 0.0f;
    const bool canyon = theme_.edge == LevelTheme::Edge::Canyon;
    // Flat where the track and its scenery stand; beyond, rolling ground or the canyon's sides.
    // The canyon stays flat one ground cell past its walls: the ground between two grid
    // points is a straight line, and a rise that starts inside the first cell shows
    // through the road.
    const float flat = canyon ? BoundHalfWidth() + 2.0f + kGroundCellX : span_.halfWidth + 45.0f;
    const float dx = std::max(0.0f, std::fabs(x) - flat);
    const float dz = std::max({0.0f, span_.startZ - 30.0f - z, z - span_.endZ - 30.0f});
    const float d = std::sqrt(dx * dx + dz * dz);
    const float noise = Mathf::PerlinNoise(x * 0.004f + 11.0f, z * 0.004f + 5.0f);
    if (canyon) {
        const float wall = Mathf::SmoothStep(0.0f, 1.0f, d / 40.0f);
        return theme_.hills * wall * (0.75f + 0.5f * noise) + wall * 8.0f * Mathf::PerlinNoise(x * 0.03f, z * 0.03f);
    }
    return theme_.hills * Mathf::SmoothStep(0.0f, 1.0f, d / 450.0f) * (0.4f + 0.9f * noise);
}

void LevelScenery::Ground() {
    const float x0 = -kGroundReach, z0 = span_.startZ - kGroundReach;
    const float sizeX = 2.0f * kGroundReach, sizeZ = span_.endZ - span_.startZ + 2.0f * kGroundReach;
    platform::TerrainCollider::HeightField f;
    f.resolutionX = static_cast<int>(sizeX / kGroundCellX) + 1;
    f.resolutionZ = static_cast<int>(sizeZ / 24.0f) + 1;
    f.size = {sizeX, sizeZ};
    f.heights.resize(static_cast<std::size_t>(f.resolutionX) * f.resolutionZ);
    for (int k = 0; k < f.resolutionZ; ++k)
        for (int i = 0; i < f.resolutionX; ++i) {
            float x = x0 + sizeX * static_cast<float>(i) / static_cast<float>(f.resolutionX - 1);
            float z = z0 + sizeZ * static_cast<float>(k) / static_cast<float>(f.resolutionZ - 1);
            f.heights[static_cast<std::size_t>(k) * f.resolutionX + i] = GroundHeight(x, z);
        }
    // Layers: 0 the verge by the road, 1 the open ground, 2 patches, 3 the high slopes.
    f.weightResolutionX = static_cast<int>(sizeX / 8.0f);
    f.weightResolutionZ = std::min(1024, static_cast<int>(sizeZ / 8.0f));
    const auto cells = static_cast<std::size_t>(f.weightResolutionX) * f.weightResolutionZ;
    f.weights.assign(4, std::vector<float>(cells, 0.0f));
    const float verge = BoundHalfWidth() + (theme_.edge == LevelTheme::Edge::Canyon ? 2.0f : 4.0f);
    for (int k = 0; k < f.weightResolutionZ; ++k)
        for (int i = 0; i < f.weightResolutionX; ++i) {
            float x = x0 + sizeX * (static_cast<float>(i) + 0.5f) / static_cast<float>(f.weightResolutionX);
            float z = z0 + sizeZ * (static_cast<float>(k) + 0.5f) / static_cast<float>(f.weightResolutionZ);
            const std::size_t p = static_cast<std::size_t>(k) * f.weightResolutionX + i;
            float rest = 1.0f;
            const bool alongTrack = z > span_.startZ - 20.0f && z < span_.endZ + 20.0f;
            float near = alongTrack ? 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (std::fabs(x) - verge) / 4.0f) : 0.0f;
            f.weights[0][p] = near;
            rest -= near;
            float slope = rest * Mathf::SmoothStep(0.0f, 1.0f, GroundHeight(x, z) / std::max(1.0f, theme_.hills * 0.6f));
            f.weights[3][p] = slope;
            rest -= slope;
            float patch = rest * Mathf::SmoothStep(0.0f, 1.0f, (Mathf::PerlinNoise(x * 0.02f + 3.0f, z * 0.02f) - 0.55f) / 0.15f);
            f.weights[2][p] = patch;
            f.weights[1][p] = rest - patch;
        }
    auto& ground = GameObject::Create("Ground");
    // A hair below the road, so the road's top face is always the one seen.
    ground.GetTransform().SetPosition({x0, -0.05f, z0});
    ground.AddComponent<platform::TerrainCollider>().SetHeightField(std::move(f));
    ground.AddComponent<Velk::ObjectGroundEntity>().GroundType = Velk::GroundType::Ground;
    auto& terrain = ground.AddComponent<platform::Terrain>();
    terrain.castShadows = false;
    std::vector<platform::TerrainLayer> layers;
    std::uint32_t seed = 5;
    for (const auto& l : theme_.layers) layers.push_back({platform::MakeGroundTexture(l.pattern, 256, seed += 2), {l.tile, l.tile}});
    if (layers.empty()) layers.push_back({platform::MakeGroundTexture(platform::GroundPattern::Grass, 256, 5), {6, 6}});
    while (layers.size() < 4) layers.push_back(layers.back());
    terrain.SetLayers(std::move(layers));
}

void LevelScenery::Water(TrackBuilder& b) {
    const float mid = (span_.startZ + span_.endZ) * 0.5f;
    auto water = Paint(theme_.water, "Water", 0.9f);
    auto& o = GameObject::Create("Water");
    o.GetTransform().SetPosition({0, kWaterLevel, mid});
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(Mesh::CreatePlane(2 * kGroundReach + 2000, span_.endZ - span_.startZ + 2 * kGroundReach, 8, 8));
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(water);
    o.GetComponent<platform::MeshRenderer>()->castShadows = false;
    // The bed catches what falls in, out of sight below the surface.
    Solid(b, "Sea bed", {0, kWaterLevel - 12.0f, mid}, {2 * kGroundReach, 1, span_.endZ - span_.startZ + 400}, nullptr);
}

void LevelScenery::Road(TrackBuilder& b) {
    const float w = span_.halfWidth * 2.0f, length = span_.endZ - span_.startZ, mid = (span_.startZ + span_.endZ) * 0.5f;
    // Gravel repeats finer than asphalt: at 6 m its stones read as cobbles a foot across.
    const float tile = theme_.edge == LevelTheme::Edge::Canyon ? 2.0f : 6.0f;
    road_->mainTextureScale = {w / tile, length / tile};
    Surface(b, "Road", {0, -0.25f, mid}, {w, 0.5f, length}, road_, Velk::GroundType::Asphalt);
    auto line = Paint(theme_.line, "Line", 0.4f);
    auto kerb = Paint(theme_.kerb, "Kerb", 0.3f);
    // Long dashes and wide edge lines read at speed.
    for (float z = span_.startZ + 3; z + 6 < span_.endZ; z += 12.0f) b.Stripe({0, 0.006f, z + 3}, {0.25f, 0.01f, 6}, line);
    for (float side : {-1.0f, 1.0f}) {
        for (float z = span_.startZ; z < span_.endZ; z += TrackBuilder::kStripeChunk)
            b.Stripe({side * (span_.halfWidth - 0.5f), 0.006f, std::min(z + TrackBuilder::kStripeChunk * 0.5f, span_.endZ)},
                     {0.3f, 0.01f, std::min(TrackBuilder::kStripeChunk, span_.endZ - z)}, line);
        if (theme_.edge == LevelTheme::Edge::Pier) continue;
        for (float z = span_.startZ; z < span_.endZ; z += 4.0f)
            b.Stripe({side * (span_.halfWidth + 0.3f), 0.012f, z + 1}, {0.6f, 0.03f, 2},
                     static_cast<int>((z - span_.startZ) / 4) % 2 ? line : kerb);
    }
    for (int i = 0; i < 16; ++i)
        b.Stripe({-span_.halfWidth + (i + 0.5f) * w / 16, 0.008f, 0}, {w / 16, 0.01f, 0.6f}, i % 2 ? line : kerb);
}

// Concrete barriers in painted blocks, with a collider per long stretch; the same across both ends.
void LevelScenery::Barriers(TrackBuilder& b) {
    auto concrete = Paint(theme_.barrier, "Barrier", 0.1f);
    auto paint = Paint(theme_.accent, "Barrier paint", 0.3f);
    const float x = span_.halfWidth + 2.4f;
    auto block = [&](Vector3 at, bool painted, Quaternion rot) {
        b.Stripe(Box(), at + rot * Vector3{0, 0.2f, 0}, {0.6f, 0.4f, 3.9f}, rot, concrete);
        b.Stripe(Box(), at + rot * Vector3{0, 0.75f, 0}, {0.32f, 0.7f, 3.9f}, rot, painted ? paint : concrete);
    };
    int n = 0;
    for (float z = span_.startZ + 2; z < span_.endZ; z += 4.0f, ++n)
        for (float side : {-1.0f, 1.0f}) block({side * x, 0, z}, n % 4 == 0, Quaternion::identity);
    const Quaternion across = Quaternion::Euler(0, 90, 0);
    for (float z : {span_.startZ - 0.3f, span_.endZ + 0.3f})
        for (float xx = -x; xx <= x; xx += 4.0f) block({xx, 0, z}, false, across);
    for (float side : {-1.0f, 1.0f})
        for (float z = span_.startZ; z < span_.endZ; z += 100.0f) {
            float len = std::min(100.0f, span_.endZ - z);
            Solid(b, "Barrier", {side * x, 0.55f, z + len * 0.5f}, {0.6f, 1.1f, len}, nullptr);
        }
    for (float z : {span_.startZ - 0.3f, span_.endZ + 0.3f}) Solid(b, "Barrier", {0, 0.55f, z}, {2 * x + 0.6f, 1.1f, 0.6f}, nullptr);
}

// The deck, wider than the road, on piles over the water; bollards along its edges and a kerb.
void LevelScenery::Pier(TrackBuilder& b) {
    const float half = BoundHalfWidth(), length = span_.endZ - span_.startZ + 10, mid = (span_.startZ + span_.endZ) * 0.5f;
    auto deck = Paint(theme_.barrier, "Deck", 0.1f);
    deck->mainTexture = platform::MakeGroundTexture(platform::GroundPattern::Gravel, 128, 23);
    deck->mainTextureScale = {2 * half / 1.6f, length / 1.6f};
    Surface(b, "Deck", {0, -0.62f, mid}, {2 * half, 1.2f, length}, deck, Velk::GroundType::Asphalt);
    auto dark = Paint({0.18f, 0.17f, 0.16f, 1}, "Pile", 0.2f);
    auto bollard = Paint({0.16f, 0.16f, 0.18f, 1}, "Bollard", 0.5f);
    auto edge = Paint(theme_.accent, "Quay edge", 0.3f);
    for (float side : {-1.0f, 1.0f}) {
        for (float z = span_.startZ; z < span_.endZ; z += 12.0f)
            b.Stripe(Cylinder(), {side * (half - 0.5f), (kWaterLevel - 1.2f) * 0.5f - 0.6f, z}, {0.9f, -kWaterLevel + 0.2f, 0.9f},
                     Quaternion::identity, dark);
        for (float z = span_.startZ; z < span_.endZ; z += TrackBuilder::kStripeChunk) {
            float len = std::min(TrackBuilder::kStripeChunk, span_.endZ - z);
            b.Stripe({side * (half - 0.1f), 0.08f, z + len * 0.5f}, {0.2f, 0.16f, len}, edge);
        }
        for (float z = span_.startZ + 4; z < span_.endZ; z += 9.0f) {
            b.Stripe(Cylinder(), {side * (half - 0.6f), 0.4f, z}, {0.45f, 0.8f, 0.45f}, Quaternion::identity, bollard);
            b.Stripe(Cylinder(), {side * (half - 0.6f), 0.82f, z}, {0.6f, 0.08f, 0.6f}, Quaternion::identity, bollard);
            auto& post = GameObject::Create("Bollard");
            post.GetTransform().SetPosition({side * (half - 0.6f), 0.4f, z});
            auto& c = post.AddComponent<platform::CapsuleCollider>();
            c.SetRadius(0.25f);
            c.SetHeight(0.8f);
        }
    }
    // Across both ends: a barrier of concrete blocks, so the pier is no way out.
    auto concrete = Paint({0.7f, 0.69f, 0.66f, 1}, "Block", 0.1f);
    for (float z : {span_.startZ - 0.5f, span_.endZ + 0.5f}) {
        for (float x = -half + 1; x < half; x += 2.0f) b.Stripe({x, 0.5f, z}, {1.9f, 1.0f, 1.0f}, concrete);
        Solid(b, "End blocks", {0, 0.6f, z}, {2 * half, 1.2f, 1.0f}, nullptr);
    }
}

// Rock faces standing close on both sides, and across both ends.
void LevelScenery::Canyon(TrackBuilder& b) {
    auto rock = Paint(theme_.rock, "Rock", 0.05f);
    // Mottled like weathered stone (pebbles stretched over a rock face read as a cobbled wall).
    rock->mainTexture = platform::MakeGroundTexture(platform::GroundPattern::Dirt, 128, 29);
    auto rockDark = Paint({theme_.rock.r * 0.75f, theme_.rock.g * 0.75f, theme_.rock.b * 0.75f, 1}, "Rock dark", 0.05f);
    rockDark->mainTexture = rock->mainTexture;
    platform::RandomGenerator rng(17);
    const float inner = BoundHalfWidth();
    for (float side : {-1.0f, 1.0f}) {
        for (float z = span_.startZ - 10; z < span_.endZ + 10;) {
            float len = rng.Range(9.0f, 16.0f), h = rng.Range(7.0f, 16.0f), w = rng.Range(4.0f, 7.0f);
            Quaternion rot = Quaternion::Euler(rng.Range(-6.0f, 6.0f), rng.Range(-12.0f, 12.0f), side * rng.Range(-4.0f, 10.0f));
            b.Stripe(Box(), {side * (inner + w * 0.5f + rng.Range(-0.3f, 0.6f)), h * 0.5f - 1.0f, z + len * 0.5f}, {w, h, len}, rot,
                     (static_cast<int>(z) / 11) % 2 ? rock : rockDark);
            float h2 = rng.Range(14.0f, 28.0f), w2 = rng.Range(6.0f, 10.0f);
            b.Stripe(Box(), {side * (inner + w + w2 * 0.5f), h2 * 0.5f - 1.0f, z + len * 0.3f}, {w2, h2, len * 1.3f},
                     Quaternion::Euler(0, rng.Range(-15.0f, 15.0f), side * rng.Range(0.0f, 12.0f)), rockDark);
            z += len * 0.7f;
        }
        for (float z = span_.startZ; z < span_.endZ; z += 100.0f) {
            float len = std::min(100.0f, span_.endZ - z);
            Solid(b, "Rock wall", {side * (inner + 1.0f), 3.0f, z + len * 0.5f}, {2.0f, 6.0f, len}, nullptr);
        }
    }
    for (float z : {span_.startZ - 3.0f, span_.endZ + 3.0f}) {
        for (float x = -inner - 4; x < inner + 4; x += 5.0f)
            b.Stripe(Box(), {x, 4.0f, z}, {6.0f, rng.Range(9.0f, 14.0f), 5.0f}, Quaternion::Euler(0, rng.Range(-20.0f, 20.0f), 0), rock);
        Solid(b, "Rock wall", {0, 3.0f, z}, {2 * inner + 4, 6.0f, 4.0f}, nullptr);
    }
}

void LevelScenery::Build(TrackBuilder& b) {
    if (theme_.edge == LevelTheme::Edge::Pier) Water(b);
    else Ground();
    Road(b);
    switch (theme_.edge) {
    case LevelTheme::Edge::Barrier: Barriers(b); break;
    case LevelTheme::Edge::Pier: Pier(b); break;
    case LevelTheme::Edge::Canyon: Canyon(b); break;
    }
    Props(b);
    b.FlushStripes(true);
}

void LevelScenery::CloseVerge(float z, float length, int side) {
    for (int s : {-1, 1})
        if (side == 0 || side == s) closures_.push_back({z, std::max(0.72f, length), s});
}

// Stacks of tyres from just off the road's edge to the inside of the bounds: solid, they
// close the verge (a car gets by only on the road; the 0.65 m once left by the road let one
// squeeze past half on the verge). The hand's width by the edge spares a car on the road.
void LevelScenery::TyreWall(TrackBuilder& b, float z, float length, int side) {
    constexpr float kTyre = 0.7f, kPitch = 0.72f, kOffRoad = 0.3f;
    auto rubber = Paint({0.08f, 0.08f, 0.09f, 1}, "Tyre", 0.25f);
    const float s = static_cast<float>(side);
    const float inner = span_.halfWidth + kOffRoad, across = std::max(kTyre, BoundHalfWidth() - inner);
    const int deep = std::max(1, static_cast<int>(across / kTyre + 0.5f));
    const int stacks = std::max(1, static_cast<int>(length / kPitch + 0.5f));
    for (int d = 0; d < deep; ++d)
        for (int stack = 0; stack < stacks; ++stack)
            for (int level = 0; level < 4; ++level)
                b.Stripe(Cylinder(), {s * (inner + (d + 0.5f) * across / deep), 0.13f + level * 0.26f, z + (stack + 0.5f) * kPitch},
                         {kTyre, 0.25f, kTyre}, Quaternion::identity,
                         level == 3 && (stack + d) % 2 ? Paint(theme_.line, "Line") : rubber);
    const float along = stacks * kPitch;
    Solid(b, "Tyre wall", {s * (inner + across * 0.5f), 0.52f, z + along * 0.5f}, {across, 1.04f, along}, nullptr);
}

void LevelScenery::Props(TrackBuilder& b) {
    for (const Closure& c : closures_) TyreWall(b, c.z, c.length, c.side);
    for (const auto& prop : theme_.props) {
        int n = 0;
        for (float z = prop.start; z < span_.endZ - 10; z += prop.every, ++n) {
            if (prop.side == 0) {
                Prop(b, prop, z, -1);
                Prop(b, prop, z, 1);
            } else {
                Prop(b, prop, z, prop.side);
            }
        }
    }
}

// One prop at z on `side`, facing the road; `out` is the distance from the centre line to its near side.
void LevelScenery::Prop(TrackBuilder& b, const ThemeProp& prop, float z, int side) {
    using T = ThemeProp::Type;
    const float s = static_cast<float>(side);
    const float out = BoundHalfWidth() + 0.6f + prop.offset;
    auto at = [&](float across, float y, float along) { return Vector3{s * (out + across), y, z + along}; };
    auto steel = Paint({0.3f, 0.32f, 0.35f, 1}, "Steel", 0.5f);
    switch (prop.type) {
    case T::Grandstand: {
        auto seats = Paint(theme_.accent, "Seats", 0.3f);
        auto stand = Paint({0.7f, 0.7f, 0.68f, 1}, "Stand", 0.1f);
        for (int step = 0; step < 7; ++step)
            b.Stripe(at(step * 1.2f + 0.6f, 0.35f + step * 0.6f, 15), {1.2f, 0.7f + step * 1.2f, 30}, step % 2 ? seats : stand);
        b.Stripe(Box(), at(4.5f, 8.5f, 15), {10, 0.3f, 31}, Quaternion::Euler(0, 0, s * 8), steel);
        for (float along : {1.0f, 15.0f, 29.0f}) b.Stripe(at(8.8f, 4.2f, along), {0.3f, 8.4f, 0.3f}, steel);
        break;
    }
    case T::Floodlight: {
        auto lamp = Paint({1, 1, 0.95f, 1}, "Flood lamp", 0.6f);
        if (lamp->shader != platform::ShaderKind::Emissive) {
            lamp->shader = platform::ShaderKind::Emissive;
            lamp->emissionColor = {3.0f, 2.9f, 2.6f, 1};
        }
        b.Stripe(Cylinder(), at(0, 11, 0), {0.45f, 22, 0.45f}, Quaternion::identity, steel);
        b.Stripe(Box(), at(-0.3f, 22.5f, 0), {0.4f, 2.0f, 3.2f}, Quaternion::Euler(0, 0, s * -25), steel);
        b.Stripe(Box(), at(-0.55f, 22.5f, 0), {0.1f, 1.7f, 2.9f}, Quaternion::Euler(0, 0, s * -25), lamp);
        break;
    }
    case T::TyreStack: TyreWall(b, z, 5.76f, side); break;
    case T::Crane: {
        auto paint = Paint(theme_.accent, "Crane", 0.35f);
        for (float along : {-5.0f, 5.0f})
            for (float across : {0.0f, 14.0f}) b.Stripe(at(across, 17, along), {0.9f, 34, 0.9f}, paint);
        for (float along : {-5.0f, 5.0f}) b.Stripe(at(7, 33, along), {15, 1.0f, 1.0f}, paint);
        // The boom reaches out over the water toward the pier.
        b.Stripe(at(2, 35, 0), {48, 1.6f, 2.4f}, paint);
        b.Stripe(at(18, 37, 0), {4, 3, 6}, Paint({0.85f, 0.85f, 0.82f, 1}, "Cab", 0.4f));
        b.Stripe(at(-18, 25, 0), {0.08f, 20, 0.08f}, steel);
        b.Stripe(at(-18, 14.5f, 0), {2.44f, 1.0f, 6.06f}, steel);
        break;
    }
    case T::ContainerYard: {
        const Color colours[] = {{0.72f, 0.18f, 0.14f, 1}, {0.14f, 0.42f, 0.66f, 1}, {0.2f, 0.55f, 0.3f, 1},
                                 {0.85f, 0.6f, 0.15f, 1}, {0.55f, 0.55f, 0.58f, 1}};
        const char* names[] = {"Yard red", "Yard blue", "Yard green", "Yard yellow", "Yard grey"};
        platform::RandomGenerator rng(static_cast<std::uint32_t>(z * 7 + side + 1000));
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 4; ++col) {
                int layers = rng.Range(1, 5);
                for (int l = 0; l < layers; ++l) {
                    int c = rng.Range(0, 5);
                    b.Stripe(at(row * 2.6f + 1.3f, 1.3f + l * 2.62f, col * 6.4f), {2.44f, 2.6f, 6.06f}, Paint(colours[c], names[c], 0.3f));
                }
            }
        break;
    }
    case T::Warehouse: {
        auto wall = Paint({0.62f, 0.6f, 0.56f, 1}, "Warehouse", 0.15f);
        auto roof = Paint({0.35f, 0.38f, 0.42f, 1}, "Roof", 0.4f);
        auto door = Paint({0.2f, 0.26f, 0.32f, 1}, "Door", 0.3f);
        b.Stripe(at(15, 7, 25), {30, 14, 50}, wall);
        b.Stripe(Box(), at(8, 15, 25), {16.5f, 0.5f, 51}, Quaternion::Euler(0, 0, s * -14), roof);
        b.Stripe(Box(), at(22, 15, 25), {16.5f, 0.5f, 51}, Quaternion::Euler(0, 0, s * 14), roof);
        for (float along : {8.0f, 25.0f, 42.0f}) b.Stripe(at(-0.05f, 3.5f, along), {0.2f, 7, 8}, door);
        break;
    }
    case T::ScrapHeap: {
        // On the verge against the rock: solid, it blocks the verge as the rock does the rest.
        const Color rust[] = {{0.45f, 0.24f, 0.14f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.55f, 0.4f, 0.2f, 1}};
        const char* names[] = {"Scrap rust", "Scrap grey", "Scrap ochre"};
        platform::RandomGenerator rng(static_cast<std::uint32_t>(z * 3 + side + 99));
        const float x = s * (span_.halfWidth + 3.0f);
        for (int i = 0; i < 26; ++i) {
            float r = rng.Range(0.0f, 1.0f);
            Vector3 p{x + s * rng.Range(-1.2f, 2.0f), rng.Range(0.2f, 2.2f) * (1.0f - r * 0.6f), z + rng.Range(-5.0f, 5.0f) * (0.4f + r)};
            Quaternion rot = Quaternion::Euler(rng.Range(-40.0f, 40.0f), rng.Range(0.0f, 360.0f), rng.Range(-40.0f, 40.0f));
            auto paint = Paint(rust[i % 3], names[i % 3], 0.25f);
            if (i % 4 == 0) b.Stripe(Cylinder(), p, {0.7f, 1.0f, 0.7f}, rot, paint);
            else b.Stripe(Box(), p, {rng.Range(0.8f, 2.6f), rng.Range(0.4f, 1.2f), rng.Range(1.0f, 3.5f)}, rot, paint);
        }
        Solid(b, "Scrap heap", {x + s * 0.4f, 1.0f, z}, {3.2f, 2.0f, 9.0f}, nullptr);
        break;
    }
    case T::Cargo: {
        // Crates waiting on the quay between the road and the bollards: solid, they close the
        // verge as tyre walls do on the proving ground.
        auto crate = Paint({0.52f, 0.36f, 0.2f, 1}, "Crate", 0.15f);
        auto wrap = Paint({0.16f, 0.34f, 0.62f, 1}, "Crate wrap", 0.4f);
        const float x = s * (span_.halfWidth + 1.35f);
        platform::RandomGenerator rng(static_cast<std::uint32_t>(z * 5 + side + 300));
        for (int i = 0; i < 4; ++i) {
            const float along = -1.9f + i * 1.27f;
            const int high = rng.Range(1, 3);
            for (int l = 0; l < high; ++l)
                b.Stripe(Box(), {x + s * rng.Range(-0.05f, 0.05f), 0.6f + l * 1.2f, z + along}, {1.4f, 1.18f, 1.2f},
                         Quaternion::Euler(0, rng.Range(-4.0f, 4.0f), 0), (i + l) % 3 ? crate : wrap);
        }
        Solid(b, "Cargo", {x, 0.8f, z}, {1.5f, 1.6f, 5.0f}, nullptr);
        break;
    }
    case T::WreckingCrane: {
        auto body = Paint(theme_.accent, "Wrecking crane", 0.35f);
        const float x = s * (span_.halfWidth + 3.2f);
        b.Stripe({x, 0.6f, z}, {3.2f, 1.2f, 6}, Paint({0.12f, 0.12f, 0.12f, 1}, "Tracks", 0.2f));
        b.Stripe({x, 2.2f, z}, {3.0f, 2.0f, 4.2f}, body);
        b.Stripe({x - s * 0.6f, 3.9f, z + 1.2f}, {1.6f, 1.4f, 1.6f}, Paint({0.3f, 0.45f, 0.55f, 1}, "Crane glass", 0.9f));
        // The boom leans out over the road; the ball hangs well above a car's roof.
        const Quaternion lean = Quaternion::Euler(0, 0, s * 52);
        const float len = 20.0f;
        Vector3 foot{x, 3.2f, z - 0.5f};
        Vector3 tip = foot + lean * Vector3{0, len, 0};
        b.Stripe(Box(), foot + lean * Vector3{0, len * 0.5f, 0}, {0.8f, len, 0.8f}, lean, body);
        b.Stripe({tip.x, (tip.y + 7.0f) * 0.5f, tip.z}, {0.06f, tip.y - 7.0f, 0.06f}, steel);
        b.Stripe(Sphere(), {tip.x, 6.2f, tip.z}, {1.6f, 1.6f, 1.6f}, Quaternion::identity, Paint({0.1f, 0.1f, 0.1f, 1}, "Ball", 0.6f));
        Solid(b, "Crane base", {x, 1.6f, z}, {3.2f, 3.2f, 6.0f}, nullptr);
        break;
    }
    }
}

}  // namespace Game
