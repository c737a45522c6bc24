// The terrain renderer against the physics terrain it draws, and lights' culling
// masks as the frame hands them to a backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/GroundTextures.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Terrain.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

struct TerrainScene : ::testing::Test {
    World world;
    NullRenderBackend* backend = nullptr;
    RenderSystem* render = nullptr;
    void SetUp() override {
        // These settings are global, so they are reset both before and after each test to keep
        // tests independent.
        RenderSettings::Reset();
        world.AddSystem(std::make_unique<PhysicsWorld>());
        auto b = std::make_unique<NullRenderBackend>();
        backend = b.get();
        render = &world.AddSystem(std::make_unique<RenderSystem>(std::move(b)));
        auto& c = GameObject::Create("Camera");
        c.GetTransform().SetPosition({8, 20, -10});
        c.GetTransform().LookAt(Vector3{8, 0, 8});
        c.AddComponent<Camera>().farClipPlane = 200;
    }
    void TearDown() override { RenderSettings::Reset(); }

    // Random heights between 0 and 3 from a fixed seed, so each run sees the same terrain. A res
    // of 9 gives 9 by 12 samples, or 108 heights and 8 by 11 cells; over a size of 16 by 22 each
    // cell measures 2 by 2.
    static TerrainCollider::HeightField Bumpy(int res, Vector2 size, std::uint32_t seed) {
        TerrainCollider::HeightField f;
        f.resolutionX = res;
        f.resolutionZ = res + 3;  // not square: rows and columns must not be swapped
        f.size = size;
        RandomGenerator rng(seed);
        for (int i = 0; i < f.resolutionX * f.resolutionZ; ++i) f.heights.push_back(rng.Range(0.0f, 3.0f));
        return f;
    }
    // The collider receives its field before the Terrain is added, because tests read the mesh and
    // the weight texture straight from the returned component. EXPECT is used because ASSERT can't
    // return from a function with a result.
    Terrain& Make(TerrainCollider::HeightField f, Vector3 at = Vector3::zero) {
        auto& o = GameObject::Create("Terrain");
        o.GetTransform().SetPosition(at);
        EXPECT_TRUE(o.AddComponent<TerrainCollider>().SetHeightField(std::move(f)));
        return o.AddComponent<Terrain>();
    }
};

// Height of the drawn surface under a world point: a vertical line against every triangle.
float DrawnHeight(const Terrain& t, float x, float z) {
    const Mesh& m = *t.SurfaceMesh();
    const Matrix4x4 model = LocalToWorldMatrix(t.GetTransform());
    const auto& v = m.Vertices();
    const auto& idx = m.GetTriangles();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector3 a = model.MultiplyPoint3x4(v[idx[i]]), b = model.MultiplyPoint3x4(v[idx[i + 1]]),
                c = model.MultiplyPoint3x4(v[idx[i + 2]]);
        // d is twice the signed area seen from above. For a = (0,0), b = (2,0), c = (0,2) in x and
        // z it is 4, and the point (0.5, 0.5) gets weights 0.5, 0.25 and 0.25.
        float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // A triangle with no area seen from above would divide by zero below.
        if (std::fabs(d) < 1e-9f) continue;
        float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        float wc = 1 - wa - wb;
        // The small negative margin keeps points on a shared edge from being missed by both
        // triangles through rounding.
        if (wa >= -1e-5f && wb >= -1e-5f && wc >= -1e-5f) return wa * a.y + wb * b.y + wc * c.y;
    }
    return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

// What the car drives on is what is drawn: same cells, same diagonal, same origin.
TEST_F(TerrainScene, DrawnSurfaceMatchesThePhysicsSurface) {
    // The field is neither square nor at the origin, so swapped axes or a lost offset would show
    // as wrong heights.
    Terrain& t = Make(Bumpy(9, {16, 22}, 3), {-5, 1, 2});
    world.Tick(Time::FixedDeltaTime());
    ASSERT_NE(t.SurfaceMesh(), nullptr);
    RandomGenerator rng(11);
    for (int i = 0; i < 40; ++i) {
        // The field covers x from -5 to 11 and z from 2 to 24; samples stay 0.1 inside so that
        // neither the ray nor the drawn triangles miss at the border.
        float x = rng.Range(-4.9f, 10.9f), z = rng.Range(2.1f, 23.9f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 50, z}, Vector3::down, hit, 100)) << x << ", " << z;
        EXPECT_NEAR(DrawnHeight(t, x, z), hit.point.y, 2e-3f) << "at " << x << ", " << z;
    }
    // Normals point up and out of the slope.
    for (const Vector3& n : t.SurfaceMesh()->Normals()) EXPECT_GT(n.y, 0.0f);
}

TEST_F(TerrainScene, WeightTextureHoldsNormalisedLayerWeights) {
    struct Case {
        const char* what;
        std::vector<float> weights;  // per layer, one texel
        std::array<int, 4> rgba;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Weights are divided by the sum over the first four layers and scaled to 255: 0.5 of 1 gives
    // 127.5, stored as 128, and 1 of 4 gives 63.75, stored as 64. In the last case the fifth layer
    // must stay out of the sum as well, or the fourth would read 128 instead of 255.
    const Case cases[] = {
        {"one layer", {0, 1}, {0, 255, 0, 0}},
        {"two halves", {0.5f, 0, 0.5f}, {128, 0, 128, 0}},
        {"more than one in total", {1, 1, 1, 1}, {64, 64, 64, 64}},
        {"nothing painted falls back to the first layer", {0, 0, 0}, {255, 0, 0, 0}},
        {"bad numbers count as nothing", {nan, -2, 0.25f}, {0, 0, 255, 0}},
        {"a fifth layer is not drawn", {0, 0, 0, 0.5f, 0.5f}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        auto f = Bumpy(3, {4, 4}, 1);
        f.weightResolutionX = 2;
        f.weightResolutionZ = 1;
        // One inner list per layer with a value for each of the two texels; the second is left at
        // zero.
        for (float w : c.weights) f.weights.push_back({w, 0.0f});
        Terrain& t = Make(std::move(f));
        const Texture* tex = t.WeightTexture();
        ASSERT_NE(tex, nullptr) << c.what;
        ASSERT_EQ(tex->Width(), 2);
        // Four bytes per texel, one channel per layer, so indices 0 to 3 are the first texel and
        // index 4 is the second texel's red.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(tex->Pixels()[k], c.rgba[k], 1) << c.what << ", channel " << k;
        // The second texel has no weight at all.
        EXPECT_EQ(tex->Pixels()[4], 255) << c.what;
    }
    auto f = Bumpy(3, {4, 4}, 1);
    Terrain& plain = Make(std::move(f));
    // A field without weights still gets a texture: one texel wide, wholly the first layer.
    EXPECT_EQ(plain.WeightTexture()->Width(), 1);
    EXPECT_EQ(plain.WeightTexture()->Pixels()[0], 255);
}

TEST_F(TerrainScene, FollowsANewHeightFieldAndSurvivesBadOnes) {
    Terrain& t = Make(Bumpy(5, {10, 10}, 2));
    auto& collider = *t.GetComponent<TerrainCollider>();
    const std::uint64_t v1 = t.SurfaceMesh()->Version();
    // Same resolution and size as before, so the version is what shows that the mesh was rebuilt.
    auto f = Bumpy(5, {10, 10}, 2);
    for (float& h : f.heights) h = 7;
    ASSERT_TRUE(collider.SetHeightField(std::move(f)));
    render->RenderFrame();  // picked up without being told
    EXPECT_NE(t.SurfaceMesh()->Version(), v1);
    // With all heights at 7 and the terrain at the origin, the vertical centre of the bounds must
    // be exactly that height.
    EXPECT_FLOAT_EQ(t.WorldBounds().center.y, 7.0f);
    EXPECT_TRUE(t.IsVisible());

    {
        LogCapture log;
        TerrainCollider::HeightField bad;
        bad.resolutionX = bad.resolutionZ = 4;
        // A 4 by 4 field needs 16 heights, so 5 must be refused.
        bad.heights.assign(5, 0.0f);
        EXPECT_FALSE(collider.SetHeightField(std::move(bad)));
    }
    render->RenderFrame();
    EXPECT_FLOAT_EQ(t.WorldBounds().center.y, 7.0f);  // the last good field stays

    // Without a collider there is nothing to draw, and no error either.
    auto& bare = GameObject::Create("Bare").AddComponent<Terrain>();
    render->RenderFrame();
    EXPECT_FALSE(bare.HasGeometry());
    EXPECT_EQ(bare.SurfaceMesh(), nullptr);
}

TEST_F(TerrainScene, LayersPastFourAreRefusedWithOneWarning) {
    Terrain& t = Make(Bumpy(3, {8, 4}, 1));
    LogCapture log;
    // Six layers is two more than the four that are drawn, and each tile measures 2 by 2 metres.
    std::vector<TerrainLayer> layers(6, TerrainLayer{MakeGroundTexture(GroundPattern::Dirt, 8), {2, 2}});
    t.SetLayers(layers);
    t.SetLayers(layers);
    // The count covers both calls, so setting the same layers again must not repeat the warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    const Material& m = *t.SharedMaterial();
    EXPECT_EQ(m.GetTexture("_Splat3"), layers[3].texture);
    EXPECT_EQ(m.GetTexture("_Splat4"), nullptr);
    // Tiling is in repeats across the field: 8 m / 2 m by 4 m / 2 m.
    EXPECT_EQ(m.GetColor("_Splat0_ST"), (Color{4, 2, 0, 0}));
}

TEST(GroundTextures, TileWithoutSeamsAndDiffer) {
    std::vector<std::shared_ptr<Texture>> all;
    for (GroundPattern p : {GroundPattern::Asphalt, GroundPattern::Grass, GroundPattern::Sand, GroundPattern::Gravel,
                            GroundPattern::Dirt}) {
        auto t = MakeGroundTexture(p, 64, 4);
        ASSERT_EQ(t->Width(), 64);
        EXPECT_EQ(t->wrap, TextureWrap::Repeat);
        // Across the wrap the step is no larger than steps inside the tile.
        float inside = 0, across = 0;
        for (int y = 0; y < 64; ++y) {
            // Columns 63 and 0 become neighbours when the texture repeats, while 63 and 62 are
            // neighbours inside it. Summing red and green differences over 64 rows evens out the
            // noise of single pixels.
            Color a = t->GetPixel(63, y), b = t->GetPixel(0, y), c = t->GetPixel(62, y);
            across += std::fabs(a.r - b.r) + std::fabs(a.g - b.g);
            inside += std::fabs(a.r - c.r) + std::fabs(a.g - c.g);
        }
        // The factor leaves room for chance differences between columns, and the added 0.5 keeps
        // nearly flat patterns from failing on tiny values.
        EXPECT_LT(across, inside * 2.5f + 0.5f) << t->Name() << " has a seam";
        for (const auto& other : all) EXPECT_NE(other->Pixels(), t->Pixels()) << t->Name();
        // The same arguments must give the same pixels, while each pattern must differ from those
        // made before it.
        EXPECT_EQ(MakeGroundTexture(p, 64, 4)->Pixels(), t->Pixels()) << t->Name() << " is not repeatable";
        all.push_back(t);
    }
}

TEST_F(TerrainScene, LightsReachOnlyTheLayersInTheirMasks) {
    auto& cube = GameObject::Create("Cube");
    cube.GetTransform().SetPosition({8, 1, 8});
    cube.SetLayer(5);
    cube.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreateCube());
    cube.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create(ShaderKind::Lit));
    auto& other = GameObject::Create("Other");
    other.GetTransform().SetPosition({6, 1, 8});
    other.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreateCube());
    other.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create(ShaderKind::Lit));

    auto& sunObj = GameObject::Create("Sun");
    sunObj.GetTransform().SetRotation(Quaternion::Euler(50, 0, 0));
    auto& sun = sunObj.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.shadows = LightShadows::Hard;
    // The sun skips layer 5, the lamp reaches only layer 5, and the third light keeps its default
    // mask. Cube is on layer 5 and Other is not, so each should get a different mix.
    sun.cullingMask = ~(1 << 5);
    auto& lampObj = GameObject::Create("Lamp");
    lampObj.GetTransform().SetPosition({7, 3, 8});
    auto& lamp = lampObj.AddComponent<Light>();
    lamp.cullingMask = 1 << 5;
    auto& wide = GameObject::Create("Wide").AddComponent<Light>();
    wide.GetTransform().SetPosition({7, 3, 7});
    wide.intensity = 0.5f;

    render->RenderFrame();
    const CameraFrame& f = backend->Frames().at(0);
    // The sun isn't in this list; its effect on an item is reported through sunLit.
    ASSERT_EQ(f.lights.size(), 2u);
    // The lamp is found by its mask, so the test doesn't depend on how the lights are ordered.
    const int lampIndex = f.lights[0].cullingMask == lamp.cullingMask ? 0 : 1;
    auto item = [&](const char* name) {
        for (const DrawItem& d : f.opaque)
            if (d.renderer->GetGameObject().Name() == name) return d;
        // The failure is recorded and an empty item returned, so the remaining checks still run.
        ADD_FAILURE() << name << " not drawn";
        return DrawItem{};
    };
    DrawItem c = item("Cube"), o = item("Other");
    EXPECT_EQ(c.lightMask & 3u, 3u);
    // Bit i of lightMask stands for f.lights[i]. With the lamp at index 0 this expects 3 & ~1 = 2,
    // the wide light alone, while Cube expects both bits.
    EXPECT_EQ(o.lightMask & 3u, 3u & ~(1u << lampIndex));
    EXPECT_FALSE(c.sunLit);
    EXPECT_TRUE(o.sunLit);
    // Out of the sun's mask, out of its shadow map.
    for (const DrawItem& d : f.shadowCasters) EXPECT_NE(d.renderer->GetGameObject().Name(), "Cube");
}
