#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Draw2D.h"

#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {
struct SceneFixture : ::testing::Test {
    World world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    NullRenderBackend* backend = nullptr;
    void SetUp() override {
        auto b = std::make_unique<NullRenderBackend>();
        // The address is kept before the move, because the RenderSystem owns the backend from then
        // on. The pointer stays good as long as world does.
        backend = b.get();
        render = &world.AddSystem(std::make_unique<RenderSystem>(std::move(b)));
        auto& c = GameObject::Create("Camera");
        // Camera::Main finds the camera by this tag.
        c.SetTag("MainCamera");
        camera = &c.AddComponent<Camera>();
    }
    // The default argument is evaluated on each call, so cubes made without a material don't share
    // one. Pass the same pointer to several calls to test sharing.
    MeshRenderer& Cube(Vector3 at, std::shared_ptr<Material> m = Material::Create(ShaderKind::Lit)) {
        auto& o = GameObject::Create("Cube");
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().SetSharedMesh(Mesh::CreateCube());
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(std::move(m));
        return r;
    }
};
}  // namespace

TEST_F(SceneFixture, IsVisibleFollowsWhereTheCameraLooks) {
    MeshRenderer& r = Cube({0, 0, 10});
    EXPECT_FALSE(r.IsVisible());  // nothing rendered yet
    render->RenderFrame();
    EXPECT_TRUE(r.IsVisible());
    camera->GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
    // Turning the camera alone changes nothing; the stored result is replaced by the next frame's
    // culling.
    render->RenderFrame();
    EXPECT_FALSE(r.IsVisible());
    r.ForceVisibility(true);
    EXPECT_TRUE(r.IsVisible());
    // Clearing the override brings back the last culling result, which was false, without a new
    // frame.
    r.ForceVisibility(std::nullopt);
    EXPECT_FALSE(r.IsVisible());
}

TEST_F(SceneFixture, CullingRespectsClipPlanesMaskAndEnabledFlags) {
    MeshRenderer& near = Cube({0, 0, 10});
    MeshRenderer& far = Cube({0, 0, 2000});
    MeshRenderer& masked = Cube({1, 0, 10});
    masked.GetGameObject().SetLayer(5);
    // ~(1 << 5) clears only bit 5, so the camera draws all layers except the fifth. The masked and
    // disabled cubes stand one unit to either side at z = 10, well inside the view, so only the
    // mask and the flag can hide them.
    camera->cullingMask = ~(1 << 5);
    MeshRenderer& disabled = Cube({-1, 0, 10});
    disabled.SetEnabled(false);
    render->RenderFrame();
    EXPECT_TRUE(near.IsVisible());
    EXPECT_FALSE(far.IsVisible());
    EXPECT_FALSE(masked.IsVisible());
    EXPECT_FALSE(disabled.IsVisible());
    ASSERT_EQ(backend->Frames().size(), 1u);
    // Only the near cube is left, which shows that culled objects never reach the backend.
    EXPECT_EQ(backend->Frames()[0].opaque.size(), 1u);
}

TEST_F(SceneFixture, WorldBoundsFollowTheTransformAtOnce) {
    MeshRenderer& r = Cube({3, 0, 0});
    r.GetTransform().SetLocalScale({2, 1, 1});
    // No frame is rendered in this test, so the bounds must be worked out from the current
    // transform. The unit cube's half size of 0.5 doubles to 1 along x, and the quarter turn about
    // y then moves that 1 to z.
    Bounds b = r.WorldBounds();
    EXPECT_EQ(b.center, (Vector3{3, 0, 0}));
    EXPECT_EQ(b.extents, (Vector3{1, 0.5f, 0.5f}));
    r.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(r.WorldBounds().extents, (Vector3{0.5f, 0.5f, 1}));
}

// The world box is kept between frames; each change that moves it must show at once.
TEST_F(SceneFixture, KeptWorldBoundsFollowParentsMeshEditsAndMeshSwaps) {
    MeshRenderer& r = Cube({3, 0, 0});
    auto& parent = GameObject::Create("Parent");
    r.GetTransform().SetParent(&parent.GetTransform(), true);
    EXPECT_EQ(r.WorldBounds().center, (Vector3{3, 0, 0}));
    parent.GetTransform().SetPosition({0, 5, 0});  // only the parent moves
    EXPECT_EQ(r.WorldBounds().center, (Vector3{3, 5, 0}));
    // The same mesh object edited in place (as a dent does): bounds recalculated, version bumped.
    auto mesh = r.GetGameObject().GetComponent<MeshFilter>()->GetMesh();
    std::vector<Vector3> v = mesh->Vertices();
    for (auto& p : v) p = p * 4.0f;
    mesh->SetVertices(v);
    mesh->RecalculateBounds();
    EXPECT_EQ(r.WorldBounds().extents, (Vector3{2, 2, 2}));
    // Bounds set by hand, without a version change.
    mesh->SetBounds(Bounds({0, 1, 0}, {2, 2, 2}));
    EXPECT_EQ(r.WorldBounds().center, (Vector3{3, 6, 0}));
    // Another mesh on the filter.
    r.GetGameObject().GetComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
    EXPECT_EQ(r.WorldBounds().extents, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(r.WorldBounds().center, (Vector3{3, 5, 0}));
}

TEST_F(SceneFixture, OpaqueDrawsGroupByMaterialAndTransparentSortBackToFront) {
    auto a = Material::Create(ShaderKind::Lit), b = Material::Create(ShaderKind::Lit);
    auto glass = Material::Create(ShaderKind::Transparent);
    // The materials alternate with depth (a, b, a), so neither creation order nor depth order
    // would pass for grouping.
    Cube({0, 0, 5}, a);
    Cube({0, 0, 6}, b);
    Cube({0, 0, 7}, a);
    Cube({0, 0, 5}, glass);
    Cube({0, 0, 9}, glass);
    render->RenderFrame();
    const CameraFrame& f = backend->Frames().at(0);
    ASSERT_EQ(f.opaque.size(), 3u);
    // Two of the three draws use a. If they are adjacent, the middle draw shares its material with
    // a neighbour, whichever group comes first.
    EXPECT_TRUE(f.opaque[0].material == f.opaque[1].material || f.opaque[1].material == f.opaque[2].material);
    ASSERT_EQ(f.transparent.size(), 2u);
    // Blending needs what lies behind to be drawn already, so the glass at 9 must come before the
    // glass at 5.
    EXPECT_GT(f.transparent[0].viewDepth, f.transparent[1].viewDepth);
}

TEST_F(SceneFixture, PerRendererMaterialsAndOverridesLeaveTheSharedOneAlone) {
    auto shared = Material::Create(ShaderKind::Lit, Color::red);
    MeshRenderer& r1 = Cube({0, 0, 5}, shared);
    MeshRenderer& r2 = Cube({0, 0, 6}, shared);
    // GetMaterial gives r1 a copy of its own on first use, so the write doesn't reach shared or
    // r2.
    r1.GetMaterial()->color = Color::blue;
    EXPECT_EQ(shared->color, Color::red);
    EXPECT_EQ(r2.SharedMaterial(), shared);
    MaterialPropertyBlock block;
    block.SetColor("_EmissionColor", Color(4, 2, 0, 1));
    r2.SetPropertyBlock(block);
    render->RenderFrame();
    bool sawBlock = false;
    for (const DrawItem& d : backend->Frames()[0].opaque)
        if (d.block) sawBlock = d.block->GetColor("_EmissionColor") == Color(4, 2, 0, 1);
    EXPECT_TRUE(sawBlock);
    EXPECT_EQ(shared->emissionColor, Color::black);
}

TEST_F(SceneFixture, CameraProjectsAndUnprojectsConsistently) {
    camera->GetTransform().SetPosition({1, 2, 3});
    camera->GetTransform().SetRotation(Quaternion::Euler(10, 30, 0));
    const Vector3 world{4, 1, 12};
    Vector3 s = camera->WorldToScreenPoint(world);
    EXPECT_GT(s.z, 0);
    // The z of a screen point is its depth, and the inverse needs it to find one point on the
    // pixel's ray.
    EXPECT_EQ(camera->ScreenToWorldPoint(s), world);
    Ray ray = camera->ScreenPointToRay(Vector2{s.x, s.y});
    // Measured from the ray's own origin, so the check holds even if rays don't start at the
    // camera's position.
    Vector3 towards = (world - ray.origin).Normalized();
    EXPECT_NEAR(Vector3::Dot(towards, ray.direction), 1.0f, 1e-4f);
    Vector3 centre = camera->WorldToViewportPoint(camera->GetTransform().Position() + camera->GetTransform().Forward() * 5);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 5.0f, 1e-4f);
    camera->orthographic = true;
    s = camera->WorldToScreenPoint(world);
    EXPECT_EQ(camera->ScreenToWorldPoint(s), world);
}

TEST_F(SceneFixture, MainCameraIsTheTaggedEnabledOne) {
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // A disabled camera gives null even though its tag still matches.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Mesh, EditingBumpsTheVersionAndRecalculates) {
    auto m = Mesh::CreateCube();
    auto v0 = m->Version();
    // A copy, so the mesh changes only through SetVertices, which is what raises the version.
    auto verts = m->Vertices();
    for (auto& v : verts) v = v * 2.0f;
    m->SetVertices(verts);
    EXPECT_GT(m->Version(), v0);
    m->RecalculateBounds();
    EXPECT_EQ(m->GetBounds().Size(), (Vector3{2, 2, 2}));
    m->RecalculateNormals();
    EXPECT_EQ(m->Normals().size(), m->Vertices().size());
    // One bad index rejects the whole list, and the cube keeps its 12 triangles, two per face.
    EXPECT_FALSE(m->SetTriangles({0, 1, 999}));  // refused, logged
    EXPECT_EQ(m->TriangleCount(), 12);
    Mesh copy(*m);
    // Copying a mesh must copy its vertices, or this write would also move a corner of m.
    copy.MutableVertices()[0] = Vector3::zero;
    EXPECT_NE(m->Vertices()[0], Vector3::zero);
}

TEST(Mesh, RecalculatedNormalsPointOutOfThePrimitives) {
    for (auto m : {Mesh::CreateCube(), Mesh::CreateSphere(), Mesh::CreatePlane(), Mesh::CreateCylinder()}) {
        auto given = m->Normals();
        m->RecalculateNormals();
        int agree = 0;
        // A dot product above 0.5 means the two normals are within 60 degrees; reversed winding
        // would make it negative. One vertex in ten may disagree, as at seams or poles: with 24
        // normals the limit is 21, so at least 22 must match.
        for (std::size_t i = 0; i < given.size(); ++i) agree += Vector3::Dot(given[i], m->Normals()[i]) > 0.5f;
        EXPECT_GT(agree, static_cast<int>(given.size() * 9 / 10)) << m->name << " winds the wrong way";
    }
}

TEST_F(SceneFixture, ParticlesEmitAgeAndDie) {
    auto& o = GameObject::Create("Particles");
    auto& ps = o.AddComponent<ParticleSystem>();
    // With no steady emission, the particle count comes only from Emit and the burst.
    ps.rateOverTime = 0;
    ps.startLifetime = 1.0f;
    ps.gravityModifier = 1.0f;
    ParticleSystem::EmitParams p;
    p.position = Vector3{0, 5, 0};
    p.velocity = Vector3::zero;
    p.startSize = 2.0f;
    p.startColor = Color::red;
    ps.Emit(p, 3);
    ASSERT_EQ(ps.ParticleCount(), 3);
    ps.Simulate(0.5f);
    EXPECT_LT(ps.Particles()[0].position.y, 5.0f);
    EXPECT_EQ(ps.Particles()[0].startColor, Color::red);
    // The total age is now 0.5 + 0.6 = 1.1 s, past the lifetime of 1 s.
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.bursts = {{0.0f, 25}};
    ps.Stop();
    // Restarting returns the system to time 0, so the burst set for 0.0 fires in the next
    // Simulate.
    ps.Play();
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.ParticleCount(), 25);
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(SceneFixture, TrailKeepsItsPointsWhenReparented) {
    auto& holder = GameObject::Create("Holder");
    auto& o = GameObject::Create("Trail", &holder.GetTransform());
    auto& trail = o.AddComponent<TrailRenderer>();
    for (int i = 0; i < 5; ++i) {
        holder.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        world.Tick(0.02f);
    }
    ASSERT_EQ(trail.PositionCount(), 5);
    Vector3 before = trail.GetPosition(2);
    // Passing true keeps the world position, so the trail isn't dragged along when the old parent
    // jumps to x = 100. Recorded points are in world space and must not move either.
    o.GetTransform().SetParent(nullptr, true);
    holder.GetTransform().SetPosition({100, 0, 0});
    world.Tick(0.02f);
    EXPECT_EQ(trail.GetPosition(2), before);
    trail.Clear();
    EXPECT_EQ(trail.PositionCount(), 0);
}

TEST(Frustum, BoxTestsAgainstAllSixPlanes) {
    // The projection looks down negative z while the scene looks down positive z, so z is flipped
    // first. At 60 degrees the view is about 5.8 wide to each side at z = 10, which puts the box
    // at x = 50 far outside.
    Matrix4x4 vp = Matrix4x4::Perspective(60, 1, 1, 100) * Matrix4x4::Scale({1, 1, -1});
    EXPECT_TRUE(RenderSystem::BoundsInFrustum(Bounds({0, 0, 10}, Vector3::one), vp));
    EXPECT_FALSE(RenderSystem::BoundsInFrustum(Bounds({0, 0, -10}, Vector3::one), vp));
    EXPECT_FALSE(RenderSystem::BoundsInFrustum(Bounds({0, 0, 200}, Vector3::one), vp));
    EXPECT_FALSE(RenderSystem::BoundsInFrustum(Bounds({50, 0, 10}, Vector3::one), vp));
    EXPECT_TRUE(RenderSystem::BoundsInFrustum(Bounds({0, 0, 100}, Vector3::one * 4), vp));  // straddles far
}

// A run that saves one picture at its end draws that frame only.
TEST_F(SceneFixture, DrawingOnlyScreenshotsSkipsTheOtherFrames) {
    render->SetDrawsOnlyScreenshots(true);
    Draw2DBatch batch;
    batch.vertices.resize(3);
    Draw2D::Submit(batch);
    for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_EQ(render->RenderedFrames(), 0);
    EXPECT_TRUE(Draw2D::Pending().empty());  // skipped frames do not hoard 2D draws
    int done = 0;
    render->screenshotDone.Subscribe([&done](bool) { ++done; });
    LogCapture quiet;  // the null backend has no pixels to write
    render->RequestScreenshot((std::filesystem::temp_directory_path() / "crumple-only-shot.png").string());
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(render->RenderedFrames(), 1);
    EXPECT_EQ(done, 1);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(render->RenderedFrames(), 1);
    // A picture some frames on is taken on time, counting skipped frames.
    render->RequestScreenshotAfter((std::filesystem::temp_directory_path() / "crumple-later-shot.png").string(), 3);
    world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(done, 1);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(render->RenderedFrames(), 2);
}
